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
        QTest::newRow("the program folder") << "pgms" << 2;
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
        QVERIFY(!QFile::exists(root.path() + "/pgms/zevplus.db"));
    }

    // A damaged store is rebuilt as the program rebuilds it, keeping every
    // row that can be read; the damaged file stays beside it.
    void rebuildsADamagedStore_data()
    {
        QTest::addColumn<bool>("garbage");
        QTest::newRow("not a store at all") << true;
        QTest::newRow("truncated") << false;
    }
    void rebuildsADamagedStore()
    {
        QFETCH(bool, garbage);
        const QString name = garbage ? "lixo" : "cortada";
        const QString folder = root.path() + "/" + name;
        QVERIFY(QDir(root.path()).mkpath(name));
        QByteArray bytes(4096, 'z');
        if (!garbage) {
            QCOMPARE(run({"auto", name}), 0);
            {
                auto db = zev::store::Database::openFile(folder, false, nullptr);
                QCOMPARE(db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000) "
                                  "INSERT INTO clientes(id, razao) SELECT i, printf('Cliente %d com nome longo', i) "
                                  "FROM c; PRAGMA wal_checkpoint(TRUNCATE)"),
                         zev::store::NoError);
            }
            bytes = read(folder + "/zevplus.db");
            bytes.truncate(bytes.size() * 2 / 3);
        }
        QFile f(folder + "/zevplus.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString out;
        QCOMPARE(run({"auto", name}, &out), 0);
        QVERIFY2(out.contains("reconstruído"), qPrintable(out));
        QCOMPARE(QDir(folder).entryList({"zevplus.db.danificado-*"}).size(), 1);
        auto db = zev::store::Database::openFile(folder, false, nullptr);
        QVERIFY(db && db->checkIntegrity().ok() && db->checkLayout().ok());
        zev::store::Stmt s = db->prepare("SELECT count(*) FROM clientes");
        QVERIFY(s.row());
        QVERIFY2(garbage ? s.int64(0) == 0 : s.int64(0) > 0, qPrintable(QString::number(s.int64(0))));
    }

    // A store made by a newer program is refused as it is.
    void refusesANewerLayout()
    {
        QCOMPARE(run({"auto", "nova"}), 0);
        {
            auto db = zev::store::Database::openFile(root.path() + "/nova", false, nullptr);
            QCOMPARE(db->setLayoutVersion(200), zev::store::NoError);
        }
        const QByteArray before = read(root.path() + "/nova/zevplus.db");
        QString out;
        QCOMPARE(run({"auto", "nova"}, &out), 1);
        QVERIFY2(out.contains("versão mais nova do ZEV+ (tabelas na versão 200"), qPrintable(out));
        QVERIFY(!out.contains("atualizado"));
        auto db = zev::store::Database::openFile(root.path() + "/nova", false, nullptr);
        QCOMPARE(db->layoutVersion(), 200);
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
