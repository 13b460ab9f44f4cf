/*
 * Drives the program's startup path against a throwaway installation. It covers the message and
 * exit code of the real executable when no desktop is available, creation and version check of the
 * default data folder, and the company selection dialog with its folder list, new folders and
 * remembered choices. It also covers the rule that blocks a company after too many days without
 * communication, and the main frame's title, status zones, menu enabling and keyboard handling.
 * Each test builds its own Installation, so folders, databases and the INI written by one test are
 * gone before the next starts. Dialogs are driven by callbacks handed to whenShown before exec or
 * run is called, and MessageAnswerer collects each message box text in seen, replying from its
 * answers list.
 */
#include "app/company_selection.h"
#include "app/main_frame.h"
#include "app/startup.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "common/stddate.h"
#include "gui_helpers.h"
#include "store/conventions.h"
#include "store/handle.h"
#include "store/table_rules.h"
#include "ui/form_view.h"
#include "ui/pictured_edit.h"
#include "ui/placement.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::app;

namespace {

// An installation: <root>/pgms with the database tool, data folders beside it.
struct Installation {
    // QTemporaryDir deletes the folder and everything under it when the Installation goes out of
    // scope, which is what isolates one test's data from the next.
    QTemporaryDir root;
    // Points the program directory at <root>/pgms, so folder names such as "dados" resolve to
    // siblings under this root, e.g. ensureDefaultDataFolder later yields <root>/dados and
    // placement settings land in <root>/pgms/zevplus.INI.
    Installation()
    {
        QDir(root.path()).mkpath("pgms");
        // ZEVBD_PATH is the database tool from the build; versionCheck runs this copy when a
        // folder has no version recorded.
        QFile::copy(ZEVBD_PATH, root.path() + "/pgms/zevbd");
        install::setProgramDir(root.path() + "/pgms");
    }
    // Only joins the path; it neither creates nor checks anything, so tests use it both before and
    // after a folder exists.
    QString path(const QString &rel) const { return root.path() + "/" + rel; }
    // mkpath also succeeds when the folder already exists, so this can be called on "dados" after
    // ensureDefaultDataFolder; only the db member of openStore's result is kept.
    std::unique_ptr<Database> store(const QString &folder)
    {
        QDir(root.path()).mkpath(folder);
        return openStore(path(folder), nullptr).db;
    }
};

// findChild returns null when no child has that object name, and the tests call through the result
// directly.
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(name);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode sends standard locations to test-only folders, keeping any settings stored
    // there out of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Without a desktop the program says in Portuguese what it needs and how
    // to communicate without windows, and ends with 1; Qt's own words, when
    // it had any, follow in parentheses.
    void withoutAGraphicalSession_data()
    {
        // qtWords is matched with contains, and an empty string is contained in any text, so the
        // first row checks nothing beyond the program's own words.
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("qtWords");
        QTest::newRow("no display named") << ""
                                          << "";
        QTest::newRow("a display that is not there") << ":97"
                                                     << "(";
    }
    void withoutAGraphicalSession()
    {
        QFETCH(QString, display);
        QFETCH(QString, qtWords);
        // Each platform variable is removed so the child cannot fall back on an offscreen or
        // Wayland platform and start anyway.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZEVPLUS_PATH), {});
        QVERIFY(p.waitForFinished(30000));
        const QString said = QString::fromUtf8(p.readAllStandardError());
        // NormalExit shows the program returned by itself, so the exit code 1 is its own answer
        // and not a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(said.startsWith(QStringLiteral("O ZEV+ precisa de uma sessão gráfica")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("pgms/zevcom --tipo parcial")), qPrintable(said));
        QVERIFY2(said.contains(qtWords), qPrintable(said));
    }

