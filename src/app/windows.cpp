/*
 * Joins the frame's menu items and the company selection to the subsystems' windows. wireFrame
 * installs the lookups provider, so forms opened later get ProgramLookups over the frame's active
 * company. It then gives each menu procedure name an action through setAction. Lists open as
 * children of the frame through openList, which makes each window own its model, while
 * communication and the hub run as modal dialogs. The actions capture the frame and the database
 * by reference, so both must outlive every action.
 */
#include "app/windows.h"

#include "app/backup_menu.h"
#include "app/company_selection.h"
#include "app/main_frame.h"
#include "catalogue/municipality_browse.h"
#include "catalogue/payment_browse.h"
#include "catalogue/price_list_browse.h"
#include "catalogue/product_browse.h"
#include "catalogue/representative_browse.h"
#include "catalogue/seller_browse.h"
#include "catalogue/ui/flex_window.h"
#include "common/config_files.h"
#include "common/stddate.h"
#include "customers/customer_browse.h"
#include "hub/ui/hub_window.h"
#include "orders/order_browse.h"
#include "reports/queries/backoffice_orders_query.h"
#include "reports/queries/receivables_query.h"
#include "reports/ui/order_print_window.h"
#include "reports/ui/printer_choice.h"
#include "reports/ui/query_windows.h"
#include "reports/ui/report_window.h"
#include "sync/ui/communication_window.h"
#include "ui/browse_window.h"
#include "ui/long_work.h"
#include "ui/lookups_provider.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>

namespace zev::app {

using namespace zev::store;

void wireCompanySelection(CompanySelection &selection)
{
    // The folder is loaded again by the selection when the window closes.
    selection.setCommunication([](CompanySelection &s) {
        // Without an open store there is nothing to communicate with, so the button does nothing.
        if (!s.store())
            return;
        // exec returns only when the communication window closes, and the reload follows that.
        sync::CommunicationWindow w(*s.store(), s.companyId(), &s);
        w.exec();
    });
}

namespace {

// The lists forms and windows open as lookups, over the active company.
class ProgramLookups : public ui::Lookups {
public:
    // The frame is read again on each lookup, so a company change made after the lookups were
    // created is still seen.
    ProgramLookups(Database &db, const MainFrame &frame, QWidget *parent) : db_(db), frame_(frame), parent_(parent) {}

    ui::Response customer(Clientes &chosen) override
    {
        return select<customers::CustomerBrowse>(chosen, frame_.company());
    }
    ui::Response municipality(Municip &chosen) override { return select<catalogue::MunicipalityBrowse>(chosen); }
    // The price list is handed on to the product list, which chooses the prices it shows from it.
    ui::Response product(Produto &chosen, int32_t priceList) override
    {
        return select<catalogue::ProductBrowse>(chosen, frame_.company(), priceList);
    }
    ui::Response priceList(Pauta &chosen) override
    {
        return select<catalogue::PriceListBrowse>(chosen, frame_.company());
    }
    ui::Response paymentMethod(FormaPag &chosen) override
    {
        return select<catalogue::PaymentBrowse>(chosen, frame_.company());
    }
    ui::Response seller(Vendedor &chosen) override { return select<catalogue::SellerBrowse>(chosen); }

private:
    // Builds the browse over the caller's record, with the extra arguments after the database and
    // record, so a completed selection leaves the chosen row in `chosen`; the window's select call
    // gives the response.
    template <class B, class R, class... A>
    ui::Response select(R &chosen, A... args)
    {
        B browse(db_, chosen, args...);
        ui::BrowseWindow w(browse, parent_);
        return w.select();
    }

