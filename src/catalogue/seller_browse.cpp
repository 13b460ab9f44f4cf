#include "catalogue/seller_browse.h"

#include "catalogue/texts.h"


namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

SellerBrowse::SellerBrowse(Database &db, Vendedor &buffer)
    : Browse<Vendedor>(db, buffer, u8("Vendedores"), u8("BrowseVendedor")),
      controls_(*this, u8("Vendedores"), u8("BrowseVendedor"))
{
    setColumns(
        {column(u8("Id"), u8("@N03"), &Vendedor::codigo, 5), column(u8("Nome"), u8("@s30"), &Vendedor::nome, 30)});
    // Active sellers of every company.
    auto filter = [] { return u8("ativo = 1"); };
    addTab(keyTab(u8("Id"), Vendedor::KEYCODIGO, BrowseTab::Locator::Code, u8("VEN:CODIGO"), 1, filter));
    BrowseTab byName = keyTab(u8("Nome"), Vendedor::KEYNOME, BrowseTab::Locator::Name, {}, 2, filter);
    byName.setName = nameLocator(&Vendedor::nome);
    addTab(byName);

    FormModel &c = controls_.model();
    c.addPage(u8("Id"));
    c.addPage(u8("Nome"));
    controls_.codeEntry(u8("VEN:CODIGO"), u8("Id:"), u8("N03"), &v_.codigo, 1, [this](int32_t code) {
        locate([code](Vendedor &v) {
            v.codigo = code;
            v.id_empresa = 0;
        });
    });
    controls_.searchEntry(u8("VEN:NOME"), u8("Nome:"), &v_.nome, 2);
    controls_.attach();
    selectOnly(*this, u8("&Seleciona"));
    setCloseShown(false);
    setSelectTab(ByName);
}

} // namespace zev::catalogue
