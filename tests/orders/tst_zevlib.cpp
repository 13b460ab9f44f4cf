/*
 * Checks the command-line tool at ZEVLIB_PATH that issues release codes. `run` starts the tool
 * with the given arguments and returns its exit code, with its standard output and error joined
 * into one text. The first test writes a configuration file in the shared temporary folder and
 * checks that the issued code passes releaseCodeFits for the exact order, customer and total. The
 * data-driven test reuses that file for rows that give no --cfg. It expects exit code 1 for
 * configuration problems and 2 for bad arguments, each with a fragment of the message.
 */
#include "orders/release_code.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The tool the commercial department runs issues the codes the order form accepts.
class TestZevlib : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Both streams go into one text, so a message is found wherever the tool prints it; the wait
    // is bounded at 30 seconds.
    int run(const QStringList &args, QString *out)
    {
        QProcess p;
        p.start(ZEVLIB_PATH, args);
        p.waitForFinished(30000);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
        return p.exitCode();
    }

private slots:
    void issuesTheCodeTheOrderAccepts()
    {
        const QString cfg = dir.path() + "/zev.cfg";
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file gives a key only for company 1, which the company-2 row of the refusal test
        // relies on.
        f.write(QString("[Zev]\nPasta=dados\n\n[Liberação]\nChave1=segredo da empresa 1\n").toUtf8());
        f.close();
        QString out;
        QCOMPARE(run({"--empresa", "1", "--pedido", "1234", "--cliente", "77", "--total", "1234.56", "--flag", "01",
                      "--cfg", cfg},
                     &out),
                 0);
        // Eight characters, the last two being the flag: with --flag 01 the output ends in "01".
        QCOMPARE(out.size(), 8);
        QVERIFY(out.endsWith("01"));
        const qint64 code = out.toLongLong();
        const QByteArray key = zev::orders::releaseKey(cfg, 1);
        // The code fits the order it was issued for and stops fitting when the total drops by one
        // cent.
        QVERIFY(zev::orders::releaseCodeFits(key, code, 1234, 77, 1234.56));
        QVERIFY(!zev::orders::releaseCodeFits(key, code, 1234, 77, 1234.55));

        QString comma;
        QCOMPARE(run({"--empresa", "1", "--pedido", "1234", "--cliente", "77", "--total", "1234,56", "--flag", "1",
                      "--cfg", cfg},
                     &comma),
                 0);
        // A comma decimal and a flag without a leading zero give the same code, since 1234,56
        // reads as 1234.56 and 1 as 01.
        QCOMPARE(comma, out);
    }

    void refusesWhatItCannotIssue_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("company without a key")
            << QStringList{"--empresa", "2", "--pedido", "1", "--cliente", "1", "--total", "10", "--flag", "00"} << 1
            << "não tem chave de liberação";
        QTest::newRow("configuration file missing")
            << QStringList{"--empresa", "1",  "--pedido", "1",  "--cliente", "1",
                           "--total",   "10", "--flag",   "00", "--cfg",     dir.path() + "/falta.cfg"}
            << 1 << "o arquivo de configuração " + dir.path() + "/falta.cfg não existe.";
        // The flag fills the code's last two digits, so 100 cannot fit and is refused as an
        // argument error.
        QTest::newRow("flag out of range")
            << QStringList{"--empresa", "1", "--pedido", "1", "--cliente", "1", "--total", "10", "--flag", "100"} << 2
            << "--flag";
        QTest::newRow("total missing") << QStringList{"--empresa", "1", "--pedido", "1",
                                                      "--cliente", "1", "--flag",   "00"}
                                       << 2 << "--total";
        QTest::newRow("negative total") << QStringList{"--empresa", "1",       "--pedido", "1",      "--cliente",
                                                       "1",         "--total", "-1",       "--flag", "00"}
                                        << 2 << "fora do limite";
        QTest::newRow("total beyond an order's")
            << QStringList{"--empresa", "1", "--pedido", "1", "--cliente", "1", "--total", "1e40", "--flag", "00"} << 2
            << "fora do limite";
        QTest::newRow("total not a number")
            << QStringList{"--empresa", "1", "--pedido", "1", "--cliente", "1", "--total", "dez", "--flag", "00"} << 2
            << "--total";
    }
    void refusesWhatItCannotIssue()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QString out;
        // Rows without --cfg use the file the first test wrote, which has a key for company 1
        // only.
        if (!args.contains("--cfg"))
            args << "--cfg" << dir.path() + "/zev.cfg";
        QCOMPARE(run(args, &out), exitCode);
        QVERIFY2(out.contains(message), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestZevlib)
#include "tst_zevlib.moc"