    Database &db_;
    const MainFrame &frame_;
    QWidget *parent_;
};

// A list the frame opens beside its other windows; it goes with its window.
void openList(MainFrame &frame, ui::BrowseModel *list)
{
    // The window is parented to the frame, and the list is reparented to the window so it is
    // destroyed with it; callers pass a new list and keep no pointer to it.
    auto *w = new ui::BrowseWindow(*list, &frame);
    list->setParent(w);
    frame.openChild(w);
    w->open();
}

// The catalogue's menu items: lists and the flex query beside the other windows.
void wireCatalogueMenu(MainFrame &frame, Database &db)
{
    using namespace catalogue;
    using ui::WithOwnBuffer;
    // Menu lists have no caller waiting for a record, so each is built with WithOwnBuffer rather
    // than over a chosen record as the lookups are.
    frame.setAction(QStringLiteral("Produtos"), [&frame, &db] {
        openList(frame, new WithOwnBuffer<ProductBrowse, Produto>(db, frame.company(), 0));
    });
    frame.setAction(QStringLiteral("FormasPagto"), [&frame, &db] {
        openList(frame, new WithOwnBuffer<PaymentBrowse, FormaPag>(db, frame.company()));
    });
    // Nothing enables "&Vendedores" nor "&Administração" (the menu rules).
    frame.setAction(QStringLiteral("Vendedores"),
                    [&frame, &db] { openList(frame, new WithOwnBuffer<SellerBrowse, Vendedor>(db)); });
    frame.setAction(QStringLiteral("Municipios"),
                    [&frame, &db] { openList(frame, new WithOwnBuffer<MunicipalityBrowse, Municip>(db)); });
    frame.setAction(QStringLiteral("Representantes"), [&frame, &db] {
        openList(frame, new WithOwnBuffer<RepresentativeBrowse, Representante>(db, frame.company()));
    });
    frame.setAction(QStringLiteral("CONSULTAFLEX"), [&frame, &db] {
        auto *w = new FlexBalanceWindow(db, frame.company());
        // The flex window is made non-modal so it sits beside the other children, and start is
        // called only after it has joined the frame.
        w->setModal(false);
        frame.openChild(w);
        w->start();
    });
}

// The queries, from the menu beside the other windows.
void wireQueries(MainFrame &frame, Database &db)
{
    using namespace reports;
    frame.setAction(QStringLiteral("ConsultaCTR"), [&frame, &db] {
        auto *list = new ReceivablesList(db, frame.company(), receivables::Every, 0, stddate::today());
        // The list's report opens the receivables report over whichever window is active when it
        // is asked for, with the frame's company at that moment.
        list->setReport([&frame, &db] {
            reports::ui::runReportWindow(db, frame.company(),
                                         reports::listings::report(reports::listings::ReportId::Receivables),
                                         QApplication::activeWindow());
        });
        openList(frame, list);
    });
    frame.setAction(QStringLiteral("ConsultaPedido"), [&frame, &db] {
        // Printing a back-office order is handed to the list as a function, so the list itself
        // knows nothing of the printout.
        openList(frame, new BackOfficeOrdersList(db, frame.company(), 0, reports::ui::printBackOfficeOrder));
    });
}

// "&Relatórios" and the back-office customer list: each report's selection
// window over the frame.
void wireReports(MainFrame &frame, Database &db)
{
    // Each report's procedure name becomes a menu action that opens that report's selection window
    // with the frame's current company.
    for (const reports::listings::ReportDecl &r : reports::listings::reportCatalogue()) {
        frame.setAction(r.procedure,
                        [&frame, &db, &r] { reports::ui::runReportWindow(db, frame.company(), r, &frame); });
    }
}

// "&Utilitários": backups of the folder the program works on. The helper
// library's result closes the frame, which ends the program.
void wireBackupMenu(MainFrame &frame, const QString &folder)
{
    // The folder is copied into the closure because the parameter ends with this function, while
    // the actions live on; the frame is captured by reference.
    const auto run = [&frame, folder](bool restore) {
        BackupUi ui;
        ui.presenter = frame.presenter();
        // The dialog title shows whether this is a restore; the filter and the default suffix are
        // the same for both.
        ui.chooseFile = [&frame, restore](bool save, const QString &suggested) {
            return zev::ui::chooseFile(
                &frame, save,
                restore ? QStringLiteral("Restaurar Cópia de Segurança") : QStringLiteral("Cópia de Segurança"),
                suggested, QStringLiteral("Cópias de segurança do ZEV+ (*.zevbak);;Todos os arquivos (*)"),
                QStringLiteral(".zevbak"));
        };
        ui.runLong = [&frame](const QString &label, const std::function<void()> &work) {
            zev::ui::runWithProgress(&frame, label, work);
        };
        // Every child window is asked to close first, and the result is true only when none of
        // them stayed open.
        ui.closeWindows = [&frame] {
            frame.area()->closeAllSubWindows();
            return frame.area()->subWindowList().isEmpty();
        };
        // The close is queued with a zero timer so that it happens after this action has returned.
        if (restore ? restoreFromMenu(folder, ui) : backupFromMenu(folder, frame.company(), ui))
            QTimer::singleShot(0, &frame, &QWidget::close);
    };
    frame.setAction(QStringLiteral("CopiaSeguranca"), [run] { run(false); });
    frame.setAction(QStringLiteral("RestauraCopia"), [run] { run(true); });
    frame.setAction(QStringLiteral("PRINTSETUP"), [&frame] { reports::ui::configurePrinters(&frame); });
}

} // namespace

void wireFrame(MainFrame &frame, Database &db, const QString &folder)
{
    Q_UNUSED(folder); // the folder's name; the store knows its path
    // Each form that later needs a lookup asks this provider, which builds ProgramLookups over the
    // database it is given and the frame's current company.
    ui::setLookupsProvider(
        [&frame](Database &over, QWidget *parent) { return std::make_unique<ProgramLookups>(over, frame, parent); });
    wireCatalogueMenu(frame, db);
    wireBackupMenu(frame, db.folder()); // the path of the folder's store
    wireQueries(frame, db);
    wireReports(frame, db);
    frame.setAction(QStringLiteral("Comunicacao"), [&frame, &db] {
        sync::CommunicationWindow w(db, frame.company(), &frame);
        // A company chosen inside the window becomes the frame's active company as soon as the
        // signal fires.
        QObject::connect(&w, &sync::CommunicationWindow::activeCompanyChanged, &frame, &MainFrame::setCompany);
        w.exec();
        frame.applyMenuRules(); // a run that counted lifts the block at once
    });
    frame.setAction(QStringLiteral("INTEGRACAOORVANE"), [&frame, &db] {
        // The hub window also gets the program's configuration read from the config files.
        hub::HubWindow w(db, frame.company(), cfg::zevCfg(), &frame);
        w.exec();
    });
    frame.setAction(QStringLiteral("MPEDIDOS"), [&frame, &db] {
        // The printout opens over the window that asked for it.
        auto print = [](Database &over, int32_t company, int32_t orderId) {
            // The printout uses the database and company the list passes in for each order.
            reports::runOrderPrint(over, company, orderId, QApplication::activeWindow());
        };
        // The order form's queries read the frame's company through a function, so they follow
        // company changes made after the list opened.
        openList(frame, new orders::OrderList(db, frame.company(), print,
                                              reports::ui::orderFormQueries(db, [&frame] { return frame.company(); })));
    });
    frame.setAction(QStringLiteral("Clientes"),
                    [&frame, &db] { openList(frame, new customers::CustomerList(db, frame.company())); });
}

} // namespace zev::app
