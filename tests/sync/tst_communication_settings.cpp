// The communication window's rules that need no server: the settings row it
// opens with, saving the technicians' settings, the transfer of orders to
// the head company and the checks before a run.
#include "scripted_presenter.h"
#include "store/handle.h"
#include "store/order_form_lock.h"
#include "store/table_rules.h"
#include "sync/communication_settings.h"
#include "temp_store.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// Adds one zevcfg row built from a cleared record, so any field the lambda leaves alone keeps its
// cleared value rather than one from an earlier row; the test fails at once if the add is refused.
void addConfig(Database &db, const std::function<void(ZevCfg &)> &fill)
{
    Table<ZevCfg> t(db);
    t.clear();
    fill(t.rec);
    QCOMPARE(t.add(), NoError);
}

// Stores an order whose number equals its id, so in the assertions an id also stands for the
// order's number; the status goes into situa as a byte.
void addOrder(Database &db, int32_t id, int32_t company, int status)
{
    Table<Vendas> t(db);
    t.clear();
    t.rec.id = id;
    t.rec.id_empresa = company;
    t.rec.numer = id;
    t.rec.situa = uint8_t(status);
    QCOMPARE(t.add(), NoError);
}

// Walks every order in KEYID order and keeps the (id, situa) pairs of one company, so the list
// that comes back follows the key order: orders 1, 2 and 4 of a company come back as 1, 2, 4 and
// can be compared with a literal list.
QList<QPair<int32_t, int>> ordersOf(Database &db, int32_t company)
{
    QList<QPair<int32_t, int>> out;
    Table<Vendas> t(db);
    t.set(Vendas::KEYID);
    while (t.next() == NoError)
        if (t.rec.id_empresa == company)
            out << qMakePair(t.rec.id, int(t.rec.situa));
    return out;
}

} // namespace

class TestCommunicationSettings : public QObject {
    Q_OBJECT
private slots:
    void windowOpensWithTheActiveCompanyElseTheFirstRow()
    {
        TempStore s;
        // With an empty store there is no row at all: the window gets a record for company 0
        // filled with its defaults (port 5432, user "zevplus", point "A", 360 days).
        ZevCfg empty = settingsForWindow(*s, 1, nullptr);
        QCOMPARE(empty.id_empresa, 0);
        QCOMPARE(empty.bd_porta, 5432);
        QCOMPARE(empty.bd_usuario.value(), QString("zevplus"));
        QCOMPARE(empty.bd_senha.value(), defaultDatabasePassword());
        QCOMPARE(empty.ponto_instalacao.value(), QString("A"));
        QCOMPARE(empty.dias_historico, 360);

        addConfig(*s, [](ZevCfg &c) {
            c.id_empresa = 3;
            c.bd_porta = 6000;
            c.bd_usuario = QStringLiteral("rep");
            // A password with ';' and '}' must come back exactly as it was stored.
            c.bd_senha = QStringLiteral("s;e}c");
            c.dias_historico = 30;
        });
        addConfig(*s, [](ZevCfg &c) {
            c.id_empresa = 7;
            c.bd_nome = QStringLiteral("sete");
        });
        QCOMPARE(settingsForWindow(*s, 7, nullptr).bd_nome.value(), QString("sete"));
        // Company 99 has no row, so the window falls back to the first row (company 3, added
        // first) with that row's own values, not the defaults.
        const ZevCfg first = settingsForWindow(*s, 99, nullptr);
        QCOMPARE(first.id_empresa, 3);
        QCOMPARE(first.bd_porta, 6000); // stored settings are not replaced by defaults
        QCOMPARE(first.bd_usuario.value(), QString("rep"));
        QCOMPARE(first.bd_senha.value(), QString("s;e}c"));
        QCOMPARE(first.dias_historico, 30);

        // For a typed company without a row, settingsOfCompany gives that company id with the
        // defaults and an empty database name.
        const ZevCfg typed = settingsOfCompany(*s, 42, nullptr);
        QCOMPARE(typed.id_empresa, 42);
        QVERIFY(typed.bd_nome.isEmpty());
        QCOMPARE(typed.bd_porta, 5432);
        // The defaults are the window's only: nothing was stored.
        QCOMPARE(companyConfig(*s, 7).bd_porta, 0);
    }

