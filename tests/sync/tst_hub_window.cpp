// The window "Integração Orvane" against the test cluster: "&Atualizar" runs
// the chain on its own thread into the log the communication window also
// uses, a completed run closes the window and keeps the settings in zev.cfg
// (the password elsewhere), and the settings tab opens only with the
// reserved key.
#include "hub/ui/hub_window.h"
#include "hub_fixture.h"
#include "store/order_form_lock.h"
#include "ui/pictured_edit.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

QStringList logTexts(hub::HubWindow &w)
{
    auto *list = w.findChild<QTableWidget *>("L1");
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->item(i, 1)->text();
    return out;
}

// Presses "&Atualizar" (the space bar on it) and waits for the run to end;
// false when none started.
bool update(hub::HubWindow &w)
{
    QSignalSpy finished(&w, &hub::HubWindow::runFinished);
    auto *button = w.findChild<QPushButton *>("BUTTON1");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    if (!w.running())
        return false;
    return finished.wait(240000);
}

// zev.cfg of a program folder of its own, with the hub's settings.
struct Cfg {
    QTemporaryDir dir;
    ProfileFile file{dir.filePath("zev.cfg")};
    explicit Cfg(const hub::HubSettings &s) { QVERIFY(hub::saveHubSettings(file, s)); }
    QString text() const
    {
        QFile f(file.path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

class TestHubWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    void aCompletedRunLogsAndCloses()
    {
        HubSetup s(QStringLiteral("zh_janela"));
        QVERIFY(s.ok);
        Cfg cfg(s.settings());
        hub::HubWindow w(*s.store, 1, cfg.file);
        w.setPresenter(&s.presenter);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!w.findChild<QTabWidget *>()->isTabEnabled(1)); // until the reserved key
        QVERIFY(update(w));
        QVERIFY2(w.runCompleted(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.messages().last(), QStringLiteral("Aviso: Fim de atualização!"));
        const QStringList log = logTexts(w);
        QCOMPARE(log.first(), QStringLiteral("Atualizando Produto..."));
        QVERIFY(log.contains(QStringLiteral("Importando Pedido # 502...")));
        QVERIFY(!w.isVisible());
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 2);
        QVERIFY(cfg.text().contains("Nome=zh_janela"));
        QVERIFY(!cfg.text().contains(central::access().password));
    }

    // Typed on the settings tab, the settings are used by the next run and
    // written back when the window closes; the order form open refuses the
    // run.
    void settingsTabAndRefusals()
    {
        HubSetup s(QStringLiteral("zh_janela_cfg"));
        QVERIFY(s.ok);
        hub::HubSettings wrong = s.settings();
        wrong.empresa = 0;
        Cfg cfg(wrong);
        hub::HubWindow w(*s.store, 1, cfg.file);
        w.setPresenter(&s.presenter);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keySequence(&w, hub::HubWindow::kSettingsKey);
        QVERIFY(w.findChild<QTabWidget *>()->isTabEnabled(1));
        auto *company = w.findChild<ui::PicturedEdit *>("V:ID_EMPRESA");
        QCOMPARE(company->accessibleName(), QStringLiteral("Empresa"));
        QCOMPARE(w.findChild<ui::PicturedEdit *>("V:PASTA_TPS")->accessibleName(), QStringLiteral("Pasta TPS"));
        w.findChild<QTabWidget *>()->setCurrentIndex(1);
        company->setFocus();
        company->selectAll();
        QTest::keyClicks(company, "7");
        QTest::keyClick(company, Qt::Key_Tab);
        {
            const store::OrderFormInProgress form(s.store.db->folder());
            QVERIFY(!update(w));
            QVERIFY(s.messages().join('\n').contains("Cadastro de pedidos está aberto!|Impossível fazer atualização!"));
        }
        QVERIFY(update(w));
        QVERIFY2(w.runCompleted(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 2); // company 7's orders
        QVERIFY2(cfg.text().contains("Empresa=7"), qPrintable(cfg.text()));
    }
};

QTEST_MAIN(TestHubWindow)
#include "tst_hub_window.moc"
