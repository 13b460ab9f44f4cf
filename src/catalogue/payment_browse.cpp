/*
 * Builds the payment-method lookup for one company and names a method's collection kind. Both tabs
 * share one filter and argument, so each lists only rows whose id_empresa equals the company given
 * at construction. The description tab searches by text and the code tab positions by code through
 * the controls' entries, which attach then hands to the browse.
 */
#include "catalogue/payment_browse.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

QString collectionText(const FormaPag &p)
{
    // Any nonzero cobr_ban counts as bank collection.
    return p.cobr_ban != 0 ? QStringLiteral("Bancaria") : QStringLiteral("Carteira");
}

PaymentBrowse::PaymentBrowse(Database &db, FormaPag &buffer, int32_t company)
    : Browse<FormaPag>(db, buffer, QStringLiteral("Formas de Pagamento"), QStringLiteral("BrowseFORMAPAG")),
      controls_(*this, QStringLiteral("Formas de Pagamento"), QStringLiteral("BrowseFORMAPAG"))
{
    // The collection column is worked out from each row through collectionText rather than read
    // from one field.
    setColumns({column(QStringLiteral("Código"), QStringLiteral("@n06"), &FormaPag::codigo, 7),
                column(QStringLiteral("Descrição"), QStringLiteral("@s30"), &FormaPag::descr, 30),
                column(QStringLiteral("Acrescimo"), QStringLiteral("@N7`2~%~"), &FormaPag::acresc, 9),
                column(
                    QStringLiteral("Cobrança"), [](const FormaPag &p) { return collectionText(p); }, 10)});
    // The company's methods only, on both tabs.
    auto filter = [] { return QStringLiteral("id_empresa = ?"); };
    // The company is captured by value, so the filter keeps the company given at construction even
    // if the active company changes.
    auto args = [company] { return std::vector<SqlValue>{SqlValue::integer(company)}; };
    BrowseTab byDescr =
        keyTab(QStringLiteral("Descrição"), FormaPag::KEYDESCR, BrowseTab::Locator::Name, {}, 1, filter, args);
    byDescr.setName = nameLocator(&FormaPag::descr);
    addTab(byDescr);
    addTab(keyTab(QStringLiteral("Código"), FormaPag::KEYCODIGO, BrowseTab::Locator::Code,
                  QStringLiteral("FORPAG:CODIGO"), 2, filter, args));

    FormModel &c = controls_.model();
    c.addPage(QStringLiteral("Descrição"));
    c.addPage(QStringLiteral("Código"));
    controls_.searchEntry(QStringLiteral("FORPAG:DESCR"), QStringLiteral("Descrição:"), &v_.descr, 1);
    // A code of 0 moves no position but still gives the list the focus.
    controls_.codeEntry(QStringLiteral("FORPAG:CODIGO"), QStringLiteral("Código:"), QStringLiteral("n06"), &v_.codigo,
                        2, [this](int32_t code) {
                            locate([code](FormaPag &p) {
                                p.codigo = code;
                                p.id_empresa = 0;
                            });
                        });
    controls_.attach();
    selectOnly(*this, QStringLiteral("&Seleciona"));
    setCloseShown(false);
}

} // namespace zev::catalogue
