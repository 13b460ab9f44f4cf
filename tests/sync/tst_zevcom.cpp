// The headless communication tool against the test cluster: what it prints,
// what it refuses and its exit codes.
#include "hub_fixture.h"
#include "store/order_form_lock.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using namespace zev;
using namespace zev::store;

namespace {

// Result of one zevcom run: the exit code, or -1 when the process did not end normally or did not
// end in time, and everything it printed.
struct Outcome {
    int code = -1;
    QString output;
};

// Runs `program` with `args` and feeds `input` to its standard input. A non-empty `configHome`
// replaces XDG_CONFIG_HOME for that run only, so the user settings are looked for under a
// temporary folder. `program` is ZEVCOM_PATH by default; the hub tests pass a copy instead, so
// that the copy's folder can hold its own zev.cfg.
Outcome zevcom(const QStringList &args, const QByteArray &input = {}, const QString &configHome = {},
               const QString &program = QStringLiteral(ZEVCOM_PATH))
{
    QProcess p;
    // Standard output and standard error are merged, so a check finds a message whichever channel
    // printed it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!configHome.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    p.write(input);
    // Closing the write channel gives the tool end of file on standard input. A run that reads
    // settings from standard input stops reading there instead of waiting for more.
    p.closeWriteChannel();
    // The limit is 240000 ms, four minutes. When it is reached, the result is a default Outcome:
    // code -1 and empty output.
    if (!p.waitForFinished(240000))
        return {};
    // A crash counts as -1 rather than as its exit code, so a crashed run can never pass a check
    // for code 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

} // namespace

class TestZevcom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        REQUIRE_CENTRAL();
        // Creates the central database "zc_sig" once for the whole class; each RunSetup("zc_sig")
        // below connects to it.
        QVERIFY(central::createDatabase("zc_sig", "sig"));
    }

    void aCompletedRunPrintsItsLog()
    {
        RunSetup s("zc_sig");
        // A full ("total") run against the local store of a RunSetup. The checks then cover the
        // printed log, the saved date of last communication and the central log row.
        const Outcome o = zevcom({"--dados", s.store.dir.path(), "--tipo", "total"});
        QVERIFY2(o.code == 0, qPrintable(o.output));
        // Each log line is a time stamp HH:MM:SS and two spaces before the message.
        // MultilineOption makes ^ and $ match at each line, not only at the ends of the whole
        // output.
        QVERIFY(o.output.contains(
            QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  Conectando Servidor...$", QRegularExpression::MultilineOption)));
        QVERIFY(o.output.contains("[Confirma] Confirma comunicação?"));
        QVERIFY(o.output.contains("Comunicação Finalizada..."));
        QVERIFY(o.output.contains("[Aviso] Comunicação concluida com sucesso!"));
        // The central password comes from the same access data the run connected with, so its
        // absence shows the tool keeps it out of what it prints.
        QVERIFY(!o.output.contains(central::access().password)); // never printed
        QVERIFY(s.config().dt_ult_com != 0);
        // The newest "Sucesso…" row, taken by highest id_log, is the one this run wrote.
        QCOMPARE(central::value("zc_sig", "SELECT descricao FROM gestao.log WHERE descricao LIKE 'Sucesso%' "
                                          "ORDER BY id_log DESC LIMIT 1"),
                 QString("Sucesso - Completa/0 Pedido(s)/ZEV+ 2026.187"));
    }

    // A FIFO (or a device) where the user's zev.ini belongs is refused at
    // once, with a word, and the run goes on with the defaults.
    void aFifoAsTheUsersSettingsIsRefused()
    {
        RunSetup s("zc_sig");
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath("zevplus")));
        // A FIFO at the exact path zevplus/zev.ini under the temporary config home. No process
        // ever opens it for writing, so a tool that tried to read it would block until the
        // four-minute limit and end with code -1, not 0.
        QCOMPARE(::mkfifo(QFile::encodeName(home.filePath("zevplus/zev.ini")).constData(), 0600), 0);
        const Outcome o = zevcom({"--dados", s.store.dir.path(), "--tipo", "pedidos"}, {}, home.path());
        QVERIFY2(o.code == 0, qPrintable(o.output));
        QVERIFY2(o.output.contains("zevcom: aviso: O arquivo de configuração " + home.filePath("zevplus/zev.ini")
                                   + " não é um arquivo comum"),
                 qPrintable(o.output));
    }

    // Settings come from standard input with --configurar. An unknown key is refused with code 2;
    // a valid set is saved, and keys left out keep their defaults; a plain run then uses the saved
    // settings.
    void settingsFromStandardInputThenARun()
    {
        TempStore store;
        const auto &a = central::access();
        const QStringList base{"--dados", store.dir.path()};
        Outcome o = zevcom(base + QStringList{"--empresa", "1", "--configurar"}, "bd_cor=azul\n");
        QCOMPARE(o.code, 2);
        // "bd_cor" is no known setting, and the refusal names it.
        QVERIFY2(o.output.contains("configuração inválida: bd_cor"), qPrintable(o.output));

        // A line starting with "#" is a comment. The database credentials are the test cluster's
        // own.
        const QByteArray settings = "# demonstração\nbd_nome=zc_sig\nbd_host=" + a.host.toUtf8() + "\nbd_porta="
                                    + QByteArray::number(a.port) + "\nbd_usuario=" + a.user.toUtf8() + "\nbd_senha="
                                    + a.password.toUtf8() + "\ncod_vendedor=12\nsenha_vendedor=123456\n";
        o = zevcom(base + QStringList{"--empresa", "1", "--configurar"}, settings);
        QVERIFY2(o.code == 0, qPrintable(o.output));
        QVERIFY(o.output.contains("Configurações gravadas com sucesso!"));
        const ZevCfg c = companyConfig(*store, 1);
        QCOMPARE(c.bd_nome.value(), QString("zc_sig"));
        // dias_historico was not sent, yet it reads 360, the value a company gets when the key is
        // absent.
        QCOMPARE(c.dias_historico, 360);

        // No --empresa here, yet company 1's date of last communication is set: the run fell back
        // to company 1.
        o = zevcom(base);
        QVERIFY2(o.code == 0, qPrintable(o.output));
        QVERIFY(companyConfig(*store, 1).dt_ult_com != 0);
    }

    // A setting that does not fit its field is refused by its name and
    // nothing is saved.
    void settingsThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("printed");
        // Twenty characters, one more than the 19 the message states as the limit.
        QTest::newRow("a password longer than its field")
            << QByteArray("bd_senha=") + QByteArray(20, 'x')
            << "configuração inválida: bd_senha (no máximo 19 caracteres)";
        QTest::newRow("a negative port") << QByteArray("bd_porta=-5") << "configuração inválida: bd_porta";
        QTest::newRow("a port too large") << QByteArray("bd_porta=70000") << "configuração inválida: bd_porta";
        QTest::newRow("supervisor beyond a check box")
            << QByteArray("supervisor=300") << "configuração inválida: supervisor";
        // 2147483647 is the largest 32-bit int; that many days of history reach past any
        // representable date.
        QTest::newRow("history beyond any date")
            << QByteArray("dias_historico=2147483647") << "configuração inválida: dias_historico";
        QTest::newRow("a number that is no number")
            << QByteArray("cod_vendedor=doze") << "configuração inválida: cod_vendedor";
    }
    // Each row first saves bd_nome=antes, then sends bd_nome=depois together with the bad line.
    // bd_nome still reading "antes" shows the whole input was refused, not applied up to the bad
    // line. The other fields still hold their defaults (port 5432, supervisor 0, 360 days).
    void settingsThatDoNotFitAreRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, printed);
        TempStore store;
        const QStringList args{"--dados", store.dir.path(), "--empresa", "1", "--configurar"};
        QCOMPARE(zevcom(args, "bd_nome=antes\n").code, 0);
        const Outcome o = zevcom(args, "bd_nome=depois\n" + line + "\n");
        QVERIFY2(o.code == 2, qPrintable(o.output));
        QVERIFY2(o.output.contains(printed), qPrintable(o.output));
        const ZevCfg c = companyConfig(*store, 1);
        QCOMPARE(c.bd_nome.value(), QString("antes"));
        QCOMPARE(c.bd_porta, 5432);
        QCOMPARE(int(c.supervisor), 0);
        QCOMPARE(c.dias_historico, 360);
    }

    // A store that cannot be used says why: locked by another program, or
    // made read-only (and then left as it is).
    void aStoreThatCannotBeUsed()
    {
        TempStore store;
        // This first --configurar run creates the store and company 1's settings, so the runs
        // below fail only for the reason each sets up.
        QCOMPARE(zevcom({"--dados", store.dir.path(), "--empresa", "1", "--configurar"}, "bd_nome=x\n").code, 0);
        auto other = store.another();
        // A second handle on the same store begins a write transaction, with a 1-second wait, and
        // holds it while zevcom runs.
        QCOMPARE(other->begin(std::chrono::seconds(1)), NoError); // another program writing
        Outcome o = zevcom({"--dados", store.dir.path()});
        QVERIFY2(o.code == 2 && o.output.contains("em uso por outro programa"), qPrintable(o.output));
        other->rollback();
        // Both this handle and the fixture's own database are released before the permissions
        // change, so the file is no longer held open by this process.
        other.reset();
        store.db.reset();
        const QString path = store.dir.filePath("zevplus.db");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        o = zevcom({"--dados", store.dir.path()});
        QVERIFY2(o.code == 2 && o.output.contains("protegido contra gravação"), qPrintable(o.output));
        // After the refused run, the file is still without write permission: the tool left it as
        // it found it.
        QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));

        // A damaged one says so and what to run.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' overwrite the database file, so it no longer opens as a database.
        damaged.write(QByteArray(8192, 'x'));
        damaged.close();
        o = zevcom({"--dados", store.dir.path()});
        QVERIFY2(o.code == 2 && o.output.contains("danificado") && o.output.contains("zevbd auto"),
                 qPrintable(o.output));
    }

    // `setup` picks the fault to prepare: "senha" gives a wrong seller password, "pedido" an open
    // order form, and an empty value nothing. Runs stopped with a warning end with code 1; refused
    // command lines end with 2.
    void stoppedAndRefusedRuns_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("printed");
        QTest::newRow("wrong seller password") << "senha" << QStringList() << 1 << "[Aviso] Senha inválida!";
        QTest::newRow("order form open") << "pedido" << QStringList() << 1
                                         << "[Aviso] Cadastro de pedidos está aberto! / Impossível fazer comunicação!";
        QTest::newRow("unknown type") << "" << QStringList({"--tipo", "tudo"}) << 2 << "--tipo deve ser";
        QTest::newRow("company not configured")
            << "" << QStringList({"--empresa", "77"}) << 2 << "a empresa 77 não está configurada";
        QTest::newRow("a path as folder name") << "" << QStringList({"--pasta", "../etc"}) << 2 << "--pasta é o nome";
        // "pastagrande" has 11 characters, three over the limit of 8. "../etc" above is refused
        // because it is a path, not a name.
        QTest::newRow("a folder name over 8 characters")
            << "" << QStringList({"--pasta", "pastagrande"}) << 2 << "--pasta é o nome";
        QTest::newRow("an unknown option") << "" << QStringList({"--sem-tal"}) << 2 << "opção desconhecida";
        QTest::newRow("a stray argument")
            << "" << QStringList({"pedidos"}) << 2 << "zevcom: argumento inesperado: \"pedidos\"";
        QTest::newRow("an option without its value")
            << "" << QStringList({"--pasta", "dados", "--empresa"}) << 2 << "opção sem valor";
    }
    void stoppedAndRefusedRuns()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, printed);
        RunSetup s("zc_sig");
        if (setup == "senha")
            s.setConfig([](ZevCfg &c) { c.senha_vendedor = QStringLiteral("000000"); });
        // While `form` holds an OrderFormInProgress on the store's folder, zevcom finds the order
        // form open. Resetting it right after the run releases it before the checks.
        std::optional<OrderFormInProgress> form; // this test program plays the one with the order form
        if (setup == "pedido")
            form.emplace(s.store.dir.path());
        // Rows that give --pasta get no --dados, so the folder name is judged on its own.
        if (!args.contains("--pasta"))
            args << "--dados" << s.store.dir.path();
        const Outcome o = zevcom(args);
        form.reset();
        QVERIFY2(o.code == code, qPrintable(o.output));
        QVERIFY2(o.output.contains(printed), qPrintable(o.output));
        // In every row the date of last communication stays 0, so no communication was recorded.
        QCOMPARE(s.config().dt_ult_com, 0);
    }

    // A hub runs its integration without the window: its settings from
    // standard input into zev.cfg (the password never there), then the
    // chain, with the orders imported.
    void theHubIntegrationRunsWithoutTheWindow()
    {
        QVERIFY(central::createDatabase("zc_hub", "orvane"));
        // One central order, number 701 of company 7 for customer 500, with an empty num_ped_zev
        // and one item. It is the order the hub run must import.
        QVERIFY(central::exec("zc_hub", "INSERT INTO orvane.pedidos (id_pedido, id_empresa, numero, situa, data, "
                                        "clien, num_ped_zev) VALUES (970101, 7, 701, 2, '2026-12-01', 500, '');"
                                        "INSERT INTO orvane.peditens (id_pedido, ordem, produ, qtd, pruni, total) "
                                        "VALUES (970101, 1, 10, 2, 5, 10);"));
        // zev.cfg is the program folder's: a copy of the program of its own.
        QTemporaryDir pgms;
        const QString program = pgms.filePath("zevcom");
        // The copy lives in a temporary folder, so the zev.cfg it reads and writes sits beside it,
        // not beside the built program.
        QVERIFY(QFile::copy(QStringLiteral(ZEVCOM_PATH), program));
        const QString cfg = pgms.filePath("zev.cfg");
        const central::Access &a = central::access();
        const QByteArray settings = "nome=zc_hub\nhost=" + a.host.toUtf8() + "\nporta=" + QByteArray::number(a.port)
                                    + "\nusuario=" + a.user.toUtf8() + "\nsenha=" + a.password.toUtf8()
                                    + "\nempresa=7\npasta_tps=/tmp\n";

        // Thirty-one characters, one over the 30 the message states. The refusal must leave no
        // zev.cfg behind.
        Outcome o = zevcom({"--integracao", "--configurar"}, "nome=" + QByteArray(31, 'x') + "\n", {}, program);
        QCOMPARE(o.code, 2);
        QVERIFY2(o.output.contains("configuração inválida: nome (até 30 caracteres)"), qPrintable(o.output));
        QVERIFY(!QFile::exists(cfg)); // nothing saved

        o = zevcom({"--integracao", "--configurar"}, settings, {}, program);
        QVERIFY2(o.code == 0, qPrintable(o.output));
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains("[BD Orvane]") && text.contains("Nome=zc_hub") && text.contains("Empresa=7"),
                 qPrintable(text));
        // The saved file has neither a "Senha" key nor the password's value anywhere in it.
        QVERIFY(!text.contains("Senha"));
        QVERIFY(!text.contains(a.password));
        // Without a credential store here, the password's own file, its
        // owner's only.
        const QString secret = cfg + ".senha-orvane";
        // The password file exists only when no credential store took the password. When it does
        // exist, it must not be readable by group or others.
        if (QFile::exists(secret))
            QCOMPARE(QFile::permissions(secret) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());

        RunSetup s("zc_hub");
        Table<Clientes> cli(*s.store);
        // A local customer with the same id as the central order's customer, 500.
        cli.rec.id = 500;
        QVERIFY(cli.add());
        o = zevcom({"--dados", s.store.dir.path(), "--integracao"}, {}, {}, program);
        // This store's settings do not mark it as a hub yet, so --integracao is refused with code
        // 2.
        QCOMPARE(o.code, 2); // not a hub
        QVERIFY2(o.output.contains("não é um hub"), qPrintable(o.output));

        // Once zev_hub is set, the same run imports order 701. That leaves one local order and
        // marks the central order with the local identity "ZEV#1".
        s.setConfig([](ZevCfg &c) { c.zev_hub = 1; });
        o = zevcom({"--dados", s.store.dir.path(), "--integracao"}, {}, {}, program);
        QVERIFY2(o.code == 0, qPrintable(o.output));
        QVERIFY(o.output.contains("Importando Pedido # 701..."));
        QVERIFY(o.output.contains("[Aviso] Fim de atualização!"));
        QVERIFY(!o.output.contains(a.password));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 1);
        QCOMPARE(central::value("zc_hub", "SELECT num_ped_zev FROM orvane.pedidos WHERE id_pedido=970101"),
                 QStringLiteral("ZEV#1"));
    }

    // zevcom --integracao killed in the middle of a step and run again: every
    // order is imported once, every record published once.
    void theHubKilledAtEachStepLosesNothing_data()
    {
        QTest::addColumn<QString>("line");
        // Each row names a line of output; the first run is killed as soon as that line appears.
        QTest::newRow("publishing price lists") << "Atualizando Pauta de Preços...";
        QTest::newRow("publishing customers") << "Atualizando Clientes...";
        QTest::newRow("importing an order") << "Importando Pedido # 502...";
    }
    void theHubKilledAtEachStepLosesNothing()
    {
        QFETCH(QString, line);
        // HubSetup prepares the central database "zc_hub_morte" and a local store; `ok` tells
        // whether that succeeded.
        HubSetup s("zc_hub_morte");
        QVERIFY(s.ok);
        QTemporaryDir pgms;
        const QString program = pgms.filePath("zevcom");
        QVERIFY(QFile::copy(QStringLiteral(ZEVCOM_PATH), program));
        // The hub settings are written straight into zev.cfg beside the copy, instead of through
        // --configurar.
        QVERIFY(hub::saveHubSettings(ProfileFile(pgms.filePath("zev.cfg")), s.settings()));

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {"--dados", s.store.dir.path(), "--integracao"});
        QByteArray out;
        // Reads until the line appears or 60 seconds pass with no new output; the next check fails
        // if the line never came.
        while (!out.contains(line.toUtf8()) && p.waitForReadyRead(60000))
            out += p.readAll();
        QVERIFY2(out.contains(line.toUtf8()), out.constData());
        // The process is killed outright while it is in the step that printed the line.
        p.kill();
        QVERIFY(p.waitForFinished(60000));

        // The second, complete run must leave exact counts. Two orders and three items locally,
        // the identities "ZEV#1,ZEV#2" in id order, two order log rows, one price list 33, and
        // both customers 500 and 900777 on the server. A step repeated after the kill would raise
        // one of these counts.
        const Outcome o = zevcom({"--dados", s.store.dir.path(), "--integracao"}, {}, {}, program);
        QVERIFY2(o.code == 0, qPrintable(o.output));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 2);
        QCOMPARE(s.count("SELECT count(*) FROM vendas_i"), 3);
        QCOMPARE(s.centralValue("SELECT string_agg(num_ped_zev, ',' ORDER BY id_pedido) FROM orvane.pedidos WHERE "
                                "id_pedido IN (970001, 970002)"),
                 QStringLiteral("ZEV#1,ZEV#2"));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.log WHERE tabela='pedido' AND id >= 970000"),
                 QStringLiteral("2"));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.pauta WHERE codigo=33"), QStringLiteral("1"));
        QCOMPARE(s.centralValue("SELECT count(*) FROM orvane.clientes WHERE id_cliente IN (500, 900777)"),
                 QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestZevcom)
#include "tst_zevcom.moc"
