#include "app/windows.h"

#include "app/company_selection.h"
#include "app/main_frame.h"
#include "customers/customer_browse.h"
#include "orders/order_browse.h"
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
} // namespace

void wireFrame(MainFrame &frame, Database &db, const QString &folder)
{
    Q_UNUSED(folder);
    registerLookups(frame);
    frame.setAction(QStringLiteral("Comunicacao"), [&frame, &db] {
        sync::CommunicationWindow w(db, frame.company(), &frame);
        QObject::connect(&w, &sync::CommunicationWindow::activeCompanyChanged, &frame, &MainFrame::setCompany);
        w.exec();
        frame.applyMenuRules(); // a run that counted lifts the block at once
    });
    frame.setAction(QStringLiteral("MPEDIDOS"), [&frame, &db] {
        auto *w = new orders::OrderListWindow(db, frame.company(), orders::PrintOrder());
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
