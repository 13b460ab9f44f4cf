/*
 * Builds the seller lookup list with two columns and two tabs, by code and by name, both limited
 * by the same "ativo = 1" filter. A locator form has one page per tab, and its entries write into
 * the v_ fields. The code entry locates on the typed code. The name tab gets a name locator over
 * Vendedor::nome. The form is attached only after its pages and entries exist, and the list then
 * opens in select-only mode on the name tab.
 */
#include "catalogue/seller_browse.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

SellerBrowse::SellerBrowse(Database &db, Vendedor &buffer)
    : Browse<Vendedor>(db, buffer, QStringLiteral("Vendedores"), QStringLiteral("BrowseVendedor")),
      controls_(*this, QStringLiteral("Vendedores"), QStringLiteral("BrowseVendedor"))
{
    setColumns({column(QStringLiteral("Id"), QStringLiteral("@N03"), &Vendedor::codigo, 5),
                column(QStringLiteral("Nome"), QStringLiteral("@s30"), &Vendedor::nome, 30)});
    // Active sellers of every company.
    auto filter = [] { return QStringLiteral("ativo = 1"); };
    // Both tabs get the same filter, so the code order and the name order show the same rows.
    addTab(keyTab(QStringLiteral("Id"), Vendedor::KEYCODIGO, BrowseTab::Locator::Code, QStringLiteral("VEN:CODIGO"), 1,
                  filter));
    BrowseTab byName = keyTab(QStringLiteral("Nome"), Vendedor::KEYNOME, BrowseTab::Locator::Name, {}, 2, filter);
    // setName is set on the tab before addTab, so the tab is added with its name locator.
    byName.setName = nameLocator(&Vendedor::nome);
    addTab(byName);

    FormModel &c = controls_.model();
    c.addPage(QStringLiteral("Id"));
    c.addPage(QStringLiteral("Nome"));
    controls_.codeEntry(QStringLiteral("VEN:CODIGO"), QStringLiteral("Id:"), QStringLiteral("N03"), &v_.codigo, 1,
                        [this](int32_t code) {
                            // The search record gets the typed code and a company of zero; for
                            // example, typing 7 locates on codigo 7 with id_empresa 0.
                            locate([code](Vendedor &v) {
                                v.codigo = code;
                                v.id_empresa = 0;
                            });
                        });
    controls_.searchEntry(QStringLiteral("VEN:NOME"), QStringLiteral("Nome:"), &v_.nome, 2);
    controls_.attach();
    selectOnly(*this, QStringLiteral("&Seleciona"));
    setCloseShown(false);
    // ByName is the second enum value, which matches the name tab being added second.
    setSelectTab(ByName);
}

} // namespace zev::catalogue