    // Total is expected only where the company is blocked and tp_com is "C"; blocked with an empty
    // tp_com, or "C" on a free company, both give Parcial.
    void blockedCompanyStartsWithATotalRun_data()
    {
        QTest::addColumn<int>("blocked");
        QTest::addColumn<QString>("tpCom");
        QTest::addColumn<int>("type");
        QTest::newRow("blocked, total required") << 1 << "C" << int(RunType::Total);
        QTest::newRow("blocked, any run") << 1 << "" << int(RunType::Parcial);
        QTest::newRow("free, total required") << 0 << "C" << int(RunType::Parcial);
    }
    void blockedCompanyStartsWithATotalRun()
    {
        QFETCH(int, blocked);
        QFETCH(QString, tpCom);
        QFETCH(int, type);
        ZevCfg c;
        c.sistema_bloqueado = uint8_t(blocked);
        c.tp_com = tpCom;
        QCOMPARE(int(initialRunType(c)), type);
    }

    void savingCopiesOnlyTheSettings()
    {
        TempStore s;
        ScriptedPresenter p;
        ZevCfg edited = settingsOfCompany(*s, 0, nullptr);
        // Company 0 is refused with a message, and nothing is stored.
        QCOMPARE(saveSettings(*s, edited, &p, nullptr), SaveResult::InvalidCompany);
        QCOMPARE(p.shown.value(0).text, QString("Empresa inválida!"));

        // A new company: its row holds the typed settings and empty run fields.
        p.clear();
        edited = settingsOfCompany(*s, 5, nullptr);
        edited.bd_nome = QStringLiteral("central");
        edited.bd_host = QStringLiteral("10.0.0.1");
        edited.cod_vendedor = 12;
        edited.senha_vendedor = QStringLiteral("123456");
        edited.id_empmatriz = 1;
        edited.supervisor = 1;
        edited.ativa_entrega_imediata = 1;
        edited.id_estlocal = 4;
        edited.zev_hub = 1;
        // dt_ult_com and sistema belong to the run: whatever the window holds, the new row must
        // have 0 and empty there.
        edited.dt_ult_com = 80000; // run fields in the window never reach the row
        edited.sistema = QStringLiteral("xx");
        QCOMPARE(saveSettings(*s, edited, &p, nullptr), SaveResult::Saved);
        QCOMPARE(p.shown.value(0).text, QString("Configurações gravadas com sucesso!"));
        ZevCfg stored = companyConfig(*s, 5);
        QCOMPARE(stored.bd_nome.value(), QString("central"));
        // Port and database password were never typed: the defaults that settingsOfCompany filled
        // in are what gets stored.
        QCOMPARE(stored.bd_porta, 5432);
        QCOMPARE(stored.bd_senha.value(), defaultDatabasePassword());
        QCOMPARE(stored.cod_vendedor, 12);
        QCOMPARE(stored.id_empmatriz, 1);
        QCOMPARE(int(stored.supervisor), 1);
        QCOMPARE(stored.id_estlocal, 4);
        QCOMPARE(int(stored.zev_hub), 1);
        QCOMPARE(stored.dias_historico, 360);
        QCOMPARE(stored.dt_ult_com, 0);
        QVERIFY(stored.sistema.isEmpty());

        // An existing row keeps what the run filled.
        QCOMPARE(s.db->exec("UPDATE zevcfg SET dt_ult_com='2026-12-01', sistema='sig', dias_bloqueio=5, "
                            "permitir_flex=1 WHERE id_empresa=5"),
                 NoError);
        // The second save hits the row that the UPDATE above gave run values; only the window's
        // settings change, and dt_ult_com, sistema, dias_bloqueio and permitir_flex keep what the
        // UPDATE wrote.
        edited.bd_host = QStringLiteral("central.example");
        edited.ativa_entrega_imediata = 0;
        QCOMPARE(saveSettings(*s, edited, &p, nullptr), SaveResult::Saved);
        stored = companyConfig(*s, 5);
        QCOMPARE(stored.bd_host.value(), QString("central.example"));
        QCOMPARE(int(stored.ativa_entrega_imediata), 0);
        QCOMPARE(stored.sistema.value(), QString("sig"));
        QCOMPARE(stored.dias_bloqueio, 5);
        QCOMPARE(int(stored.permitir_flex), 1);
        // Only that the date survived is checked, not how it is held.
        QVERIFY(stored.dt_ult_com != 0);
    }

    void savingWithoutACredentialStoreKeepsThePasswords()
    {
        // No secret service runs here: the row must keep them, or the next
        // run would have no password at all.
        TempStore s;
        ScriptedPresenter p;
        // A Credentials object on the store's folder, with no secret service behind it: both
        // passwords must still read back through settingsOfCompany.
        const Credentials credentials(s.dir.path());
        ZevCfg edited = settingsOfCompany(*s, 2, &credentials);
        edited.bd_senha = QStringLiteral("p'w;d");
        edited.senha_vendedor = QStringLiteral("654321");
        QCOMPARE(saveSettings(*s, edited, &p, &credentials), SaveResult::Saved);
        const ZevCfg back = settingsOfCompany(*s, 2, &credentials);
        QCOMPARE(back.bd_senha.value(), QString("p'w;d"));
        QCOMPARE(back.senha_vendedor.value(), QString("654321"));
    }

