/*
 * Tests ProfileFile, a reader and writer for sectioned key=value files, and readConfigFile, which
 * refuses oversized or non-regular files. It also tests the cfg helpers built on them for the
 * program folder, the data folder's version file, user preferences and window placement.
 * initTestCase puts QStandardPaths in test mode, clears the user configuration folder and points
 * the program folder at a temporary folder. The cfg tests depend on that state, and on running in
 * declaration order, because configurationFiles expects the defaults and windowPlacement expects
 * nothing stored yet.
 */
#include "common/config_files.h"
#include "common/installation.h"
#include "common/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace zev;

namespace {
// Does not check open, so a missing file reads as an empty array.
QByteArray readAll(const QString &p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString &p, const QByteArray &b)
{
    QFile f(p);
    // QVERIFY in a helper returns only from the helper. The failure is recorded, but the calling
    // test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}
} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    QTemporaryDir root;

private slots:
    void initTestCase()
    {
        // Test mode redirects the standard locations, so the user configuration folder used here
        // is not the real user's.
        QStandardPaths::setTestModeEnabled(true);
        QDir(install::userConfigDir()).removeRecursively(); // left by an earlier run
        QVERIFY(QDir(root.path()).mkpath("pgms"));
        install::setProgramDir(root.path() + "/pgms");
    }

    void missingFileGivesDefaults()
    {
        // Reading a missing file returns the defaults and must not create the file.
        ProfileFile f(root.path() + "/none.ini");
        QCOMPARE(f.readString("Zev", "Pasta", "dados"), QString("dados"));
        QCOMPARE(f.readNumber("Zev", "Empresa-dados", 7), 7LL);
        QVERIFY(!QFile::exists(f.path()));
    }

    void writeCreatesAndKeepsOtherLines()
    {
        const QString path = root.path() + "/keep.ini";
        // The content uses CRLF line ends, a comment line and a second section, so the rewrite can
        // be checked against all of these.
        writeAll(path, "; comment kept\r\n[Zev]\r\nPasta=dados\r\nPasta 1=loja\r\n\r\n[Other]\r\nX=1\r\n");
        ProfileFile f(path);
        QVERIFY(f.write("Zev", "Pasta 2", "filial"));
        // Section and key names match without regard to case, so this replaces the existing Pasta
        // line instead of adding one.
        QVERIFY(f.write("zev", "pasta", "loja"));
        QVERIFY(f.write("Novo", "Usuário", "José"));
        const QString text = QString::fromUtf8(readAll(path));
        // After the rewrite, CRLF has become LF and the comment is kept. The new key goes at the
        // end of its section, before the blank line.
        QVERIFY(text.startsWith("; comment kept\n[Zev]\nPasta=loja\nPasta 1=loja\nPasta 2=filial\n"));
        QVERIFY(text.contains("[Other]\nX=1\n"));
        QVERIFY(text.contains("[Novo]\nUsuário=José\n"));
        QCOMPARE(f.readString("ZEV", "PASTA 2"), QString("filial"));
        QCOMPARE(f.readString("Novo", "Usuário"), QString("José"));
    }

