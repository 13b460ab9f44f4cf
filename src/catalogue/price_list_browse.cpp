/*
 * Builds the price-list lookup with two tabs: the code tab lists the given company's lists whose
 * pauta_exclusiva_cliente is not 1, and the description tab lists every row. Both entries position
 * the list rather than filter it, and each clears its own value once it has located.
 */
#include "catalogue/price_list_browse.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

PriceListBrowse::PriceListBrowse(Database &db, Pauta &buffer, int32_t company)
    : Browse<Pauta>(db, buffer, QStringLiteral("Pauta de Preços"), QStringLiteral("BrowsePauta")),
      controls_(*this, QStringLiteral("Pauta de Preços"), QStringLiteral("BrowsePauta"))
{
    BrowseColumn from = column(QStringLiteral("Inicial"), QStringLiteral("@d06b"), &Pauta::dt_ini, 10);
    BrowseColumn to = column(QStringLiteral("Final"), QStringLiteral("@d06b"), &Pauta::dt_fim, 10);
    // Both date columns appear under one shared heading.
    from.group = to.group = QStringLiteral("Validade");
    setColumns({column(QStringLiteral("Código"), QStringLiteral("@n06"), &Pauta::codigo, 7),
                column(QStringLiteral("Nº Pauta"), QStringLiteral("@s20"), &Pauta::num_pauta, 20), from, to,
                column(QStringLiteral("Descrição"), QStringLiteral("@s50"), &Pauta::descricao, 50)});
    addTab(keyTab(
        QStringLiteral("Código"), Pauta::KEYCODIGO, BrowseTab::Locator::Code, QStringLiteral("PAUTA:CODIGO"), 1,
        [] { return QStringLiteral("id_empresa = ? AND pauta_exclusiva_cliente <> 1"); },
        [company] { return std::vector<SqlValue>{SqlValue::integer(company)}; }));
    // This tab has no filter, so it shows the price lists of every company.
    addTab(keyTab(QStringLiteral("Descrição"), Pauta::KEYDESCR, BrowseTab::Locator::Code,
                  QStringLiteral("PAUTA:DESCRICAO"), 2));

    // The entries start empty again after each search.
    FormModel &c = controls_.model();
    c.addPage(QStringLiteral("Código"));
    c.addPage(QStringLiteral("Descrição"));
    controls_.codeEntry(QStringLiteral("PAUTA:CODIGO"), QStringLiteral("Código:"), QStringLiteral("n06"), &v_.codigo, 1,
                        [this](int32_t code) {
                            locate([code](Pauta &p) {
                                p.codigo = code;
                                p.id_empresa = 0;
                            });
                            v_.codigo = 0;
                        });
    // The description entry is declared on the model directly because it locates by text, which
    // codeEntry does not do.
    c.entry(QStringLiteral("PAUTA:DESCRICAO"), QStringLiteral("Descrição:"), QStringLiteral("s50"), &v_.descricao, 2)
        .onAccept([this](bool) {
            // An empty description locates nothing, but the entry is still cleared and the list
            // still gets the focus.
            if (!v_.descricao.isEmpty())
                locate([this](Pauta &p) {
                    p.descricao = v_.descricao.value();
                    p.id = 0;
                });
            v_.descricao = QString();
            emit listFocusRequested();
            return true;
        });
    controls_.attach();
    selectOnly(*this, QStringLiteral("&Selecionar"));
    setDoubleClick([] {}); // outside select mode a double click does nothing
}

} // namespace zev::catalogue