    void savingFailureIsTold()
    {
        TempStore s;
        ScriptedPresenter p;
        auto other = s.another();
        // Another connection holds an exclusive transaction and the store's busy timeout is cut to
        // 50 ms, so the save gives up quickly and reports Failed with an "Erro (...)" message.
        QCOMPARE(other->exec("BEGIN EXCLUSIVE"), NoError);
        s.db->setBusyTimeout(std::chrono::milliseconds(50));
        ZevCfg edited = settingsOfCompany(*s, 3, nullptr);
        QCOMPARE(saveSettings(*s, edited, &p, nullptr), SaveResult::Failed);
        QVERIFY2(p.shown.value(0).text.startsWith("Erro ("), qPrintable(p.shown.value(0).text));
        QVERIFY(p.shown.value(0).text.endsWith(") ao grava configurações!"));
        QCOMPARE(p.shown.value(0).caption, QString("Erro"));
        // Ends the other connection's transaction; its result is not checked.
        other->exec("ROLLBACK").ignore();
    }

    void ordersMoveToTheHeadCompanyOnce()
    {
        TempStore s;
        ScriptedPresenter p;
        // Orders 1, 2 and 4 of company 5 in statuses 1, 2 and 3; order 3 belongs to company 6 and
        // must not move.
        addOrder(*s, 1, 5, 1);
        addOrder(*s, 2, 5, 2);
        addOrder(*s, 3, 6, 2);
        addOrder(*s, 4, 5, 3);

        // Answering No returns -1 and moves nothing; the question's default button is No.
        p.answers << Button::No;
        QCOMPARE(transferOrdersToHead(*s, 5, 1, &p), -1);
        QCOMPARE(p.shown.value(0).text, QString("Confirma transferir pedidos da empresa 5 para empresa 1?"));
        QCOMPARE(p.shown.value(0).caption, QString("Confirme"));
        QCOMPARE(p.shown.value(0).defaultButton, Button::No);
        QCOMPARE(ordersOf(*s, 1).size(), 0);

        p.clear();
        p.answers << Button::Yes;
        // Yes moves the three orders of company 5 and returns their count; status 2 becomes 1,
        // while 1 and 3 stay, as the expected list shows.
        QCOMPARE(transferOrdersToHead(*s, 5, 1, &p), 3);
        QCOMPARE(p.shown.last().text, QString("Fim do processamento!"));
        // The released one must be released again before it is sent.
        const QList<QPair<int32_t, int>> moved{{1, 1}, {2, 1}, {4, 3}};
        QCOMPARE(ordersOf(*s, 1), moved);
        QCOMPARE(ordersOf(*s, 5).size(), 0);
        QCOMPARE(ordersOf(*s, 6), (QList<QPair<int32_t, int>>{{3, 2}}));

        p.clear();
        p.answers << Button::Yes;
        // A second transfer finds no orders left under company 5, returns 0 and leaves company 1's
        // orders as they were.
        QCOMPARE(transferOrdersToHead(*s, 5, 1, &p), 0);
        QCOMPARE(ordersOf(*s, 1), moved);
    }

    void runStartsOnlyWhenNothingStandsInTheWay()
    {
        TempStore s;
        ScriptedPresenter p;
        ZevCfg cfg;
        p.answers << Button::No;
        // With default settings only the confirmation stands in the way: No refuses, Yes allows.
        QVERIFY(!mayStartRun(s.dir.path(), cfg, &p));
        QCOMPARE(p.shown.value(0).text, QString("Confirma comunicação?"));
        QCOMPARE(p.shown.value(0).caption, QString("Confirma"));
        p.clear();
        p.answers << Button::Yes;
        QVERIFY(mayStartRun(s.dir.path(), cfg, &p));

        p.clear();
        // Immediate delivery without a stock location refuses the run with one warning and no
        // confirmation question.
        cfg.ativa_entrega_imediata = 1;
        QVERIFY(!mayStartRun(s.dir.path(), cfg, &p));
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].text,
                 QString("Local de estoque não definido nas configurações!|Impossível fazer comunicação!"));
        cfg.id_estlocal = 2;

        p.clear();
        {
            // The open order form is scoped to this block, so it exists only while this check
            // runs.
            OrderFormInProgress form(s.dir.path());
            QVERIFY(!mayStartRun(s.dir.path(), cfg, &p));
        }
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].text, QString("Cadastro de pedidos está aberto!|Impossível fazer comunicação!"));
        QCOMPARE(p.shown[0].caption, QString("Aviso"));
    }
};

// The settings rules are tested without a window, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestCommunicationSettings)
#include "tst_communication_settings.moc"
