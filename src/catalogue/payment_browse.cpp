#include "catalogue/payment_browse.h"

#include "catalogue/texts.h"


namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

QString collectionText(const FormaPag &p)
{
    return p.cobr_ban != 0 ? u8("Bancaria") : u8("Carteira");
}

PaymentBrowse::PaymentBrowse(Database &db, FormaPag &buffer, int32_t company)
    : Browse<FormaPag>(db, buffer, u8("Formas de Pagamento"), u8("BrowseFORMAPAG")),
      controls_(*this, u8("Formas de Pagamento"), u8("BrowseFORMAPAG"))
{
    setColumns({column(u8("Código"), u8("@n06"), &FormaPag::codigo, 7),
                column(u8("Descrição"), u8("@s30"), &FormaPag::descr, 30),
                column(u8("Acrescimo"), u8("@N7`2~%~"), &FormaPag::acresc, 9),
                column(
                    u8("Cobrança"), [](const FormaPag &p) { return collectionText(p); }, 10)});
    // The company's methods only, on both tabs.
    auto filter = [] { return u8("id_empresa = ?"); };
    auto args = [company] { return std::vector<SqlValue>{SqlValue::integer(company)}; };
    BrowseTab byDescr = keyTab(u8("Descrição"), FormaPag::KEYDESCR, BrowseTab::Locator::Name, {}, 1, filter, args);
    byDescr.setName = nameLocator(&FormaPag::descr);
    addTab(byDescr);
    addTab(keyTab(u8("Código"), FormaPag::KEYCODIGO, BrowseTab::Locator::Code, u8("FORPAG:CODIGO"), 2, filter, args));

    FormModel &c = controls_.model();
    c.addPage(u8("Descrição"));
    c.addPage(u8("Código"));
    controls_.searchEntry(u8("FORPAG:DESCR"), u8("Descrição:"), &v_.descr, 1);
    controls_.codeEntry(u8("FORPAG:CODIGO"), u8("Código:"), u8("n06"), &v_.codigo, 2, [this](int32_t code) {
        locate([code](FormaPag &p) {
            p.codigo = code;
            p.id_empresa = 0;
        });
    });
    controls_.attach();
    selectOnly(*this, u8("&Seleciona"));
    setCloseShown(false);
}

} // namespace zev::catalogue
