// The communication run: connecting and validating the seller, the step
// table and the closing sequence, against the test cluster.
#include "run_fixture.h"

#include "common/picture.h"
#include "common/stddate.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

// TestRun drives whole communication runs through RunSetup against databases on the test cluster,
// then checks what the presenter was shown, what the recorder logged, the stored configuration and
// the rows the run left in the server's log table.
class TestRun : public QObject {
    Q_OBJECT

    QString serverToday() { return central::value("zr_sig", "SELECT to_char(now(), 'DD/MM/YYYY')"); }
    // Opens its own ODBC connection to the named database and returns the matching log
    // descriptions as a sorted list, so a test can compare the exact start, end or error rows one
    // run left.
    QStringList logRows(const QString &db)
    {
        zev::sync::OdbcConnection c;
        c.open(central::settings(db));
        zev::sync::OdbcStatement s(c);
        // The LIKE pattern keeps only descriptions ending with this build's suffix, and ORDER BY 1
        // sorts by that single column, so the list does not depend on insertion order.
        s.execute(
            "SELECT descricao FROM gestao.log WHERE nome_cpd = 'ZEV' AND descricao LIKE '%ZEV+ 2026.187' ORDER BY 1");
        QStringList rows;
        // Reads until fetch reports anything other than a row; column 1 is the only selected
        // column.
        while (s.fetch() == zev::sync::OdbcStatement::Fetch::Row)
            rows << s.text(1);
        return rows;
    }

private slots:
    // REQUIRE_CENTRAL comes before anything else, and the two databases created here, one per
    // flavour, are the ones later tests open by name.
    void initTestCase()
    {
        REQUIRE_CENTRAL();
        QVERIFY(central::createDatabase("zr_sig", "sig"));
        QVERIFY(central::createDatabase("zr_orvane", "orvane"));
    }

    // The configuration starts blocked and the server holds a flex balance; a completed Parcial
    // run must clear the block, bring the balance and record the server's date.
    void aCompletedRunRecordsTheDate()
    {
        RunSetup s("zr_sig");
        s.setConfig([](ZevCfg &c) {
            c.sistema_bloqueado = 1;
            c.permitir_flex = 1;
        });
        // Replaces every flex row with one for the seller of code 12 in company 1, so the 123.45
        // checked below can only come from this row.
        QVERIFY(central::exec("zr_sig", "DELETE FROM gestao.flex; INSERT INTO gestao.flex (id_empresa, id_vendedor, "
                                        "saldo_flex) SELECT 1, id_vendedor, 123.45 FROM gestao.vendedor "
                                        "WHERE id_empresa = 1 AND codigo = 12"));
        QVERIFY(s.run(RunType::Parcial));
        // The database was created with the "sig" flavour, and the run must have recognised it.
        QCOMPARE(s.lastFlavour, QString("sig"));
        QCOMPARE(s.recorder.logs.first(), QString("Conectando Servidor..."));
        QVERIFY(s.recorder.logs.contains("Validando Vendedor/Representante..."));
        // The date is read from the server with to_char(now()), not from the local clock, so the
        // check holds when the two differ.
        QVERIFY(s.recorder.logs.contains("Data no servidor " + serverToday() + "..."));
        QVERIFY(s.recorder.logs.contains("Verificando Versão ZEV Liberada no Servidor..."));
        // mid(size - 2) takes the last two log lines: disconnecting, then the end of the
        // communication.
        QCOMPARE(s.recorder.logs.mid(s.recorder.logs.size() - 2),
                 QStringList({"Desconectando do Servidor...", "Comunicação Finalizada..."}));
        QCOMPARE(s.messages().last(), QString("Aviso: Comunicação concluida com sucesso!"));
        const ZevCfg c = s.config();
        // The recorded date, formatted with "d06", must equal the server's DD/MM/YYYY text.
        QCOMPARE(formatDate(c.dt_ult_com, u"d06"), serverToday());
        QCOMPARE(c.sistema_bloqueado, uint8_t(0));
        // Compared as text, so the balance must come back as exactly 123.45.
        QCOMPARE(c.saldo_flex.toString(), std::string("123.45"));
        // Exactly two rows: a start row and a success row, both naming Parcial and 0 orders.
        QCOMPARE(logRows("zr_sig"),
                 QStringList({"Inicio - Parcial/ZEV+ 2026.187", "Sucesso - Parcial/0 Pedido(s)/ZEV+ 2026.187"}));
    }

