#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The database tool as the program runs it: from the program folder "pgms"
// of an installation, on "../dados" or another folder beside it.
class TestZevbd : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    QString tool;

    int run(const QStringList &args, QString *output = nullptr)
    {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(root.path()).mkpath("pgms"));
        tool = root.path() + "/pgms/zevbd";
        QVERIFY(QFile::copy(ZEVBD_PATH, tool));
    }

    void createsTheDefaultFolderAndIsIdempotent()
    {
        QString out;
        QCOMPARE(run({"auto"}, &out), 0);
        QVERIFY2(out.contains("Banco de dados criado na versão 187."), qPrintable(out));
        QCOMPARE(read(root.path() + "/dados/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));
        const QByteArray db = read(root.path() + "/dados/zevplus.db");
        QVERIFY(db.startsWith("SQLite format 3"));
        QCOMPARE(run({"auto"}, &out), 0);
        QVERIFY2(out.contains("já está na versão 187"), qPrintable(out));
        QCOMPARE(read(root.path() + "/dados/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));
    }

    void namedFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("another folder") << "loja2" << 0;
        QTest::newRow("more than 8 characters") << "pastagrande" << 2;
        QTest::newRow("a path") << "../fora" << 2;
        QTest::newRow("parent") << ".." << 2;
    }
    void namedFolders()
    {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QString out;
        QCOMPARE(run({"auto", name}, &out), exitCode);
        if (exitCode == 0)
            QVERIFY(QFile::exists(root.path() + "/" + name + "/zevplus.db"));
        else
            QVERIFY2(out.contains("nome de pasta de dados inválido"), qPrintable(out));
        QVERIFY(!QFile::exists(root.path() + "/../fora"));
    }

    void refusesAFileThatIsNoStore()
    {
        QVERIFY(QDir(root.path()).mkpath("lixo"));
        QFile f(root.path() + "/lixo/zevplus.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
        f.close();
        QString out;
        QCOMPARE(run({"auto", "lixo"}, &out), 1);
        QVERIFY2(out.contains("não é um banco de dados do ZEV+"), qPrintable(out));
        QCOMPARE(read(root.path() + "/lixo/zevplus.db"), QByteArray(4096, 'z'));
        QVERIFY(!QFile::exists(root.path() + "/lixo/bd.ver"));
    }

    void migratesAnOlderLayout()
    {
        QCOMPARE(run({"auto", "velha"}), 0);
        {
            auto db = zev::store::Database::openFile(root.path() + "/velha", false, nullptr);
            QVERIFY(db);
            QCOMPARE(db->exec("INSERT INTO clientes(id, razao) VALUES (1, 'Cliente antigo');"
                              "ALTER TABLE clientes DROP COLUMN id_transportador; PRAGMA user_version = 186"),
                     zev::store::NoError);
        }
        QFile::remove(root.path() + "/velha/bd.ver");
        QString out;
        QCOMPARE(run({"auto", "velha"}, &out), 0);
        QVERIFY2(out.contains("coluna clientes.id_transportador incluída"), qPrintable(out));
        QVERIFY2(out.contains("atualizado da versão 186 para a versão 187"), qPrintable(out));
        auto db = zev::store::Database::openFile(root.path() + "/velha", false, nullptr);
        QVERIFY(db->checkLayout().ok());
        zev::store::Stmt s = db->prepare("SELECT razao FROM clientes WHERE id = 1");
        QVERIFY(s.row());
        QCOMPARE(s.text(0), QString("Cliente antigo"));
    }
};

QTEST_GUILESS_MAIN(TestZevbd)
#include "tst_zevbd.moc"
