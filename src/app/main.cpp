// ZEV+: the program. It fixes its working folder, makes sure the default
// data folder exists, brings it to the current table layout, lets the user
// choose the data folder and the company, and opens the frame.
#include "app/company_selection.h"
#include "app/graphical_session.h"
#include "app/main_frame.h"
#include "app/startup.h"
#include "app/windows.h"
#include "common/command_line.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "common/stddate.h"
#include "orders/order_records.h"
#include "sync/odbc.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

using namespace zev;

int main(int argc, char **argv)
{
    sync::ensureOdbcDriver(); // before any thread runs
    if (!app::guardGraphicalStart())
        return 1;
    QApplication app(argc, argv);
    app::graphicalStartDone();
    QApplication::setApplicationName(QStringLiteral("zevplus"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    cli::loadQtTranslations();
    for (const QString &problem : cfg::configProblems())
        ui::showMessage(nullptr, Message::notice(problem + QStringLiteral("|Os valores padrão serão usados.")));

    QDir::setCurrent(install::programDir());
    if (!app::ensureDefaultDataFolder()) {
        ui::showMessage(nullptr, Message::error(QStringLiteral("Erro ao criar diretório de dados.")));
        return 1;
    }
    app::versionCheck(install::defaultFolderName(), true);

    app::CompanySelection selection;
    app::wireCompanySelection(selection);
    if (selection.exec() != QDialog::Accepted || selection.companyId() == 0) {
        if (!selection.endMessage().isEmpty())
            ui::showMessage(nullptr, Message::notice(selection.endMessage()));
        return selection.endMessage().isEmpty() ? 0 : 1;
    }
    auto db = selection.takeStore();
    // An order form that never reached its save (the program was killed)
    // leaves an order without a customer: it goes with its items.
    orders::removeAbandonedOrders(*db);
    app::MainFrame frame(*db, selection.companyId());
    app::wireFrame(frame, *db, selection.folder());
    frame.show();
    frame.start(stddate::today());
    return app.exec();
}