    // readNumber trims blanks and reads a leading integer, falling back to the default when there
    // is none. readString returns everything after the first '='. The rows show that a byte-order
    // mark is skipped and that bytes which are not UTF-8 are read as Windows-1252.
    void numbersAndEncodings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qlonglong>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QByteArray("[S]\nN=42\n") << "N" << 42LL << "42";
        QTest::newRow("negative") << QByteArray("[S]\nN= -7 \n") << "N" << -7LL << "-7";
        QTest::newRow("leading number") << QByteArray("[S]\nN=12abc\n") << "N" << 12LL << "12abc";
        QTest::newRow("not a number gives default") << QByteArray("[S]\nN=abc\n") << "N" << 99LL << "abc";
        QTest::newRow("windows-1252 key") << QByteArray("[S]\nUsu\xE1rio=Jo\xE3o\n") << QString::fromUtf8("Usuário")
                                          << 99LL << QString::fromUtf8("João");
        QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF[S]\nSitua\xC3\xA7\xC3\xA3o=3\n")
                                        << QString::fromUtf8("Situação") << 3LL << "3";
        QTest::newRow("value with equals") << QByteArray("[S]\nK=a=b\n") << "K" << 99LL << "a=b";
    }
    void numbersAndEncodings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(qlonglong, number);
        QFETCH(QString, text);
        const QString path = root.path() + "/enc.ini";
        writeAll(path, content);
        ProfileFile f(path);
        QCOMPARE(f.readNumber("S", key, 99), number);
        QCOMPARE(f.readString("S", key), text);
    }

    // A configuration file is read whole only up to kMaxConfigFileBytes; a
    // larger one, or an endless device, gives the defaults, says why and is
    // never written over.
    void sizeLimit_data()
    {
        QTest::addColumn<QString>("path"); // empty: a file of `size` bytes
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("small") << QString() << qint64(100) << true;
        QTest::newRow("at the limit") << QString() << kMaxConfigFileBytes << true;
        QTest::newRow("one byte over") << QString() << kMaxConfigFileBytes + 1 << false;
        QTest::newRow("ten times over") << QString() << 10 * kMaxConfigFileBytes << false;
        // The /dev/zero row is added only where that device exists.
        if (QFile::exists("/dev/zero"))
            QTest::newRow("endless device") << QString("/dev/zero") << qint64(0) << false;
        QTest::newRow("a folder") << root.path() << qint64(0) << false;
        const QString fifo = root.path() + "/fila.ini"; // read, it would wait for a writer for ever
        // mkfifo runs only when the FIFO is not already there. If it cannot be created, the row is
        // left out.
        if (QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0)
            QTest::newRow("a FIFO") << fifo << qint64(0) << false;
    }
    void sizeLimit()
    {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(bool, read);
        if (path.isEmpty()) {
            path = root.path() + "/big.ini";
            // The 9-byte header plus size - 10 padding bytes plus the final newline makes a file
            // of exactly `size` bytes; for example, 100 gives 9 + 90 + 1.
            QByteArray content("[S]\nK=v\n;");
            content += QByteArray(size - content.size() - 1, 'x') + '\n';
            writeAll(path, content);
        }
        // The size is recorded so the test can prove that a refused file was not written over.
        const qint64 before = QFileInfo(path).size();
        ProfileFile f(path);
        QCOMPARE(f.readString("S", "K", "padrão"), read ? QString("v") : QString("padrão"));
        // problem() is empty exactly when the file was read. Otherwise it names the file in native
        // separators.
        QCOMPARE(f.problem().isEmpty(), read);
        if (!read)
            QVERIFY2(f.problem().contains(QDir::toNativeSeparators(path)), qPrintable(f.problem()));
        QString why;
        QCOMPARE(readConfigFile(path, &why).has_value(), read);
        // readConfigFile must give the same reason as the ProfileFile that refused the file.
        QCOMPARE(why, f.problem());
        QCOMPARE(f.write("S", "N", 1), read);
        if (!read)
            QCOMPARE(QFileInfo(path).size(), before);
    }

    void configurationFiles()
    {
        // With nothing stored, the current folder defaults to "dados". Setting it to an empty
        // value stores "Pasta=" but still selects the default.
        QCOMPARE(cfg::currentFolder(), QString("dados"));
        QVERIFY(cfg::setCurrentFolder(""));
        QCOMPARE(cfg::currentFolder(), QString("dados")); // empty Pasta selects dados
        QVERIFY(cfg::setKnownFolder(1, "loja"));
        QVERIFY(cfg::setLastCompany("loja", 3));
        QCOMPARE(cfg::knownFolder(1), QString("loja"));
        // An unset numbered folder reads as empty, and a company never stored for a folder reads
        // as 0.
        QCOMPARE(cfg::knownFolder(2), QString());
        QCOMPARE(cfg::lastCompany("loja"), 3LL);
        QCOMPARE(cfg::lastCompany("dados"), 0LL);
        QVERIFY(QFile::exists(root.path() + "/pgms/zev.cfg"));
        QVERIFY(readAll(root.path() + "/pgms/zev.cfg").contains("[Zev]\nPasta=\nPasta 1=loja\nEmpresa-loja=3\n"));

        QCOMPARE(cfg::dbVersion("dados"), 0);
        // The data folder must exist before setDbVersion can write its version file. An empty
        // folder argument means the current folder.
        QVERIFY(QDir(root.path()).mkpath("dados"));
        QVERIFY(cfg::setDbVersion("", 187));
        QCOMPARE(cfg::dbVersion("dados"), 187);
        QCOMPARE(readAll(root.path() + "/dados/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));

        QCOMPARE(cfg::readPref(cfg::kPedidosSituacao), 5LL);
        QVERIFY(cfg::writePref(cfg::kPedidosSituacao, 2));
        QCOMPARE(cfg::readPref(cfg::kPedidosSituacao), 2LL);
        QCOMPARE(cfg::readPref(cfg::kMailOutlookOffice), 0LL);
        QVERIFY(cfg::writePref(cfg::kMailOutlookOffice, 1));
        // Preferences are written into the user configuration folder, not the program folder. The
        // checks that follow show the program folder gains no zev.ini.
        QVERIFY(QFile::exists(install::userConfigDir() + "/vornel.ini"));
        QVERIFY(readAll(install::userConfigDir() + "/zev.ini")
                    .contains(QString::fromUtf8("[Pedidos]\nSituação=2").toUtf8()));
        QVERIFY(!QFile::exists(root.path() + "/pgms/zev.ini"));

        QCOMPARE(cfg::programVersion(), QString("2026.187"));
    }

    // Placement fields are optional, and a placement never written reads back without x.
    void windowPlacement()
    {
        cfg::Placement p;
        QVERIFY(!cfg::readPlacement("Main").x);
        p.maximize = false;
        p.minimize = false;
        p.x = 10;
        p.y = 20;
        p.width = 800;
        p.height = 600;
        QVERIFY(cfg::writePlacement("Main", p, true));
        // With false the call still reports success, but nothing is readable back, as the width
        // check below shows.
        QVERIFY(cfg::writePlacement("ConsultaSaldoFlex", p, false));
        const cfg::Placement back = cfg::readPlacement("Main");
        QCOMPARE(*back.maximize, false);
        QCOMPARE(*back.x, 10);
        QCOMPARE(*back.height, 600);
        QVERIFY(!cfg::readPlacement("ConsultaSaldoFlex").width);
        // Booleans are stored as Yes or No in the program folder's placement file, in the order
        // written.
        QVERIFY(readAll(root.path() + "/pgms/zevplus.INI")
                    .contains("[Main]\nMaximize=No\nMinimize=No\nXPos=10\nYPos=20\nWidth=800\nHeight=600\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
