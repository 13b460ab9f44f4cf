/*
 * Registers one factory per lookup name. Each factory builds its browse over the caller's buffer,
 * cast from void* to the record type that belongs to that name. It then runs the browse with
 * select and returns what select gives. `company` is called each time a lookup opens, not when it
 * is registered, so a lookup uses whichever company is active at that moment. The seller and
 * municipality lookups take no company.
 */
#include "catalogue/ui/catalogue_lookups.h"

#include "catalogue/ui/municipality_browse.h"
#include "catalogue/ui/payment_browse.h"
#include "catalogue/ui/price_list_browse.h"
#include "catalogue/ui/product_browse.h"
#include "catalogue/ui/seller_browse.h"
#include "ui/lookup_registry.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

void registerCatalogueLookups(std::function<int32_t()> company)
{
    registerLookup(QStringLiteral("browseprodutos"), [company](Database &db, void *buffer, QWidget *parent) {
        // The price list is also read when the lookup opens, so the product list pairs with the
        // ProductLookupPriceList that exists at that time.
        ProductBrowse w(db, *static_cast<Produto *>(buffer), company(), ProductLookupPriceList::current(), parent);
        return w.select();
    });
    registerLookup(QStringLiteral("BrowsePauta"), [company](Database &db, void *buffer, QWidget *parent) {
        PriceListBrowse w(db, *static_cast<Pauta *>(buffer), company(), parent);
        return w.select();
    });
    registerLookup(QStringLiteral("BrowseFORMAPAG"), [company](Database &db, void *buffer, QWidget *parent) {
        PaymentBrowse w(db, *static_cast<FormaPag *>(buffer), company(), parent);
        return w.select();
    });
    registerLookup(QStringLiteral("BrowseVendedor"), [](Database &db, void *buffer, QWidget *parent) {
        // The buffer must really be a Vendedor, because the cast is not checked; the same holds
        // for every lookup's record type.
        SellerBrowse w(db, *static_cast<Vendedor *>(buffer), parent);
        return w.select();
    });
    registerLookup(QStringLiteral("BrowseMunic"), [](Database &db, void *buffer, QWidget *parent) {
        MunicipalityBrowse w(db, *static_cast<Municip *>(buffer), parent);
        return w.select();
    });
}

} // namespace zev::catalogue