    void firstRunOnAnEmptyInstallation()
    {
        Installation inst;
        QVERIFY(!QFileInfo::exists(inst.path("dados")));
        // Creates <root>/dados where nothing existed; the next checks confirm it is a real folder.
        QVERIFY(ensureDefaultDataFolder());
        QVERIFY(QFileInfo(inst.path("dados")).isDir());
        // True means the tool ran; after it the folder records version 187 and holds zevplus.db.
        QVERIFY(versionCheck("dados", true)); // bd.ver absent: the tool runs
        QCOMPARE(cfg::dbVersion("dados"), 187);
        QVERIFY(QFile::exists(inst.path("dados/zevplus.db")));
        QVERIFY(!versionCheck("dados", true)); // 187: nothing to do

        CompanySelection sel;
        int communications = 0;
        // The callback counts how often the communication button reaches it; the test expects
        // exactly one click to arrive.
        sel.setCommunication([&](CompanySelection &) { ++communications; });
        QVERIFY(sel.findChild<QListWidget *>("L1")->count() == 0);
        QVERIFY(button(&sel, "COMUNICACAO")->isEnabled());
        QVERIFY(!button(&sel, "CRIAR")->isEnabled());
        QVERIFY(!sel.findChild<QComboBox *>("V:PASTA")->isEnabled());
        MessageAnswerer answers;
        whenShown(
            [&] {
                // No company is listed, so confirming produces the invalid-company warning;
                // QTRY_COMPARE waits for it before the next clicks.
                button(&sel, "BUTTON2")->click();
                QTRY_COMPARE(answers.seen.size(), 1);
                button(&sel, "COMUNICACAO")->click();
                button(&sel, "CANCEL")->click();
            },
            50);
        // CANCEL ends exec with Rejected and no company chosen, so companyId stays 0.
        QCOMPARE(sel.exec(), int(QDialog::Rejected));
        QCOMPARE(answers.seen, QStringList({"Aviso: Empresa inválida!"}));
        QCOMPARE(communications, 1);
        QCOMPARE(sel.companyId(), 0);
    }

    void foldersAndCompanies()
    {
        Installation inst;
        ensureDefaultDataFolder();
        versionCheck("dados", true);
        {
            // The block closes loja's handle before CompanySelection opens the same folder.
            auto loja = inst.store("loja");
            // Rows go in with id 2 first so the list order below proves sorting by key, not by
            // insertion.
            QCOMPARE(loja->exec("INSERT INTO empresa(id_empresa, nome) VALUES (2, 'Beta'), (1, 'Alfa')"), NoError);
        }
        cfg::setKnownFolder(1, "loja");
        // velha is recorded in slot 2 but never created, so folders() must skip it.
        cfg::setKnownFolder(2, "velha"); // recorded, but gone from the disk
        cfg::setCurrentFolder("loja");
        cfg::setLastCompany("loja", 2);

        CompanySelection sel;
        // dados comes first, then known folders that exist on disk; velha is dropped.
        QCOMPARE(sel.folders(), QStringList({"dados", "loja"}));
        QVERIFY(sel.findChild<QComboBox *>("V:PASTA")->isEnabled());
        QCOMPARE(sel.folder(), QString("loja"));
        QCOMPARE(cfg::dbVersion("loja"), 187); // the folder's version check ran the tool
        auto *list = sel.findChild<QListWidget *>("L1");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("Alfa")); // in key order
        // Row 1 holds Beta, id 2, the company set with setLastCompany for loja.
        QCOMPARE(list->currentRow(), 1);                  // the folder's last company
        QVERIFY(!button(&sel, "COMUNICACAO")->isEnabled());