    // Before a run changes the store a copy of it is kept: before every
    // Total, before the other runs once a day.
    void aCopyOfTheStoreIsKeptBeforeTheRunChangesIt()
    {
        RunSetup s("zr_sig");
        const QDir copies(s.store.dir.filePath("copias-automaticas"));
        QVERIFY(s.run(RunType::Parcial));
        QVERIFY(s.recorder.logs.contains("Guardando uma cópia automática do banco de dados"));
        // After the connection is checked, before the first step that writes.
        QVERIFY(s.recorder.logs.indexOf("Guardando uma cópia automática do banco de dados")
                > s.recorder.logs.indexOf("Verificando Versão ZEV Liberada no Servidor..."));
        // Exactly one automatic copy must exist after the first Parcial.
        QStringList made = copies.entryList({"zevplus-*-comunicacao*.zevbak"}, QDir::Files);
        QCOMPARE(made.size(), 1);
        // Masking the permissions with ReadOther and ReadGroup must leave nothing: the copy is not
        // readable by group or others.
        QCOMPARE(QFileInfo(copies.filePath(made[0])).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // Cleared so the checks that follow see only the second Parcial's lines.
        s.recorder.logs.clear();
        QVERIFY(s.run(RunType::Parcial));
        // A second Parcial on the same day keeps no new copy.
        QVERIFY(!s.recorder.logs.contains("Guardando uma cópia automática do banco de dados"));
        QVERIFY(s.run(RunType::Total));
        // The Total keeps one more copy despite the earlier Parcial, so the count goes from 1 to
        // 2.
        QCOMPARE(copies.entryList({"zevplus-*-comunicacao*.zevbak"}, QDir::Files).size(), 2);
    }

    // One run per data folder at a time: a second one is refused before it
    // connects, and runs once the first is over.
    void oneRunPerDataFolder()
    {
        RunSetup s("zr_sig");
        // Holding the lock file a run takes in this data folder makes the run see another one
        // under way.
        QLockFile first(s.store.dir.filePath("zevplus.db.comunicacao")); // a run under way
        // tryLock(0) returns at once; it must succeed, since nothing holds the file yet.
        QVERIFY(first.tryLock(0));
        QVERIFY(!s.run(RunType::Parcial));
        QCOMPARE(s.messages(), QStringList({"Aviso: Já existe uma comunicação em andamento nesta pasta de dados!|"
                                            "Aguarde que ela termine e tente de novo."}));
        // Refused before connecting: no log line at all, and no date recorded.
        QVERIFY(s.recorder.logs.isEmpty());
        QCOMPARE(s.config().dt_ult_com, 0);
        first.unlock();
        // Clears the refusal message so the run after unlocking is judged alone.
        s.presenter.clear();
        QVERIFY(s.run(RunType::Parcial));
    }

    // A new installation communicates from the company selection before
    // any company is chosen: the run works for the company of its settings.
    void aRunBeforeAnyCompanyIsChosen()
    {
        RunSetup s("zr_sig");
        // Built directly with company 0 instead of through s.run, so the run has to take its
        // company from the settings.
        CommunicationRun r(*s.store, 0, &s.presenter, &s.recorder);
        r.cfg = s.config();
        r.type = RunType::Parcial;
        QVERIFY2(r.run(), qPrintable(s.messages().join('\n')));
        // Afterwards there is one zevcfg row, a recorded date, the "sig" system and company 1 in
        // the store.
        QCOMPARE(s.count("SELECT count(*) FROM zevcfg"), 1);
        QVERIFY(s.config().dt_ult_com != 0);
        QCOMPARE(s.config().sistema.value(), QString("sig"));
        QCOMPARE(s.count("SELECT count(*) FROM empresa WHERE id_empresa = 1"), 1);
    }

    // One row per required setting; each blanks a single field and names the warning expected.
    void settingsAreCheckedFirst_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("database") << "bd_nome"
                                  << "Aviso: Sem nome do BD!";
        QTest::newRow("host") << "bd_host"
                              << "Aviso: Sem Host do BD!";
        QTest::newRow("port") << "bd_porta"
                              << "Aviso: Sem Porta de Comunicação do BD!";
        QTest::newRow("user") << "bd_usuario"
                              << "Aviso: Sem Usuário do BD!";
        QTest::newRow("password") << "bd_senha"
                                  << "Aviso: Sem Senha do BD!";
        QTest::newRow("seller") << "cod_vendedor"
                                << "Aviso: Código vendedor/representante inválido!";
    }
    void settingsAreCheckedFirst()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        RunSetup s("zr_sig");
        s.setConfig(
            [&](ZevCfg &c) { setFieldText(ZevCfg::def(), &c, ZevCfg::def().fieldIndex(field.toLatin1()), ""); });
        QVERIFY(!s.run(RunType::Parcial));
        QCOMPARE(s.messages(), QStringList({message}));
        // Only the connect and disconnect lines: the settings are checked before any work on the
        // server.
        QCOMPARE(s.recorder.logs, QStringList({"Conectando Servidor...", "Desconectando do Servidor..."}));
        // A day of 0 means no communication date was recorded.
        QCOMPARE(s.config().dt_ult_com.day(), 0);
    }

    void wrongDatabasePassword()
    {
        RunSetup s("zr_sig");
        // Only the database password is wrong; the seller's settings are untouched.
        s.setConfig([](ZevCfg &c) { c.bd_senha = QString("errada"); });
        QVERIFY(!s.run(RunType::Total));
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages()[0].startsWith("Erro: ERRO CONEXÃO BANCO DE DADOS.|"), qPrintable(s.messages()[0]));
        // The error text must not echo the password given.
        QVERIFY(!s.messages()[0].contains("errada"));
    }

    // Each row changes seller 12 on the server so that exactly one seller check fails.
    void sellerChecks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown seller")
            << "UPDATE gestao.vendedor SET codigo = 9912 WHERE codigo = 12"
            << "Aviso: Empresa e/ou Vendedor/Representante não cadastrados no BD informado!";
        QTest::newRow("other password") << "UPDATE gestao.vendedor SET senha = '654321' WHERE codigo = 12"
                                        << "Aviso: Senha inválida!";
        QTest::newRow("not authorised") << "UPDATE gestao.vendedor SET exp_zev = 0 WHERE codigo = 12"
                                        << "Aviso: Vendedor/Representante não autorizado para usar o ZEV!";
        QTest::newRow("inactive") << "UPDATE gestao.vendedor SET ativo = 0 WHERE codigo = 12"
                                  << "Aviso: Vendedor/Representante inativo!";
    }
    void sellerChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        // The change is made in zr_seller, so zr_sig stays as other tests expect it.
        QVERIFY(central::createDatabase("zr_seller", "sig"));
        QVERIFY(central::exec("zr_seller", change));
        RunSetup s("zr_seller");
        QVERIFY(!s.run(RunType::Parcial));
        QCOMPARE(s.messages(), QStringList({message}));
        // Connected: the run's error row is written.
        QCOMPARE(logRows("zr_seller"), QStringList({"Erro - /0 Pedido(s)/ZEV+ 2026.187"}));
    }

    void aThirdSchemaIsRefused()
    {
        QVERIFY(central::createDatabase("zr_outro", "sig"));
        // Moving sig.pedidos into a new schema "outro" makes the run find an unknown system, which
        // it names in its warning.
        QVERIFY(central::exec("zr_outro", "CREATE SCHEMA outro; ALTER TABLE sig.pedidos SET SCHEMA outro"));
        RunSetup s("zr_outro");
        QVERIFY(!s.run(RunType::Parcial));
        QCOMPARE(s.messages(), QStringList({"Aviso: Sistema \"outro\" desconhecido!"}));
        // Here the error row does carry "Parcial", unlike the seller checks.
        QCOMPARE(logRows("zr_outro"), QStringList({"Erro - Parcial/0 Pedido(s)/ZEV+ 2026.187"}));
    }

    // A released value of 0 never blocks; 150 and 187 pass, 188 blocks the run.
    void releasedVersionGate_data()
    {
        QTest::addColumn<QString>("released");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("0 never blocks") << "0" << false;
        QTest::newRow("an older release") << "150" << false;
        QTest::newRow("this release") << "187" << false;
        QTest::newRow("a newer release") << "188" << true;
    }
    void releasedVersionGate()
    {
        QFETCH(QString, released);
        QFETCH(bool, blocked);
        QVERIFY(central::createDatabase("zr_versao", "sig"));
        // Replaces company 1's released-version row with the row's value, concatenated into the
        // SQL as text.
        QVERIFY(central::exec("zr_versao", "DELETE FROM gestao.zevconfig WHERE nome = 'Versão ZEV Liberada';"
                                           "INSERT INTO gestao.zevconfig (id_empresa, chave, nome, valor) VALUES (1, "
                                           "'Configuração', 'Versão ZEV Liberada', '"
                                               + released + "')"));
        RunSetup s("zr_versao");
        // The queued No declines opening the download page that the blocked run asks about.
        s.presenter.answers << Button::No;
        // The run succeeds exactly when the version does not block it.
        QCOMPARE(s.run(RunType::Parcial), !blocked);
        if (blocked) {
            QVERIFY(s.recorder.logs.contains("Comunicação Bloqueada! Atualizar ZEV para versão 188 ou superior..."));
            QCOMPARE(s.messages().first(),
                     QString("Aviso/Confirma: Comunicação Bloqueada! Atualizar ZEV para versão 188 ou "
                             "superior!|Deseja abrir página WEB para baixar atualização do ZEV agora?"));
        } else if (released != "0") {
            QVERIFY(
                s.recorder.logs.contains("Comunicação Liberada. Versão Liberada ZEV " + released + " ou Superior..."));
        }
    }

    // Whether a run "counts" depends on the run type and on the server's communication rule, empty
    // or "C".
    void whichRunsCount_data()
    {
        QTest::addColumn<QString>("tpCom");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("counts");
        QTest::newRow("any run counts: Parcial") << "" << int(RunType::Parcial) << true;
        QTest::newRow("orders only never counts") << "" << int(RunType::SomentePedidos) << false;
        QTest::newRow("C: Parcial does not count") << "C" << int(RunType::Parcial) << false;
        QTest::newRow("C: Total counts") << "C" << int(RunType::Total) << true;
    }
    void whichRunsCount()
    {
        QFETCH(QString, tpCom);
        QFETCH(int, type);
        QFETCH(bool, counts);
        // The configuration step brings the communication rule from the server.
        QVERIFY(central::exec("zr_orvane", "UPDATE gestao.zevconfig SET valor = " + sqlTexto(tpCom)
                                               + " WHERE id_empresa = 1 "
                                                 "AND chave = 'Configuração' AND nome = 'Tipo Comunicação'"));
        RunSetup s("zr_orvane");
        // The local rule matches the server's, and the block is set so that a counting run shows
        // by clearing it.
        s.setConfig([&](ZevCfg &c) {
            c.tp_com = tpCom;
            c.sistema_bloqueado = 1;
        });
        QVERIFY(s.run(RunType(type)));
        QCOMPARE(s.lastFlavour, QString("orvane"));
        // A counting run clears the block and records a date; any other leaves the block at 1 and
        // the day at 0.
        QCOMPARE(s.config().sistema_bloqueado, uint8_t(counts ? 0 : 1));
        QCOMPARE(s.config().dt_ult_com.day() != 0, counts);
    }
};

// QTEST_GUILESS_MAIN builds main on a QCoreApplication, so the runs need no display.
QTEST_GUILESS_MAIN(TestRun)
#include "tst_run.moc"
