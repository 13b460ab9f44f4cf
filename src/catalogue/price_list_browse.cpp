#include "catalogue/price_list_browse.h"

#include "catalogue/texts.h"


namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

PriceListBrowse::PriceListBrowse(Database &db, Pauta &buffer, int32_t company)
    : Browse<Pauta>(db, buffer, u8("Pauta de Preços"), u8("BrowsePauta")),
      controls_(*this, u8("Pauta de Preços"), u8("BrowsePauta"))
{
    BrowseColumn from = column(u8("Inicial"), u8("@d06b"), &Pauta::dt_ini, 10);
    BrowseColumn to = column(u8("Final"), u8("@d06b"), &Pauta::dt_fim, 10);
    from.group = to.group = u8("Validade");
    setColumns({column(u8("Código"), u8("@n06"), &Pauta::codigo, 7),
                column(u8("Nº Pauta"), u8("@s20"), &Pauta::num_pauta, 20), from, to,
                column(u8("Descrição"), u8("@s50"), &Pauta::descricao, 50)});
    addTab(keyTab(
        u8("Código"), Pauta::KEYCODIGO, BrowseTab::Locator::Code, u8("PAUTA:CODIGO"), 1,
        [] { return u8("id_empresa = ? AND pauta_exclusiva_cliente <> 1"); },
        [company] { return std::vector<SqlValue>{SqlValue::integer(company)}; }));
    addTab(keyTab(u8("Descrição"), Pauta::KEYDESCR, BrowseTab::Locator::Code, u8("PAUTA:DESCRICAO"), 2));

    // The entries start empty again after each search.
    FormModel &c = controls_.model();
    c.addPage(u8("Código"));
    c.addPage(u8("Descrição"));
    controls_.codeEntry(u8("PAUTA:CODIGO"), u8("Código:"), u8("n06"), &v_.codigo, 1, [this](int32_t code) {
        locate([code](Pauta &p) {
            p.codigo = code;
            p.id_empresa = 0;
        });
        v_.codigo = 0;
    });
    c.entry(u8("PAUTA:DESCRICAO"), u8("Descrição:"), u8("s50"), &v_.descricao, 2).onAccept([this](bool) {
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
    selectOnly(*this, u8("&Selecionar"));
    setDoubleClick([] {}); // outside select mode a double click does nothing
}

} // namespace zev::catalogue
