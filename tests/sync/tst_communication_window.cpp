// The communication window against the test cluster: a run started with
// "&Comunicar" goes on its own thread, its progress reaches the log list and
// its questions are answered on the window's thread; the settings tabs open
// only with the reserved key.
#include "run_fixture.h"

#include "store/order_form_lock.h"
#include "sync/ui/communication_window.h"
#include "ui/pictured_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// Reads column 1 of every row of the log table "L1"; column 0 holds the time, as the first test
// checks.
QStringList logTexts(CommunicationWindow &w)
{
    auto *list = w.findChild<QTableWidget *>("L1");
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->item(i, 1)->text();
    return out;
}

ui::PicturedEdit *field(CommunicationWindow &w, const char *name)
{
    // The editors are named "ZEVCFG:" plus the upper-cased field name, e.g. "bd_nome" becomes
    // "ZEVCFG:BD_NOME".
    return w.findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:") + QString::fromLatin1(name).toUpper());
}

// Presses "&Comunicar" and waits for the run to end; false when none started.
bool press(CommunicationWindow &w)
{
    // The spy is made before the click so that no runFinished is missed; running() false right
    // after the click means the checks before a run refused it.
    QSignalSpy finished(&w, &CommunicationWindow::runFinished);
    w.findChild<QPushButton *>("BUTTON2")->click();
    if (!w.running())
        return false;
    return finished.wait(240000);
}

} // namespace

class TestCommunicationWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without the cluster every test fails here; the "sig" database zw_sig is created once and
        // each RunSetup points its store at it.
        REQUIRE_CENTRAL();
        QVERIFY(central::createDatabase("zw_sig", "sig"));
    }

    void aCompletedRunLogsWithTimesAndCloses()
    {
        RunSetup s("zw_sig");
        CommunicationWindow w(*s.store, 1);
        w.setPresenter(&s.presenter);
        w.show();
        // Nothing blocks the company, so the window starts with a partial run.
        QCOMPARE(w.runType(), RunType::Parcial);
        // The queued Yes answers the confirmation the run asks first.
        s.presenter.answers << Button::Yes;
        QVERIFY(press(w));
        QVERIFY2(w.runCompleted(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.presenter.shown.first().text, QString("Confirma comunicação?"));
        QCOMPARE(s.messages().last(), QString("Aviso: Comunicação concluida com sucesso!"));
        const QStringList log = logTexts(w);
        QCOMPARE(log.first(), QString("Conectando Servidor..."));
        QCOMPARE(log.last(), QString("Comunicação Finalizada..."));
        auto *list = w.findChild<QTableWidget *>("L1");
        // The log list ends with its last row current, so the newest line is in sight.
        QCOMPARE(list->currentRow(), list->rowCount() - 1); // the last line in sight
        static const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
        QVERIFY2(time.match(list->item(0, 0)->text()).hasMatch(), qPrintable(list->item(0, 0)->text()));
        // A completed run accepts and hides the window, and the store records the time of the run.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QVERIFY(s.config().dt_ult_com != 0);
    }

    void aStoppedRunKeepsTheWindowAndPointsAtTheSetting()
    {
        RunSetup s("zw_sig");
        // An empty database name stops the run with "Sem nome do BD!"; the settings key is pressed
        // first to enable the settings tabs, where the window then turns to tab 1 and focuses the
        // name.
        s.setConfig([](ZevCfg &c) { c.bd_nome = QString(); });
        CommunicationWindow w(*s.store, 1);
        w.setPresenter(&s.presenter);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keySequence(&w, CommunicationWindow::kSettingsKey);
        s.presenter.answers << Button::Yes;
        QVERIFY(press(w));
        QVERIFY(!w.runCompleted());
        QCOMPARE(s.messages().last(), QString("Aviso: Sem nome do BD!"));
        QVERIFY(w.isVisible());
        QTRY_COMPARE(w.findChild<QTabWidget *>()->currentIndex(), 1);
        QTRY_VERIFY(field(w, "bd_nome")->hasFocus());
        QVERIFY(w.findChild<QPushButton *>("BUTTON2")->isEnabled());
        // The stopped run logged only its connection and disconnection.
        QCOMPARE(logTexts(w), QStringList({"Conectando Servidor...", "Desconectando do Servidor..."}));

        // Typed in the window, the name is used by the next run without saving.
        field(w, "bd_nome")->setText("zw_sig");
        // Marked modified as typing would; the next run takes the name from the window without any
        // save.
        field(w, "bd_nome")->setModified(true);
        s.presenter.clear();
        s.presenter.answers << Button::Yes;
        QVERIFY(press(w));
        QVERIFY2(w.runCompleted(), qPrintable(s.messages().join('\n')));
    }

    void settingsNeedTheReservedKeys()
    {
        TempStore store;
        ScriptedPresenter p;
        CommunicationWindow w(*store, 1);
        w.setPresenter(&p);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *tabs = w.findChild<QTabWidget *>();
        auto *supervisor = w.findChild<QCheckBox *>("ZEVCFG:SUPERVISOR");
        // The settings tabs stay disabled until kSettingsKey; Ctrl+F11 is checked as a key that is
        // not it, and the supervisor box stays hidden until kSupervisorKey.
        QVERIFY(!tabs->isTabEnabled(1) && !tabs->isTabEnabled(2));
        QTest::keyClick(&w, Qt::Key_F11, Qt::ControlModifier); // not the reserved one
        QVERIFY(!tabs->isTabEnabled(1));
        QTest::keySequence(&w, CommunicationWindow::kSettingsKey);
        QVERIFY(tabs->isTabEnabled(1) && tabs->isTabEnabled(2));
        tabs->setCurrentIndex(1);
        QVERIFY(!supervisor->isVisible());
        QTest::keySequence(&w, CommunicationWindow::kSupervisorKey);
        QVERIFY(supervisor->isVisible());
        QCOMPARE(field(w, "bd_senha")->echoMode(), QLineEdit::Password);
        QCOMPARE(field(w, "senha_vendedor")->echoMode(), QLineEdit::Password);
        // The port's picture groups digits with '.', so 5432 shows as "5.432".
        QCOMPARE(field(w, "bd_porta")->text().trimmed(), QString("5.432")); // the port's picture groups with '.'
    }

    void typingACompanyLoadsItsSettingsAndSavingMakesItActive()
    {
        TempStore store;
        ScriptedPresenter p;
        {
            Table<ZevCfg> t(*store);
            t.clear();
            t.rec.id_empresa = 4;
            t.rec.bd_nome = QStringLiteral("quatro");
            t.rec.sistema_bloqueado = 1;
            t.rec.tp_com = QStringLiteral("C");
            QCOMPARE(t.add(), NoError);
        }
        CommunicationWindow w(*store, 1);
        w.setPresenter(&p);
        w.show();
        // No row exists for company 1, so the window opens on the first row, company 4, whose
        // blocked flag and tp_com "C" make the run Total.
        QCOMPARE(w.settings().id_empresa, 4); // no row for company 1: the first one
        QCOMPARE(w.runType(), RunType::Total);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keySequence(&w, CommunicationWindow::kSettingsKey);
        w.findChild<QTabWidget *>()->setCurrentIndex(1);

        ui::PicturedEdit *company = field(w, "id_empresa");
        company->setText("9");
        company->setModified(true);
        // Accepting the company editor loads company 9's settings: it has no row, so the name is
        // empty and the days are the default 360.
        QVERIFY(company->acceptInput());
        QCOMPARE(w.settings().id_empresa, 9);
        QCOMPARE(field(w, "bd_nome")->text(), QString());
        QCOMPARE(field(w, "dias_historico")->text().trimmed(), QString("360"));

        field(w, "bd_nome")->setText("nove");
        field(w, "bd_nome")->setModified(true);
        QSignalSpy changed(&w, &CommunicationWindow::activeCompanyChanged);
        // BUTTON1 saves: the row for company 9 is stored and one activeCompanyChanged makes 9 the
        // active company.
        w.findChild<QPushButton *>("BUTTON1")->click();
        QCOMPARE(p.shown.value(0).text, QString("Configurações gravadas com sucesso!"));
        QCOMPARE(companyConfig(*store, 9).bd_nome.value(), QString("nove"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(w.activeCompany(), 9);

        // Company 0 is refused and the focus goes back to the company entry.
        p.clear();
        company->setText("0");
        company->setModified(true);
        // BUTTON4 with company 0 is refused with a message and the focus returns to the company
        // editor.
        w.findChild<QPushButton *>("BUTTON4")->click();
        QCOMPARE(p.shown.value(0).text, QString("Empresa inválida!"));
        QTRY_VERIFY(company->hasFocus());
    }

    void noRunWhileAnOrderIsBeingTyped()
    {
        RunSetup s("zw_sig");
        CommunicationWindow w(*s.store, 1);
        w.setPresenter(&s.presenter);
        w.show();
        // While an order form is open, pressing starts nothing: only the warning is shown and the
        // log stays empty.
        OrderFormInProgress form(s.store.dir.path());
        QVERIFY(!press(w));
        QCOMPARE(s.messages(), QStringList{"Aviso: Cadastro de pedidos está aberto!|Impossível fazer comunicação!"});
        QVERIFY(logTexts(w).isEmpty());
    }

    // "&Cancelar", where "&Comunicar" stood, stops a run that waits on the
    // server; the window is ready for the next one.
    void cancellingARun()
    {
        RunSetup s("zw_sig");
        CommunicationWindow w(*s.store, 1);
        w.setPresenter(&s.presenter);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // BUTTON6 is hidden until a run starts, then takes the place of BUTTON2.
        auto *cancel = w.findChild<QPushButton *>("BUTTON6");
        QCOMPARE(cancel->text(), QString("&Cancelar"));
        QVERIFY(!cancel->isVisible());
        central::TableLock lock;
        // The test holds an exclusive lock on gestao.produto in an open transaction; someoneWaits
        // then polls until the run's statement is seen waiting on it.
        QVERIFY(lock.take("zw_sig", "gestao.produto"));
        s.presenter.answers << Button::Yes;
        QSignalSpy finished(&w, &CommunicationWindow::runFinished);
        QTest::mouseClick(w.findChild<QPushButton *>("BUTTON2"), Qt::LeftButton);
        QVERIFY(w.running());
        QVERIFY(lock.someoneWaits());
        QVERIFY(cancel->isVisible() && cancel->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>("BUTTON2")->isVisible());
        auto *bar = w.findChild<QProgressBar *>("V:PROGRESSO");
        QCOMPARE(bar->accessibleName(), QString("Progresso"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The lock is released only after the wait, so it is the cancel that ends the run; the
        // wait's result is checked after the release.
        const bool ended = finished.wait(10000);
        lock.release();
        QVERIFY(ended);
        QVERIFY(!w.runCompleted());
        QVERIFY(w.isVisible());
        // A cancel adds no message of its own; the log says the user cancelled.
        QCOMPARE(s.presenter.shown.size(), 1); // the confirmation only
        const QStringList log = logTexts(w);
        QVERIFY2(log.contains("Comunicação cancelada pelo usuário"), qPrintable(log.join('\n')));
        QVERIFY(w.findChild<QPushButton *>("BUTTON2")->isEnabled());
        QVERIFY(!cancel->isVisible());

        s.presenter.clear();
        s.presenter.answers << Button::Yes;
        // With the lock gone, the same window runs again to completion.
        QVERIFY(press(w));
        QVERIFY2(w.runCompleted(), qPrintable(s.messages().join('\n')));
    }

    void theWindowCannotCloseDuringARun()
    {
        RunSetup s("zw_sig");
        CommunicationWindow w(*s.store, 1);
        w.setPresenter(&s.presenter);
        w.show();
        s.presenter.answers << Button::Yes;
        QSignalSpy finished(&w, &CommunicationWindow::runFinished);
        w.findChild<QPushButton *>("BUTTON2")->click();
        QVERIFY(w.running());
        // During a run BUTTON3 is disabled and both reject() and close() are ignored; the run then
        // finishes normally.
        QVERIFY(!w.findChild<QPushButton *>("BUTTON3")->isEnabled());
        w.reject();
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(finished.wait(240000));
        QVERIFY(w.runCompleted());
    }
};

// The window tests need a full GUI application.
QTEST_MAIN(TestCommunicationWindow)
#include "tst_communication_window.moc"
