/*
 * Exercises the zevbd tool as a separate process, copied into a "pgms" folder inside a temporary
 * root so that data folders such as "dados", "loja2" or "velha" are made beside it. Each test runs
 * the tool through run(), checks its exit code and output text, then opens the resulting store
 * directly through zev::store::Database to confirm what changed on disk. All tests share the one
 * root and the tool copied in initTestCase, and most use a folder name of their own so they do not
 * disturb each other. The cases expect 0 when the work is done, 1 when the tool refused, only
 * previewed or lost rows, and 2 when the command line is rejected.
 */
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The database tool as the program runs it: from the program folder "pgms"
// of an installation, on "../dados" or another folder beside it.
class TestZevbd : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    // Path of the copied executable; the default run creates root/dados, so the tool places data
    // folders beside its own "pgms" folder, which is why it is copied here rather than run where
    // it was built.
    QString tool;

    // Waits up to 60 s; stdout is placed before stderr in one string, so the contains() checks
    // find a message whichever stream carried it.
    int run(const QStringList &args, QString *output = nullptr)
    {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    // If the file cannot be opened, readAll on the closed device gives an empty array, so a
    // comparison against expected bytes then fails instead of crashing.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    // Runs once before every test; ZEVBD_PATH names the built tool, and the copy fails if the
    // "pgms" folder was not made first.
    void initTestCase()
    {
        QVERIFY(QDir(root.path()).mkpath("pgms"));
        tool = root.path() + "/pgms/zevbd";
        QVERIFY(QFile::copy(ZEVBD_PATH, tool));
    }

    // With only "auto" the tool targets the default folder "dados"; the second run must report the
    // version as current and leave bd.ver byte-identical, which shows a repeated run changes
    // nothing.
    void createsTheDefaultFolderAndIsIdempotent()
    {
        QString out;
        QCOMPARE(run({"auto"}, &out), 0);
        QVERIFY2(out.contains("Banco de dados criado na versão 187."), qPrintable(out));
        QCOMPARE(read(root.path() + "/dados/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));
        const QByteArray db = read(root.path() + "/dados/zevplus.db");
        // "SQLite format 3" is the start of the standard SQLite file header, so a real database
        // was written and not just an empty file.
        QVERIFY(db.startsWith("SQLite format 3"));
        QCOMPARE(run({"auto"}, &out), 0);
        QVERIFY2(out.contains("já está na versão 187"), qPrintable(out));
        QCOMPARE(read(root.path() + "/dados/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));
    }

    // Only a plain name that is not the program folder is accepted: "pastagrande" has 11
    // characters, over the limit of 8, and "../fora" and ".." leave the root; every rejection
    // exits 2 with the invalid-name message.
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
        // Checked on every row, whatever the exit code: nothing may appear outside the root, and
        // no store may be created inside the program folder.
        QVERIFY(!QFile::exists(root.path() + "/../fora"));
        QVERIFY(!QFile::exists(root.path() + "/pgms/zevplus.db"));
    }

    // A damaged store is rebuilt as the program rebuilds it, keeping every
    // row that can be read; the damaged file stays beside it. Rows were
    // lost: the exit code says so.
    void rebuildsADamagedStore_data()
    {
        QTest::addColumn<bool>("garbage");
        QTest::newRow("not a store at all") << true;
        QTest::newRow("truncated") << false;
    }
    // The garbage case writes 4096 'z' bytes as the store into an empty folder; the truncated case
    // builds a real store with 3000 clients and keeps only its first two thirds. Both must exit 1,
    // say the store was rebuilt, keep exactly one "danificado" copy and leave a store that passes
    // the integrity and layout checks: no clients survive garbage, some survive truncation.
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
                // The recursive CTE yields 1 to 3000, and the long names spread the rows over many
                // pages, so cutting the file loses some rows and keeps others;
                // wal_checkpoint(TRUNCATE) moves the rows into zevplus.db so the bytes read next
                // contain them, and the inner scope closes the connection first.
                QCOMPARE(db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000) "
                                  "INSERT INTO clientes(id, razao) SELECT i, printf('Cliente %d com nome longo', i) "
                                  "FROM c; PRAGMA wal_checkpoint(TRUNCATE)"),
                         zev::store::NoError);
            }
            bytes = read(folder + "/zevplus.db");
            // For example, a 300000-byte file keeps its first 200000 bytes.
            bytes.truncate(bytes.size() * 2 / 3);
        }
        QFile f(folder + "/zevplus.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString out;
        QCOMPARE(run({"auto", name}, &out), 1);
        QVERIFY2(out.contains("reconstruído"), qPrintable(out));
        // Garbage leaves no readable structure, so the report says so; a truncated store gets
        // per-table counts such as "clientes: ".
        QVERIFY2(out.contains(garbage ? "A estrutura do banco de dados" : "clientes: "), qPrintable(out));
        QCOMPARE(QDir(folder).entryList({"zevplus.db.danificado-*"}).size(), 1);
        auto db = zev::store::Database::openFile(folder, false, nullptr);
        QVERIFY(db && db->checkIntegrity().ok() && db->checkLayout().ok());
        zev::store::Stmt s = db->prepare("SELECT count(*) FROM clientes");
        QVERIFY(s.row());
        QVERIFY2(garbage ? s.int64(0) == 0 : s.int64(0) > 0, qPrintable(QString::number(s.int64(0))));
    }

    // A rebuild says what it kept per table and which tables lost rows,
    // names the orders not yet sent that were lost, removes the items left
    // without their order and keeps the damaged file as it was, its owner's
    // only. Orders 101 (pending), 102 and 103 (released) and 104 (sent)
    // have an item each; the pages named are damaged.
    void reportsWhatARebuildLost_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("damaged");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("itemsLeft");
        // Exit code 1 marks rows lost; orders are found from the order table's key pages, so the
        // three unsent ones are named by number while 104, already sent, is not listed.
        QTest::newRow("order page: the keys name the orders")
            << "pedidos" << QStringList{"vendas"} << 1
            << QStringList{"  vendas: 0 - PERDEU LINHAS: nenhuma linha pôde ser lida; as chaves listam 4 linhas",
                           "  vendas_i: 0 - PERDEU LINHAS: 4 linhas removidas", "  clientes: 1\n",
                           "Pedidos não enviados que foram perdidos: nº 101 (pendente), nº 102 (liberado), nº 103 "
                           "(liberado).\n"}
            << 0;
        // With the number key also damaged, the lost orders can only be named by id.
        QTest::newRow("order page and the number key")
            << "numeros" << QStringList{"vendas", "vendas_keynumer"} << 1
            << QStringList{"perdidos: nº desconhecido (id 1) (pendente), nº desconhecido (id 2) (liberado), nº "
                           "desconhecido (id 3) (liberado).\n"}
            << 0;
        // With every key of the orders damaged, the ids come from the items that still point at
        // them, and the report warns the list may be incomplete.
        QTest::newRow("order page and every key of orders: the items name them")
            << "chaves" << QStringList{"vendas",          "vendas_keyid",       "vendas_keynumer",
                                       "vendas_keydata",  "vendas_keyclien",    "vendas_keyvende",
                                       "vendas_keysitua", "vendas_keyformapag", "vendas_keyped_v"}
            << 1
            << QStringList{"nº desconhecido (id 4) (situação desconhecida).\n",
                           "Pode haver outros pedidos perdidos: não é possível saber quais."}
            << 0;
        QTest::newRow("schema page") << "esquema" << QStringList{"sqlite_schema"} << 1
                                     << QStringList{"A estrutura do banco de dados (a definição das tabelas) não pôde",
                                                    "  vendas: 0 - PERDEU LINHAS: a definição da tabela não pôde",
                                                    "Pedidos foram perdidos e não é possível saber quais"}
                                     << 0;
        // Only an index page is damaged, so no row is lost: exit 0 and all 4 items remain;
        // "enhuma" matches the message whether its first letter is capital or not.
        QTest::newRow("a key page only: every row kept")
            << "chave" << QStringList{"clientes_keyrazao"} << 0 << QStringList{"enhuma linha foi perdida."} << 4;
    }
    // Inserts orders 1 to 4 with situa 1, 2, 2 and 3, one item each, an accessory for item 11 and
    // one client, then overwrites the root page of each named table or key with 0xa5 bytes. The
    // tool must exit as expected, print every expected fragment, keep a byte-identical damaged
    // copy readable only by its owner, and leave the given number of vendas_i rows.
    void reportsWhatARebuildLost()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, damaged);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);
        QFETCH(int, itemsLeft);
        const QString dir = root.path() + "/" + folder;
        QCOMPARE(run({"auto", folder}), 0);
        QList<qint64> pages;
        qint64 pageSize = 0;
        {
            auto db = zev::store::Database::openFile(dir, false, nullptr);
            QCOMPARE(db->exec("INSERT INTO vendas(id, numer, situa) VALUES (1, 101, 1), (2, 102, 2), (3, 103, 2), "
                              "(4, 104, 3);"
                              "INSERT INTO vendas_i(id_vendasi, id_venda) VALUES (11, 1), (21, 2), (31, 3), (41, 4);"
                              "INSERT INTO pedacessorio(id_vendasi, id_acessorio) VALUES (11, 1);"
                              "INSERT INTO clientes(id, razao) VALUES (1, 'Cliente');"
                              "PRAGMA wal_checkpoint(TRUNCATE)"),
                     zev::store::NoError);
            zev::store::Stmt size = db->prepare("PRAGMA page_size");
            QVERIFY(size.row());
            pageSize = size.int64(0);
            for (const QString &name : damaged) {
                zev::store::Stmt root = db->prepare("SELECT rootpage FROM sqlite_schema WHERE name = ?");
                root.bind(1, name);
                // sqlite_schema has no row of its own and always starts at page 1; an unknown name
                // gives 0, which the check below rejects instead of seeking to a negative offset.
                pages << (name == "sqlite_schema" ? 1 : root.row() ? root.int64(0) : 0);
            }
        }
        QFile f(dir + "/zevplus.db");
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint64 page : pages) {
            QVERIFY(page > 0);
            // With a page size of 4096, page 3 is overwritten from offset 8192 for 4096 bytes,
            // while page 1 is overwritten from offset 100 for 3996 bytes, so the file is still
            // recognised as SQLite.
            const qint64 header = page == 1 ? 100 : 0; // the file's own header stays
            QVERIFY(f.seek((page - 1) * pageSize + header));
            f.write(QByteArray(pageSize - header, char(0xa5)));
        }
        f.close();
        // Taken after the damage, so the kept copy can be compared with the file exactly as the
        // tool found it.
        const QByteArray before = read(dir + "/zevplus.db");

        QString out;
        QCOMPARE(run({"auto", folder}, &out), exitCode);
        for (const QString &line : said)
            QVERIFY2(out.contains(line), qPrintable(line + "\n---\n" + out));
        const QStringList kept = QDir(dir).entryList({"zevplus.db.danificado-*"});
        QCOMPARE(kept.size(), 1);
        QVERIFY2(out.contains("guardado em " + QDir(dir).filePath(kept[0])), qPrintable(out));
        QCOMPARE(read(QDir(dir).filePath(kept[0])), before);
        // 0x0077 covers the group and other bits of QFileDevice::Permissions, so an empty result
        // means only the owner has access.
        QCOMPARE(QFile::permissions(QDir(dir).filePath(kept[0])) & 0x0077, QFileDevice::Permissions());
        auto db = zev::store::Database::openFile(dir, false, nullptr);
        QVERIFY(db && db->checkIntegrity().ok());
        zev::store::Stmt items = db->prepare("SELECT count(*) FROM vendas_i");
        QVERIFY(items.row());
        QCOMPARE(items.int64(0), itemsLeft);
    }

    // A store made by a newer program is refused as it is.
    void refusesANewerLayout()
    {
        // Layout 200 is above the 187 this tool knows; it must exit 1, report a newer program, not
        // claim an update, and leave the stored version at 200.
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

    // Dropping clientes.id_transportador and setting user_version to 186 reproduce an older
    // layout; the tool must add the column back, report 186 to 187 and keep the existing row.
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
        // With bd.ver gone, the version 186 the tool reports can only come from the store itself.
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

    // Backups from the command line: a dry run shows and changes nothing,
    // --sim restores, an older copy is brought to the current layout.
    void backsUpAndRestoresAFolder()
    {
        // The steps depend on each other: back up with two orders, delete one, preview a restore
        // without --sim, which exits 1 and changes nothing, restore with --sim through --dados,
        // then show a held communication lock blocks a restore.
        QCOMPARE(run({"auto", "copias"}), 0);
        const QString folder = root.path() + "/copias";
        // Each call opens a fresh connection and closes it on return, so the store is never held
        // open while the tool runs.
        const auto exec = [&](const QString &sql) {
            auto db = zev::store::Database::openFile(folder, false, nullptr);
            QCOMPARE(db->exec(sql), zev::store::NoError);
        };
        exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Empresa Um');"
             "INSERT INTO vendas(id, numer, situa) VALUES (1, 1, 1), (2, 2, 2)");
        const QString archive = root.path() + "/copias.zevbak";
        QString out;
        QCOMPARE(run({"copia", "--pasta", "copias", "--saida", archive}, &out), 0);
        QVERIFY2(out.contains("gravada em"), qPrintable(out));

        exec("DELETE FROM vendas WHERE id = 2");
        QCOMPARE(run({"restaura", "--pasta", "copias", "--arquivo", archive}, &out), 1);
        // These counts describe the archive, whose orders have situa 1 and 2, not the folder,
        // which now has one order.
        QVERIFY2(out.contains("Pedidos pendentes: 1    Pedidos liberados (ainda não enviados): 1"), qPrintable(out));
        QVERIFY2(out.contains("repita o comando com --sim"), qPrintable(out));
        QCOMPARE(count(folder, "SELECT count(*) FROM vendas"), 1);

        QCOMPARE(run({"restaura", "--dados", folder, "--arquivo", archive, "--sim"}, &out), 0);
        QVERIFY2(out.contains("O banco de dados substituído ficou em"), qPrintable(out));
        QCOMPARE(count(folder, "SELECT count(*) FROM vendas"), 2);

        // Refused while a communication runs on the folder.
        QLockFile communication(folder + "/zevplus.db.comunicacao");
        QVERIFY(communication.tryLock(0));
        exec("DELETE FROM vendas");
        QCOMPARE(run({"restaura", "--pasta", "copias", "--arquivo", archive, "--sim"}, &out), 1);
        QVERIFY2(out.contains("comunicação em andamento") && out.contains("Nada foi alterado"), qPrintable(out));
        QCOMPARE(count(folder, "SELECT count(*) FROM vendas"), 0);
    }

    // The archive is taken from a folder marked as layout 186 and restored into a fresh layout-187
    // folder, which must be migrated, get a bd.ver saying 187 and keep the old client row.
    void restoresAnOlderCopyIntoTheCurrentLayout()
    {
        QCOMPARE(run({"auto", "antiga"}), 0);
        const QString old = root.path() + "/antiga";
        {
            auto db = zev::store::Database::openFile(old, false, nullptr);
            QCOMPARE(db->exec("INSERT INTO clientes(id, razao) VALUES (7, 'Cliente de antes');"
                              "ALTER TABLE clientes DROP COLUMN id_transportador; PRAGMA user_version = 186"),
                     zev::store::NoError);
        }
        const QString archive = root.path() + "/antiga.zevbak";
        QCOMPARE(run({"copia", "--pasta", "antiga", "--saida", archive}), 0);
        QCOMPARE(run({"auto", "recente"}), 0);
        QString out;
        QCOMPARE(run({"restaura", "--pasta", "recente", "--arquivo", archive, "--sim"}, &out), 0);
        QVERIFY2(out.contains("atualizado da versão 186 para a versão 187"), qPrintable(out));
        QCOMPARE(read(root.path() + "/recente/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));
        auto db = zev::store::Database::openFile(root.path() + "/recente", false, nullptr);
        QVERIFY(db->checkLayout().ok());
        QCOMPARE(count(root.path() + "/recente", "SELECT count(*) FROM clientes WHERE razao = 'Cliente de antes'"), 1);
    }

    // Faults in the command line itself exit 2 and name the offending option or word; problems
    // found while running, such as a missing folder or an existing file that is not an archive,
    // exit 1.
    void backupCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("copy without a file") << QStringList{"copia"} << 2 << "--saida";
        QTest::newRow("restore without a file") << QStringList{"restaura"} << 2 << "--arquivo";
        QTest::newRow("both --pasta and --dados")
            << QStringList{"copia", "--pasta", "dados", "--dados", "/tmp", "--saida", "x.zevbak"} << 2 << "não os dois";
        QTest::newRow("--pasta with a path")
            << QStringList{"copia", "--pasta", "../fora", "--saida", "x.zevbak"} << 2 << "para um caminho use --dados";
        QTest::newRow("an unknown option") << QStringList{"restaura", "--arquivo", "x", "--talvez"} << 2 << "talvez";
        QTest::newRow("a stray argument") << QStringList{"copia", "--saida", "x", "mais"} << 2 << "inesperado";
        QTest::newRow("a folder that does not exist")
            << QStringList{"copia", "--dados", "/nao/existe", "--saida", "x.zevbak"} << 1 << "não existe";
        QTest::newRow("a copy that is not one")
            << QStringList{"restaura", "--dados", "/etc", "--arquivo", "/etc/hostname", "--sim"} << 1
            << "não é uma cópia de segurança do ZEV+";
    }
    void backupCommandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QString out;
        QCOMPARE(run(args, &out), exitCode);
        QVERIFY2(out.contains(said), qPrintable(out));
    }

private:
    // Opens a new connection for each call; -1 when the statement yields no row, so a failure is
    // not mistaken for a count of 0.
    qint64 count(const QString &folder, const QString &sql)
    {
        auto db = zev::store::Database::openFile(folder, false, nullptr);
        zev::store::Stmt s = db->prepare(sql);
        return s.row() ? s.int64(0) : -1;
    }
};

// Builds main on a QCoreApplication, since the tool and the store need no GUI.
QTEST_GUILESS_MAIN(TestZevbd)
#include "tst_zevbd.moc"