        auto *id = sel.findChild<ui::PicturedEdit *>("ID_EMP_ATIVA");
        whenShown(
            [&] {
                // Replacing the field's text with "1" and pressing Return selects Alfa before
                // BUTTON2 confirms.
                id->setFocus();
                id->selectAll();
                QTest::keyClicks(id, "1");
                QTest::keyClick(id, Qt::Key_Return);
                button(&sel, "BUTTON2")->click();
            },
            50);
        QCOMPARE(sel.exec(), int(QDialog::Accepted));
        QCOMPARE(sel.companyId(), 1);
        QVERIFY(sel.store());
        QCOMPARE(cfg::lastCompany("loja"), 1LL);
        // The list goes back by position: "dados" is never written, "velha" is dropped.
        QCOMPARE(cfg::knownFolder(1), QString());
        QCOMPARE(cfg::knownFolder(2), QString("loja"));
        QCOMPARE(cfg::knownFolder(3), QString());
        QCOMPARE(cfg::currentFolder(), QString("loja"));
    }

    void typingAFolderAndTheCompanyList()
    {
        Installation inst;
        ensureDefaultDataFolder();
        {
            auto dados = inst.store("dados");
            QCOMPARE(dados->exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Alfa'), (2, 'Beta')"), NoError);
        }
        // Only the last company is preset; the folder stays the default dados.
        cfg::setLastCompany("dados", 2);
        CompanySelection sel;
        sel.setCommunication([](CompanySelection &) {});
        QCOMPARE(sel.findChild<QLabel *>("GEMPRESA:PROMPT")->text(), QString("Empresa:"));
        QCOMPARE(sel.findChild<QLabel *>("V:PASTA:PROMPT")->text(), QString("Pasta:"));
        QVERIFY(!button(&sel, "COMUNICACAO")->isEnabled()); // the folder has companies
        MessageAnswerer answers;
        auto *list = sel.findChild<QListWidget *>("L1");
        auto *folder = sel.findChild<QComboBox *>("V:PASTA");
        whenShown(
            [&] {
                // Ctrl+A turns communication on although the folder has companies, which the line
                // before showed is otherwise off.
                QTest::keyClick(&sel, Qt::Key_A, Qt::ControlModifier);
                QVERIFY(button(&sel, "COMUNICACAO")->isEnabled());
                folder->setFocus();
                folder->lineEdit()->selectAll();
                // Typing an unknown folder and pressing Return yields the warning with the name
                // shown as ..\xyz.
                QTest::keyClicks(folder->lineEdit(), "xyz");
                QTest::keyClick(folder->lineEdit(), Qt::Key_Return);
                QTRY_COMPARE(answers.seen.size(), 1);
                sel.loadFolder("dados"); // a folder with companies keeps what Ctrl+A enabled
                QVERIFY(button(&sel, "COMUNICACAO")->isEnabled());
                QCOMPARE(list->currentRow(), 1);
                // companyId follows the list's current row: no row gives 0, row 0 gives Alfa's id
                // 1.
                list->clearSelection();
                list->setCurrentRow(-1);
                QCOMPARE(sel.companyId(), 0);
                list->setCurrentRow(0);
                QCOMPARE(sel.companyId(), 1);
                // Rejecting from inside the callback ends the exec call below.
                sel.reject();
            },
            50);
        sel.exec();
        QCOMPARE(answers.seen, QStringList({"Aviso: Pasta \"..\\xyz\" não existe!"}));
    }

    void creatingFolders()
    {
        Installation inst;
        ensureDefaultDataFolder();
        CompanySelection sel;
        MessageAnswerer answers;
        // Pressed before the dialog is shown; it enables folder creation and the folder box even
        // with a single folder.
        QTest::keyClick(&sel, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(button(&sel, "CRIAR")->isEnabled());
        QVERIFY(sel.findChild<QComboBox *>("V:PASTA")->isEnabled());
        whenShown([&] {
            // Four calls give three warnings: two invalid names and the second filial, which
            // already exists; only the third call creates anything.
            sel.createFolder("../fora");
            sel.createFolder("pastagrande");
            sel.createFolder("filial");
            sel.createFolder("filial");
            sel.reject();
        });
        sel.exec();
        QCOMPARE(answers.seen.size(), 3);
        QVERIFY(answers.seen[0].startsWith("Aviso: Nome de pasta inválido: \"../fora\"."));
        QVERIFY(answers.seen[1].startsWith("Aviso: Nome de pasta inválido: \"pastagrande\"."));
        QCOMPARE(answers.seen[2], QString("Aviso: Pasta já esiste!"));
        // Nothing was created outside the installation root.
        QVERIFY(!QFileInfo::exists(inst.root.path() + "/../fora"));
        QVERIFY(QFile::exists(inst.path("filial/zevplus.db")));
        QCOMPARE(sel.folders(), QStringList({"dados", "filial"}));
    }

    void blockedSystem_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("lastCommunication"); // days before today
        QTest::addColumn<bool>("blocked");
        // With 3 allowed days a communication 3 days back blocks and 2 days back does not; 0 days
        // never blocks, even after 400.
        QTest::newRow("3 days, 3 days ago") << 3 << 3 << true;
        QTest::newRow("3 days, 2 days ago") << 3 << 2 << false;
        QTest::newRow("never blocks with 0") << 0 << 400 << false;
    }
    void blockedSystem()
    {
        QFETCH(int, days);
        QFETCH(int, lastCommunication);
        QFETCH(bool, blocked);
        Installation inst;
        auto db = inst.store("dados");
        // stddate values are day numbers, so subtracting lastCommunication gives that many days
        // back.
        const int32_t today = stddate::today();
        Table<ZevCfg> c(*db);
        c.rec.id_empresa = 1;
        c.rec.dias_bloqueio = days;
        c.rec.dt_ult_com = today - lastCommunication;
        QCOMPARE(c.add(), NoError);
        QCOMPARE(blockedSystemCheck(*db, 1, today, nullptr), blocked);
        // blockedSystemCheck also stores its verdict, read back here as sistema_bloqueado 1 or 0.
        QCOMPARE(companyConfig(*db, 1).sistema_bloqueado, uint8_t(blocked ? 1 : 0));
    }

    void closingTheFrameCancelsTheOpenFormFirst()
    {
        Installation inst;
        auto db = inst.store("dados");
        MainFrame frame(*db, 1);
        frame.show();
        struct Vars {
            int32_t n = 0;
        } v;
        ui::FormModel model("Pedido", "FormTeste", nullptr, ui::Request::None, nullptr);
        ui::FormOptions o;
        // confirmCancel makes cancelling ask before discarding; both closes below produce that
        // question.
        o.confirmCancel = true;
        model.setOptions(o);
        model.entry("V:N", "Número:", "n06", &v.n);
        ui::FormView form(model, &frame);
        MessageAnswerer answers;
        // Replies are used in order: the first question gets "Não", the second "Sim".
        answers.answers << "Não"
                        << "Sim";
        bool openAfterNo = false;
        whenShown(
            [&] {
                model.type(0, "12");
                frame.close(); // asks; "Não" keeps the form and the frame
                QTRY_COMPARE(answers.seen.size(), 1);
                // Captured here because after run returns the form is gone, and this is the only
                // moment showing "Não" left both open.
                openAfterNo = form.isVisible() && frame.isVisible();
                frame.close(); // "Sim": the form closes as cancelled
            },
            50);
        // The frame's second close only cancels the form; the frame itself stays visible.
        QCOMPARE(form.run(), ui::Response::Cancelled);
        QVERIFY(openAfterNo);
        QCOMPARE(answers.seen, QStringList({"Cancelar Alteração: Tem certeza que deseja cancelar?",
                                            "Cancelar Alteração: Tem certeza que deseja cancelar?"}));
        QVERIFY(frame.isVisible());
    }

    void frameTitleAndStatusBar()
    {
        QCOMPARE(weekdayName(*stddate::fromYmd(2026, 1, 1)), QString("Quinta"));
        QCOMPARE(weekdayName(*stddate::fromYmd(2026, 1, 4)), QString("Domingo"));
        QCOMPARE(weekdayName(*stddate::fromYmd(2026, 1, 6)), QString("Terça"));
        // Ids are zero-padded to six digits and trailing blanks of the company name are dropped.
        QCOMPARE(frameTitle(1, "Nome da Empresa   ", 12, "Nome do Vendedor"),
                 QString("ZEV+ 2026.187 [ 000001 Nome da Empresa ] - [ 000012 - Nome do Vendedor ]"));

        Installation inst;
        auto db = inst.store("dados");
        QCOMPARE(
            db->exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora Horizonte');"
                     "INSERT INTO zevcfg(id_empresa, cod_vendedor, permitir_flex) VALUES (1, 12, 1);"
                     "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome) VALUES (5, 1, 12, 'João Silva')"),
            NoError);
        MainFrame frame(*db, 1);
        // start reads company and seller from the database to build the title and the status
        // zones.
        frame.start(stddate::today());
        QCOMPARE(frame.windowTitle(),
                 QString("ZEV+ 2026.187 [ 000001 Distribuidora Horizonte ] - [ 000012 - João Silva ]"));
        QVERIFY(frame.zoneText(3).startsWith(weekdayName(stddate::today()) + ", "));
        QVERIFY(frame.zoneText(3).endsWith(QDate::currentDate().toString("dd/MM/yyyy")));
        // Zone 4 always holds eight characters.
        QCOMPARE(frame.zoneText(4).size(), 8);
        // Items without a window are not offered; those wired are.
        QVERIFY(!frame.menuItem("Produtos")->isEnabled());
        frame.setAction("Produtos", [] {});
        QVERIFY(frame.menuItem("Produtos")->isEnabled());
        QVERIFY(frame.menuItem("EXIT")->isEnabled());
        QVERIFY(!frame.menu("MADM")->isEnabled());
        QVERIFY(!frame.menuItem("Vendedores")->isEnabled());
        frame.setAction("Vendedores", [] {});
        // Wiring an action is not enough for this item; it stays off.
        QVERIFY(!frame.menuItem("Vendedores")->isEnabled()); // nothing enables it
        QVERIFY(!frame.windowIcon().isNull());
        // Settings saved for another company make it the active one.
        QCOMPARE(db->exec("INSERT INTO empresa(id_empresa, nome) VALUES (2, 'Filial Sul');"
                          "INSERT INTO zevcfg(id_empresa, cod_vendedor, permitir_flex) VALUES (2, 7, 0)"),
                 NoError);
        frame.setCompany(2);
        QCOMPARE(frame.company(), 2);
        // Seller code 7 has no vendedor row, so the title ends with an empty name after "- ".
        QCOMPARE(frame.windowTitle(), QString("ZEV+ 2026.187 [ 000002 Filial Sul ] - [ 000007 -  ]"));
        QVERIFY(!frame.menuItem("CONSULTAFLEX")->isEnabled());
        // With the commission report off the item is hidden, not just disabled.
        QVERIFY(!frame.menuItem("RelComissao")->isVisible()); // commission report off
    }

    void menuRules()
    {
        Installation inst;
        auto db = inst.store("dados");
        QCOMPARE(db->exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Empresa');"
                          "INSERT INTO zevcfg(id_empresa, sistema_bloqueado, bloq_relatorios, permitir_flex, "
                          "ativa_rel_com, zev_hub) "
                          "VALUES (1, 1, 'N', 0, 1, 0)"),
                 NoError);
        MessageAnswerer answers;
        MainFrame frame(*db, 1);
        frame.setAction("CONSULTAFLEX", [] {});
        frame.setAction("INTEGRACAOORVANE", [] {});
        frame.setAction("Comunicacao", [] {});
        frame.show();
        frame.start(stddate::today());
        // start shows the block warning once; menus stay closed except communication.
        QTRY_COMPARE(answers.seen,
                     QStringList({"Aviso: Sistema bloqueado! Para liberar efetuar comunicação parcial ou completa!"}));
        QVERIFY(!frame.menu("CADASTROS")->isEnabled());
        QVERIFY(!frame.menu("CONSULTAS")->isEnabled());
        QVERIFY(!frame.menu("RELATORIOS")->isEnabled());
        QVERIFY(frame.menuItem("Comunicacao")->isEnabled());
        QVERIFY(!frame.menuItem("CONSULTAFLEX")->isEnabled());     // no flex
        QVERIFY(!frame.menuItem("INTEGRACAOORVANE")->isEnabled()); // no hub
        // ativa_rel_com 1 keeps the commission report visible even while blocked.
        QVERIFY(frame.menuItem("RelComissao")->isVisible());

        // A communication run clears the block: the next tick brings the menus back.
        QCOMPARE(
            db->exec("UPDATE zevcfg SET sistema_bloqueado = 0, bloq_relatorios = 'S', permitir_flex = 1, zev_hub = 1"),
            NoError);
        // Called directly so the test need not wait for the frame's timer.
        frame.tick();
        QVERIFY(frame.menu("CADASTROS")->isEnabled());
        QVERIFY(frame.menu("CONSULTAS")->isEnabled());
        QVERIFY(!frame.menu("RELATORIOS")->isEnabled()); // reports locked on their own
        QVERIFY(frame.menuItem("CONSULTAFLEX")->isEnabled());
        QVERIFY(frame.menuItem("INTEGRACAOORVANE")->isEnabled());
        frame.close();
    }

    void altAloneOpensTheSystemMenu()
    {
        Installation inst;
        auto db = inst.store("dados");
        MainFrame frame(*db, 1);
        frame.show();
        frame.activateWindow();
        // Key events only reach the menu bar once the frame is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.start(stddate::today());
        QTest::keyPress(&frame, Qt::Key_Alt, Qt::AltModifier);
        // The release carries no modifier: pressing and releasing Alt alone activates MENU1 in the
        // menu bar.
        QTest::keyRelease(&frame, Qt::Key_Alt, Qt::NoModifier);
        QTRY_COMPARE(frame.menuBar()->activeAction(), frame.menu("MENU1")->menuAction());
        // Closing the popup before the frame keeps an open menu from outliving the window.
        frame.menu("MENU1")->close();
        frame.close();
    }

    void placementIsKeptAndOffScreenIgnored()
    {
        Installation inst;
        QWidget w;
        w.setGeometry(100, 120, 400, 300);
        // Saving writes into the installation's INI, whose presence is checked below.
        ui::savePlacement(&w, "Main");
        QWidget back;
        ui::restorePlacement(&back, "Main");
        QCOMPARE(back.geometry(), QRect(100, 120, 400, 300));
        QVERIFY(QFile(inst.path("pgms/zevplus.INI")).exists());

        cfg::Placement far;
        far.x = 50000;
        far.y = 50000;
        // A position far outside every screen must not be applied.
        cfg::writePlacement("Main", far, false);
        QWidget lost;
        lost.setGeometry(10, 20, 300, 200);
        ui::restorePlacement(&lost, "Main");
        // The widget keeps the geometry it already had.
        QCOMPARE(lost.geometry().topLeft(), QPoint(10, 20));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
