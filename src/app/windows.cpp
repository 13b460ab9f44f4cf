#include "app/windows.h"

#include "app/company_selection.h"
#include "app/main_frame.h"
#include "catalogue/ui/catalogue_lookups.h"
#include "catalogue/ui/flex_window.h"
#include "catalogue/ui/lookup_browse.h"
#include "catalogue/ui/municipality_browse.h"
#include "catalogue/ui/payment_browse.h"
#include "catalogue/ui/product_browse.h"
#include "catalogue/ui/representative_browse.h"
#include "catalogue/ui/seller_browse.h"
#include "customers/customer_browse.h"
#include "orders/order_browse.h"
#include "reports/ui/order_print_window.h"
#include "sync/ui/communication_window.h"
#include "ui/lookup_registry.h"

namespace zev::app {

using namespace zev::store;

void wireCompanySelection(CompanySelection &selection)
{
    // The folder is loaded again by the selection when the window closes.
    selection.setCommunication([](CompanySelection &s) {
        if (!s.store())
            return;
        sync::CommunicationWindow w(*s.store(), s.companyId(), &s);
        w.exec();
    });
}

namespace {
// The browses that forms open as lookups, over the active company.
void registerLookups(MainFrame &frame)
{
    ui::registerLookup(QStringLiteral("BrowseClientes"), [&frame](Database &db, void *buffer, QWidget *parent) {
        customers::CustomerBrowse w(db, *static_cast<Clientes *>(buffer), frame.company(), parent);
        return w.select();
    });
}

// The catalogue's lists that forms open as lookups, over the active company.
void registerCatalogueLookups(MainFrame &frame)
{
    catalogue::registerCatalogueLookups([&frame] { return frame.company(); });
}

// The catalogue's menu items: lists and the flex query beside the other windows.
void wireCatalogueMenu(MainFrame &frame, Database &db)
{
    using namespace catalogue;
    auto list = [&frame](ui::BrowseWindow *w) {
        frame.openChild(w);
        w->open();
    };
    frame.setAction(QStringLiteral("Produtos"),
                    [&frame, &db, list] { list(new ListWindow<ProductBrowse, Produto>(db, frame.company(), 0)); });
    frame.setAction(QStringLiteral("FormasPagto"),
                    [&frame, &db, list] { list(new ListWindow<PaymentBrowse, FormaPag>(db, frame.company())); });
    // Nothing enables "&Vendedores" nor "&Administração" (the menu rules).
    frame.setAction(QStringLiteral("Vendedores"), [&db, list] { list(new ListWindow<SellerBrowse, Vendedor>(db)); });
    frame.setAction(QStringLiteral("Municipios"),
                    [&db, list] { list(new ListWindow<MunicipalityBrowse, Municip>(db)); });
    frame.setAction(QStringLiteral("Representantes"), [&frame, &db, list] {
        list(new ListWindow<RepresentativeBrowse, Representante>(db, frame.company()));
    });
    frame.setAction(QStringLiteral("CONSULTAFLEX"), [&frame, &db] {
        auto *w = new FlexBalanceWindow(db, frame.company());
        w->setModal(false);
        frame.openChild(w);
        w->start();
    });
}
} // namespace

void wireFrame(MainFrame &frame, Database &db, const QString &folder)
{
    Q_UNUSED(folder);
    registerLookups(frame);
    registerCatalogueLookups(frame);
    wireCatalogueMenu(frame, db);
    frame.setAction(QStringLiteral("Comunicacao"), [&frame, &db] {
        sync::CommunicationWindow w(db, frame.company(), &frame);
        QObject::connect(&w, &sync::CommunicationWindow::activeCompanyChanged, &frame, &MainFrame::setCompany);
        w.exec();
        frame.applyMenuRules(); // a run that counted lifts the block at once
    });
    frame.setAction(QStringLiteral("MPEDIDOS"), [&frame, &db] {
        auto *w = new orders::OrderListWindow(db, frame.company(), reports::runOrderPrint);
        frame.openChild(w);
        w->open();
    });
    frame.setAction(QStringLiteral("Clientes"), [&frame, &db] {
        auto *w = new customers::CustomerListWindow(db, frame.company());
        frame.openChild(w);
        w->open();
    });
}

} // namespace zev::app
