/*
 * Exercises the store's conventions end to end: opening, creating, salvaging and refusing the
 * store file, automatic numbering, updates that notice rows changed by another handle, deletes
 * that carry or refuse dependants, configuration lookups, order-form marks shared between
 * processes, and warning texts. Messages go through a ScriptedPresenter that records each one
 * shown in shown and answers from the queued answers, so a slot can both script the user's replies
 * and check what was asked. Each slot builds its own store, either a TempStore or openStore on a
 * QTemporaryDir, so no state passes between slots. The helpers at the top read and write raw
 * files, count rows with a single-value query and insert an order with its items and accessories.
 */
#include "common/installation.h"
#include "scripted_presenter.h"
#include "store/order_form_lock.h"
#include "store/table_rules.h"
#include "store/tables.h"
#include "store/warnings.h"
#include "temp_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace zev;
using namespace zev::store;
using namespace std::chrono_literals;

namespace {
// Returns the file's whole content, so a slot can prove a store was left byte for byte as it was.
QByteArray fileBytes(const QString &p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Truncate makes shorter content replace the old file instead of overwriting only its start.
void writeFile(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}
// Runs a query expected to yield one integer and returns it, or -1 when no row comes back, so a
// query that yields nothing cannot pass for a count of zero.
int count(Database &db, const QString &sql)
{
    Stmt s = db.prepare(sql);
    return s.row() ? int(s.int64(0)) : -1;
}
// Adds order id, numbered like its id, for the given client, then items id*100+n for product n,
// each with one accessory row pointing at it; order(db, 1, 10, 3) makes items 101, 102 and 103 for
// products 1 to 3. Every add is checked with QCOMPARE.
void order(Database &db, int id, int client, int items)
{
    Table<Vendas> v(db);
    v.rec.id = id;
    v.rec.numer = id;
    v.rec.clien = client;
    QCOMPARE(v.add(), NoError);
    Table<VendasI> i(db);
    Table<PedAcessorio> a(db);
    for (int n = 1; n <= items; ++n) {
        i.clear();
        i.rec.id_vendasi = id * 100 + n;
        i.rec.id_venda = id;
        i.rec.produ = n;
        QCOMPARE(i.add(), NoError);
        a.clear();
        a.rec.id_vendasi = id * 100 + n;
        a.rec.id_acessorio = 1;
        QCOMPARE(a.add(), NoError);
    }
}
} // namespace

class TestConventions : public QObject {
    Q_OBJECT
private slots:
    // --- opening
    void missingStoreIsCreated()
    {
        QTemporaryDir dir;
        ScriptedPresenter p;
        auto r = openStore(dir.path(), &p);
        QVERIFY(r.ok());
        QVERIFY(p.shown.isEmpty());
        QVERIFY(QFile::exists(dir.path() + "/zevplus.db"));
        QVERIFY(r.db->tableExists("rex"));
        // 0x0077 covers the group and other bits of QFileDevice::Permissions, so the new file must
        // be open to its owner only.
        QCOMPARE(QFile::permissions(dir.path() + "/zevplus.db") & 0x0077, QFileDevice::Permissions());
    }

    void garbageFileAsksToRebuild()
    {
        QTemporaryDir dir;
        // Bytes that are not a SQLite file make openStore treat the key file as damaged and ask.
        writeFile(dir.path() + "/zevplus.db", QByteArray(8192, 'x'));
        ScriptedPresenter p;
        // The first open is answered No: the store fails with its end message and the file must
        // stay unchanged.
        p.answers << Button::No;
        auto r = openStore(dir.path(), &p);
        QVERIFY(!r.ok());
        QCOMPARE(r.endMessage, QString("Chave Inválida!"));
        QCOMPARE(p.shown.at(0).caption, QString("Chave Inválida"));
        QVERIFY(p.shown.at(0).text.endsWith("está danificado.  Deseja reconstruir a chave?"));
        QCOMPARE(fileBytes(dir.path() + "/zevplus.db"), QByteArray(8192, 'x')); // "Não" leaves it alone

        p.clear();
        // The second open is answered Yes: the store is rebuilt with its tables, one message is
        // shown and the damaged bytes are set aside under a danificado name.
        p.answers << Button::Yes;
        r = openStore(dir.path(), &p);
        QVERIFY(r.ok());
        QCOMPARE(p.shown.size(), 1);
        QVERIFY(r.db->tableExists("vendas"));
        const QStringList kept = QDir(dir.path()).entryList({"zevplus.db.danificado-*"});
        QCOMPARE(kept.size(), 1);                       // the damaged file is kept for a technician
        QVERIFY(r.salvage && r.salvage->schemaDamaged); // nothing of it could be read
    }

    // A tool has no person to answer: a damaged store is left as it is and
    // the open fails, telling which command rebuilds it.
    void toolsAreNeverAsked_data()
    {
        // Each row gives the data folder, under a temporary root, and the part of the failure text
        // naming the command; the program folder is pgms under the same root, so dados and loja2
        // sit beside it while outro/dados does not.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("told");
        QTest::newRow("the default folder") << "dados"
                                            << "execute \"zevbd auto\" para reconstruí-lo";
        QTest::newRow("another folder beside the program") << "loja2"
                                                           << "execute \"zevbd auto loja2\" para";
        QTest::newRow("a folder elsewhere") << "outro/dados"
                                            << "execute \"zevbd auto NOME\" com a pasta de dados, de nome NOME, ao "
                                               "lado da pasta do programa para";
    }
    void toolsAreNeverAsked()
    {
        QFETCH(QString, folder);
        QFETCH(QString, told);
        QTemporaryDir root;
        // The program folder must be set before openFailureText, whose wording of the command
        // depends on where the data folder lies relative to it.
        install::setProgramDir(root.filePath("pgms"));
        const QString dir = root.filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        writeFile(dir + "/zevplus.db", QByteArray(8192, 'x'));
        ScriptedPresenter p;
        // Asking::Never forbids any question to the presenter, so the open must fail with
        // KeyFileMustBeRebuilt instead of offering a rebuild.
        const OpenResult r = openStore(dir, &p, Asking::Never);
        const QString text = openFailureText(r.error, dir);
        // Reset before the checks, so a failing check, which returns from the slot early, does not
        // leave the program folder set for later slots.
        install::setProgramDir({});
        QVERIFY(!r.ok());
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(r.error, KeyFileMustBeRebuilt);
        QVERIFY2(text.startsWith("o banco de dados " + dir + "/zevplus.db está danificado; feche o ZEV+ e " + told),
                 qPrintable(text));
        QCOMPARE(fileBytes(dir + "/zevplus.db"), QByteArray(8192, 'x'));
        // Only the store file remains: no SQLite side file and no set-aside copy was made.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"zevplus.db"});
    }

    void truncatedStoreIsRebuiltKeepingWhatCanBeRead()
    {
        QTemporaryDir dir;
        {
            // A null presenter is enough here: creating a store in an empty folder asks nothing.
            auto r = openStore(dir.path(), nullptr);
            QVERIFY(r.ok());
            Transaction tx(*r.db, 2s);
            Table<Clientes> c(*r.db);
            // Two thousand long names fill enough pages that cutting the file loses some customers
            // but keeps others.
            for (int id = 1; id <= 2000; ++id) {
                c.clear();
                c.rec.id = id;
                c.rec.razao = QString("Cliente número %1 com um nome comprido para ocupar páginas").arg(id);
                QCOMPARE(c.add(), NoError);
            }
            QCOMPARE(tx.commit(), NoError);
            // A TRUNCATE checkpoint copies the write-ahead log into the main file and empties the
            // log, so the rows are in zevplus.db itself when it is cut.
            QCOMPARE(r.db->exec("PRAGMA wal_checkpoint(TRUNCATE)"), NoError);
        }
        const QString path = dir.path() + "/zevplus.db";
        QByteArray bytes = fileBytes(path);
        // Keeps the first two thirds of the bytes: a 3,000,000-byte file is cut to 2,000,000,
        // losing the tail of the customers table.
        bytes.truncate(bytes.size() * 2 / 3);
        writeFile(path, bytes);
        ScriptedPresenter p;
        p.answers << Button::Yes;
        auto r = openStore(dir.path(), &p);
        QVERIFY(r.ok());
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].caption, QString("Chave Inválida"));
        QVERIFY(r.db->checkIntegrity().ok());
        const int left = count(*r.db, "SELECT count(*) FROM clientes");
        // Some but not all customers must survive; the count is printed if the check fails.
        QVERIFY2(left > 0 && left < 2000, qPrintable(QString::number(left)));
        QVERIFY(r.salvage && !r.salvage->everyRowKept()); // the program learns what was lost
        const auto &tables = r.salvage->tables;
        const auto customers =
            std::find_if(tables.cbegin(), tables.cend(), [](const TableSalvage &t) { return t.table == "clientes"; });
        QVERIFY(customers != tables.cend() && customers->lostRows());
        // The salvage report's kept count must match the rows actually left in the table.
        QCOMPARE(customers->kept, left);
        Table<Clientes> c(*r.db);
        c.rec.razao = QString("cliente número 1 com um nome comprido para ocupar páginas");
        // The stored name begins with a capital C; finding it with a lower-case c through the
        // case-insensitive razao key shows the rebuilt indexes work.
        QCOMPARE(c.get(Clientes::KEYRAZAO), NoError); // keys work on the rebuilt file
        // The copies the rebuild made are gone; what is left is its owner's only.
        const QStringList files = QDir(dir.path()).entryList({"zevplus.db*"}, QDir::Files);
        // Files ending in .leitura or .novo are the rebuild's working copies and must all be gone;
        // every zevplus.db file left must lack group and other bits.
        QVERIFY2(files.filter(".leitura").isEmpty() && files.filter(".novo").isEmpty(), qPrintable(files.join(' ')));
        for (const QString &f : files)
            QVERIFY2((QFile::permissions(dir.path() + '/' + f) & 0x0077) == QFileDevice::Permissions(), qPrintable(f));
    }

    // A store made read-only is refused as it is: no file of SQLite's is
    // made beside it and its mode stays, so it opens again once writable.
    void readOnlyStoreIsRefusedAndLeftAsIs()
    {
        QTemporaryDir dir;
        // Creates a valid store first, so the refusal below is due only to its mode.
        QVERIFY(openStore(dir.path(), nullptr).ok());
        const QString path = dir.path() + "/zevplus.db";
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, readOnly));
        Result e;
        // Database::openFile must fail with AccessDenied and name the store file in its result.
        QVERIFY(!Database::openFile(dir.path(), true, &e));
        QCOMPARE(e, AccessDenied);
        QVERIFY2(e.file().endsWith("zevplus.db"), qPrintable(e.file()));
        ScriptedPresenter p;
        QVERIFY(!openStore(dir.path(), &p).ok());
        QCOMPARE(p.captions(), QStringList({"Erro de Acesso ao Arquivo"}));
        // Qt's User flags report what the current user may do rather than the file's mode, so they
        // are masked off and only owner, group and other bits are compared.
        const auto notUser = ~QFileDevice::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFile::permissions(path) & notUser, readOnly);
        // No -shm or -wal file was made beside the refused store.
        QVERIFY(!QFile::exists(path + "-shm") && !QFile::exists(path + "-wal"));

        // Once owner write is given back the same store opens, showing nothing in it was changed.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(openStore(dir.path(), nullptr).ok());
    }

    // A store left open by a program that died is checked whole when it is
    // opened again; a damaged key is rebuilt.
    void storeLeftOpenIsCheckedAndRebuilt()
    {
        QTemporaryDir dir;
        {
            auto r = openStore(dir.path(), nullptr);
            // Fifty customers are inserted, then the schema text of clientes_keyvende is rewritten
            // to index id_municipio, so the stored index no longer matches its definition and an
            // integrity check fails.
            QCOMPARE(r.db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 50) "
                                "INSERT INTO clientes(id, cod_vendedor) SELECT i, i FROM c;"
                                "PRAGMA writable_schema=ON;"
                                "UPDATE sqlite_schema SET sql = replace(sql, '(cod_vendedor)', '(id_municipio)') "
                                "WHERE name = 'clientes_keyvende';"
                                "PRAGMA writable_schema=OFF;"),
                     NoError);
        }
        // A proper close removes the program's uso mark, so none remains.
        QVERIFY(QDir(dir.path()).entryList({"zevplus.db.uso-*"}).isEmpty()); // closed properly
        ScriptedPresenter p;
        {
            // With no leftover mark the open skips the whole-file check, which is why the damaged
            // key goes unnoticed here.
            auto r = openStore(dir.path(), &p); // closed properly: not checked
            QVERIFY(r.ok());
            QVERIFY(p.shown.isEmpty());
            QVERIFY(!r.db->checkIntegrity().ok()); // yet the key is damaged
        }
        // An empty file named like a uso mark, of a program not running, makes the next open treat
        // the store as left open.
        QFile died(dir.path() + "/zevplus.db.uso-0-999999"); // a program that is gone
        QVERIFY(died.open(QIODevice::WriteOnly));
        died.close();
        p.answers << Button::Yes;
        auto r = openStore(dir.path(), &p);
        QVERIFY(r.ok());
        // The whole-file check finds the damaged key and asks once; Yes rebuilds it.
        QCOMPARE(p.captions(), QStringList({"Chave Inválida"}));
        QVERIFY(r.db->checkIntegrity().ok());
        // Rebuilding the key keeps all 50 customers.
        QCOMPARE(count(*r.db, "SELECT count(*) FROM clientes"), 50);
        QVERIFY(!QFile::exists(died.fileName()));
        // The leftover mark is removed and the opening program holds exactly one mark of its own.
        QCOMPARE(QDir(dir.path()).entryList({"zevplus.db.uso-*"}).size(), 1); // this program's own mark
    }

    // What cannot be read is told from what cannot be written, naming the
    // file or folder; the store is left as it is.
    void accessFailuresNameWhatIsWrong_data()
    {
        // 0x7777 sets every permission flag; since folderMode is ANDed with the folder's current
        // mode, all leaves the folder as it was.
        const auto all = QFileDevice::Permissions(0x7777);
        const auto rw = QFile::ReadOwner | QFile::WriteOwner;
        QTest::addColumn<QFileDevice::Permissions>("folderMode");
        QTest::addColumn<QFileDevice::Permissions>("fileMode");
        QTest::addColumn<QString>("told");
        QTest::newRow("store read-only")
            << all << QFileDevice::Permissions(QFile::ReadOwner)
            << "o arquivo %1/zevplus.db está protegido contra gravação (somente leitura); devolva";
        QTest::newRow("store unreadable") << all << QFileDevice::Permissions()
                                          << "o arquivo %1/zevplus.db não pode ser lido (sem permissão de leitura)";
        // The two folder rows keep the file readable and writable, so only the folder's mode can
        // be at fault.
        QTest::newRow("folder unreadable") << QFileDevice::Permissions(QFile::WriteOwner | QFile::ExeOwner) << rw
                                           << "a pasta de dados %1 não pode ser lida (sem permissão de leitura)";
        QTest::newRow("folder read-only") << QFileDevice::Permissions(QFile::ReadOwner | QFile::ExeOwner) << rw
                                          << "a pasta de dados %1 está protegida contra gravação (somente leitura)";
    }
    void accessFailuresNameWhatIsWrong()
    {
        QFETCH(QFileDevice::Permissions, folderMode);
        QFETCH(QFileDevice::Permissions, fileMode);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QVERIFY(openStore(dir.path(), nullptr).ok());
        const QString path = dir.path() + "/zevplus.db";
        const auto folderBefore = QFile::permissions(dir.path());
        QVERIFY(QFile::setPermissions(path, fileMode));
        // Masking with the folder's earlier mode only takes rights away, never adds any.
        QVERIFY(QFile::setPermissions(dir.path(), folderMode & folderBefore));
        ScriptedPresenter p;
        const OpenResult r = openStore(dir.path(), &p);
        const QString text = openFailureText(r.error, dir.path());
        // Restored before any check, so a failing check that returns early does not leave a folder
        // QTemporaryDir cannot remove.
        QVERIFY(QFile::setPermissions(dir.path(), folderBefore));
        QVERIFY(!r.ok());
        QCOMPARE(r.error, AccessDenied);
        QVERIFY2(text.startsWith(told.arg(dir.path())), qPrintable(text));
        // 0x7000 keeps the owner bits, which must still equal the row's file mode.
        QCOMPARE(QFile::permissions(path) & 0x7000, fileMode);
        QVERIFY(!QFile::exists(path + "-shm") && !QFile::exists(path + "-wal"));
    }

    void layoutLackingAColumnEndsTheProgram()
    {
        TempStore s;
        // Dropping num_oc leaves vendas without a column the program declares.
        QCOMPARE(s.db->exec("ALTER TABLE vendas DROP COLUMN num_oc"), NoError);
        // Closes the TempStore's connection so openStore reads the altered file afresh.
        s.db.reset();
        ScriptedPresenter p;
        auto r = openStore(s.dir.path(), &p);
        QVERIFY(!r.ok());
        QCOMPARE(r.endMessage, QString("Arquivo Inválido!"));
        QCOMPARE(p.shown.at(0).caption, QString("Arquivo Inválido"));
        // The message names the invalid record declaration with its code.
        QVERIFY(p.shown.at(0).text.contains("Declaração de registro inválida (47)"));
    }

    void missingFolderCannotBeCreated()
    {
        ScriptedPresenter p;
        // The folder's parent does not exist, so openStore cannot make the folder and ends with
        // the creation error.
        auto r = openStore("/nonexistent/zev/dados", &p);
        QVERIFY(!r.ok());
        QCOMPARE(r.endMessage, QString("Erro ao Criar Arquivo!"));
        QCOMPARE(p.shown.at(0).caption, QString("Erro ao Criar Arquivo"));
    }

    // --- numbering
    void firstIdsAndNumbersAcrossCompanies()
    {
        TempStore s;
        ScriptedPresenter p;
        Table<Vendas> v(*s);
        // Five orders for company 1 and a sixth for company 2; ids and numbers both run 1 to 6, as
        // numbers are not restarted per company.
        for (int n = 1; n <= 6; ++n) {
            v.clear();
            v.rec.id_empresa = n <= 5 ? 1 : 2;
            // nextNumber picks the number from KEYNUMER before addNumbered assigns the id through
            // KEYID.
            v.rec.numer = int32_t(nextNumber(*s, Vendas::def(), Vendas::KEYNUMER));
            QCOMPARE(addNumbered(v, Vendas::KEYID, &p), AddResult::Added);
            QCOMPARE(v.rec.id, n);
            QCOMPARE(v.rec.numer, n); // company 2's first order is number 6
        }
        Table<VendasI> i(*s);
        // An empty items table starts its numbering at 1.
        QCOMPARE(nextNumber(*s, VendasI::def(), VendasI::KEYID_VENDASI), 1);
        QCOMPARE(addNumbered(i, VendasI::KEYID_VENDASI, &p), AddResult::Added);
        QCOMPARE(i.rec.id_vendasi, 1);
        QVERIFY(p.shown.isEmpty());
    }

    void customerIdRanges_data()
    {
        // Each row gives the highest customer id already stored and the id localCustomerId must
        // hand out; 0 leaves the table empty.
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("next");
        QTest::newRow("empty table") << 0 << 900001;
        QTest::newRow("central ids only") << 12345 << 912346;
        QTest::newRow("a local customer") << 912346 << 912347;
        // 900000 itself is a central id: the local range starts above it.
        QTest::newRow("highest 99999") << 99999 << 900001;
        QTest::newRow("highest 899999") << 899999 << 900001;
    }
    void customerIdRanges()
    {
        QFETCH(int, highest);
        QFETCH(int, next);
        TempStore s;
        Table<Clientes> c(*s);
        if (highest) {
            c.rec.id = highest;
            QCOMPARE(c.add(), NoError);
        }
        c.clear();
        QCOMPARE(addNumbered(c, Clientes::KEYID, nullptr, localCustomerId), AddResult::Added);
        QCOMPARE(c.rec.id, next);
        // Every expected id is above 900000, so isLocalCustomer must call each of them local.
        QCOMPARE(isLocalCustomer(next), next > 900000);
    }

    void failedAddsAskToRetry()
    {
        TempStore s;
        // While block holds a row, the trigger aborts every insert into socios with the message
        // disk full.
        QCOMPARE(s.db->exec("CREATE TABLE block(x); INSERT INTO block VALUES (1);"
                            "CREATE TRIGGER full BEFORE INSERT ON socios WHEN (SELECT count(*) FROM block) > 0 "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
                 NoError);
        ScriptedPresenter p;
        // Cancel at the first prompt makes addNumbered give up with Cancelled after a single
        // message, adding nothing.
        p.answers << Button::Cancel;
        Table<Socios> soc(*s);
        soc.rec.nome = QString("Sócio");
        QCOMPARE(addNumbered(soc, Socios::KEYID, &p), AddResult::Cancelled);
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].caption, QString("Erro de Numeração Automática"));
        QVERIFY(p.shown[0].text.startsWith("As tentativas de numerar este registro automaticamente falharam.  Erro: "));
        QCOMPARE(count(*s, "SELECT count(*) FROM socios"), 0);

        // "Repetir" tries three more times; the store works again by then.
        struct Unblock : ScriptedPresenter {
            Database *db;
            Button show(const Message &m) override
            {
                ScriptedPresenter::show(m);
                db->exec("DELETE FROM block").ignore();
                return Button::Retry;
            }
        } u;
        u.db = s.db.get();
        QCOMPARE(addNumbered(soc, Socios::KEYID, &u), AddResult::Added);
        // A single prompt means the retry after it succeeded; the socio gets id 1 and keeps the
        // name set before the first attempt.
        QCOMPARE(u.shown.size(), 1);
        QCOMPARE(soc.rec.id_socio, 1);
        QCOMPARE(soc.rec.nome.value(), QString("Sócio"));
    }

    // --- update with the check
    void changedElsewhere_data()
    {
        // Each row picks the table to update: an order is reported with warning 38, a customer
        // with warning 15.
        QTest::addColumn<bool>("customer");
        QTest::newRow("order: warning 38") << false;
        QTest::newRow("customer: warning 15") << true;
    }
    void changedElsewhere()
    {
        QFETCH(bool, customer);
        TempStore s;
        ScriptedPresenter p;
        order(*s, 1, 10, 0);
        Table<Clientes> c1(*s), c2(*s);
        Table<Vendas> v1(*s), v2(*s);
        c1.rec.id = 10;
        QCOMPARE(c1.add(), NoError);
        // TableHandle references let the same steps run on either table; a and b are two handles
        // on the same row.
        TableHandle &a = customer ? static_cast<TableHandle &>(c1) : v1;
        TableHandle &b = customer ? static_cast<TableHandle &>(c2) : v2;
        c1.rec.id = c2.rec.id = 10;
        v1.rec.id = v2.rec.id = 1;
        // Both handles read the row before either writes, so b's record is out of date once a has
        // written.
        QCOMPARE(a.get(0), NoError);
        QCOMPARE(b.get(0), NoError);
        c1.rec.razao = QString("primeira");
        v1.rec.obs = QString("primeira");
        const ChangedWarning which = customer ? ChangedWarning::Customer15 : ChangedWarning::Form38;
        // The first update finds the row as it read it and returns 0.
        QCOMPARE(updateWithCheck(a, which, &p), 0);
        c2.rec.razao = QString("segunda");
        v2.rec.obs = QString("segunda");
        // The second finds the row changed since its read, returns 2, shows one message and loads
        // the stored row into its record.
        QCOMPARE(updateWithCheck(b, which, &p), 2);
        QCOMPARE(p.shown.size(), 1);
        if (customer) {
            QCOMPARE(p.shown[0].caption, QString("Erro ao gravar alteração"));
            QCOMPARE(p.shown[0].text, QString("Este registro foi alterado por outra estação."));
            QCOMPARE(c2.rec.razao.value(), QString("primeira")); // the fresh row is shown
        } else {
            QCOMPARE(p.shown[0].caption, QString("Registro não pode ser gravado"));
            QCOMPARE(v2.rec.obs.value(), QString("primeira"));
        }
    }

    void productIdChangeIsCarriedToItems()
    {
        TempStore s;
        // Item 101 uses product 1 and item 102 product 2.
        order(*s, 1, 10, 2); // items use products 1 and 2
        Table<Produto> pr(*s);
        pr.rec.id = 2;
        pr.rec.id_empresa = 1;
        QCOMPARE(pr.add(), NoError);
        pr.rec.id = 20;
        // Changing the product's id through updateWithCheck rewrites the one item that named
        // product 2.
        QCOMPARE(updateWithCheck(pr, ChangedWarning::Form38, nullptr), 0);
        QCOMPARE(count(*s, "SELECT count(*) FROM vendas_i WHERE produ = 20"), 1);
        QCOMPARE(count(*s, "SELECT count(*) FROM vendas_i WHERE produ = 2"), 0);
    }

    void lockedStoreCannotFrameTheUpdate()
    {
        TempStore s;
        order(*s, 1, 10, 0);
        Table<Vendas> v(*s);
        v.rec.id = 1;
        QCOMPARE(v.get(Vendas::KEYID), NoError);
        // A second connection holds a transaction, waiting up to one second.
        auto other = s.another();
        QCOMPARE(other->begin(1s), NoError);
        ScriptedPresenter p;
        // updateWithCheck cannot begin its own transaction, so it returns 1 and shows a framing
        // message naming vendas.
        QCOMPARE(updateWithCheck(v, ChangedWarning::Form38, &p), 1);
        QCOMPARE(p.shown.at(0).caption, QString("Erro ao Iniciar Transação"));
        QVERIFY(p.shown.at(0).text.contains(
            "ao tentar iniciar a transação de alteração em vendas.  Transação de alteração cancelada."));
        // Releases the other connection's transaction before the store closes.
        other->rollback();
    }

    // --- delete with dependants
    void orderGoesWithItsItems()
    {
        TempStore s;
        // Order 1 has items 101 to 103 and order 2 has item 201, each item with one accessory.
        order(*s, 1, 10, 3);
        order(*s, 2, 10, 1);
        Table<Vendas> v(*s);
        v.rec.id = 1;
        QCOMPARE(v.get(Vendas::KEYID), NoError);
        // Deleting order 1 removes its items and their accessories, leaving only order 2's row in
        // each table.
        QCOMPARE(deleteWithDependants(v, nullptr), 0);
        QCOMPARE(count(*s, "SELECT count(*) FROM vendas"), 1);
        QCOMPARE(count(*s, "SELECT count(*) FROM vendas_i"), 1);
        QCOMPARE(count(*s, "SELECT count(*) FROM pedacessorio"), 1);
    }

    void orderDeleteIsAllOrNothing()
    {
        TempStore s;
        order(*s, 1, 10, 3);
        // The trigger blocks only item 103, the last of order 1, so the others could be deleted
        // before the failure.
        QCOMPARE(s.db->exec("CREATE TRIGGER stuck BEFORE DELETE ON vendas_i WHEN OLD.id_vendasi = 103 "
                            "BEGIN SELECT RAISE(ABORT, 'item preso'); END"),
                 NoError);
        Table<Vendas> v(*s);
        v.rec.id = 1;
        QCOMPARE(v.get(Vendas::KEYID), NoError);
        ScriptedPresenter p;
        // The failure returns 1 and names vendas_i; every count is back at its full value, so the
        // order, items and accessories go together or not at all.
        QCOMPARE(deleteWithDependants(v, &p), 1);
        QCOMPARE(p.shown.at(0).caption, QString("Erro ao Excluir Registro"));
        QVERIFY(p.shown.at(0).text.endsWith("|Tabela: vendas_i."));
        QCOMPARE(count(*s, "SELECT count(*) FROM vendas"), 1);
        QCOMPARE(count(*s, "SELECT count(*) FROM vendas_i"), 3);
        QCOMPARE(count(*s, "SELECT count(*) FROM pedacessorio"), 3);
    }

    void customerWithOrdersIsKept()
    {
        TempStore s;
        Table<Clientes> c(*s);
        c.rec.id = 10;
        QCOMPARE(c.add(), NoError);
        // The ctr and socios rows point at customer 10, and so does the order added next.
        QCOMPARE(s.db->exec("INSERT INTO ctr(numer, id_empresa, deved) VALUES ('1', 1, 10);"
                            "INSERT INTO socios(id_socio, id_cliente) VALUES (1, 10)"),
                 NoError);
        order(*s, 1, 10, 0);
        ScriptedPresenter p;
        // The order blocks the delete with a referential integrity message naming vendas, and
        // nothing is removed.
        QCOMPARE(deleteWithDependants(c, &p), 1);
        QCOMPARE(p.shown.at(0).caption, QString("Erro de integridade referencial"));
        QVERIFY(p.shown.at(0).text.startsWith("Este registro tem uma ou mais referencias no arquivo vendas."));
        QCOMPARE(count(*s, "SELECT count(*) FROM clientes"), 1);
        QCOMPARE(count(*s, "SELECT count(*) FROM ctr"), 1);
        QCOMPARE(count(*s, "SELECT count(*) FROM socios"), 1);

        QCOMPARE(s.db->exec("DELETE FROM vendas"), NoError);
        // With the orders gone, the customer's ctr and socios rows are removed along with it.
        QCOMPARE(deleteWithDependants(c, &p), 0);
        QCOMPARE(count(*s, "SELECT count(*) FROM clientes"), 0);
        QCOMPARE(count(*s, "SELECT count(*) FROM ctr"), 0);
        QCOMPARE(count(*s, "SELECT count(*) FROM socios"), 0);
    }

    void productInUseIsKept()
    {
        TempStore s;
        order(*s, 1, 10, 1);
        Table<Produto> pr(*s);
        pr.rec.id = 1;
        QCOMPARE(pr.add(), NoError);
        ScriptedPresenter p;
        // The item in vendas_i keeps product 1 from being deleted.
        QCOMPARE(deleteWithDependants(pr, &p), 1);
        QVERIFY(p.shown.at(0).text.contains("no arquivo vendas_i."));
        QCOMPARE(count(*s, "SELECT count(*) FROM produto"), 1);
    }

    // --- table rules
    void switchesAndCompanyConfiguration()
    {
        TempStore s;
        // With no cfgsis row the switch reads 0.
        QCOMPARE(configSwitch(*s, kSwitchInvoiceFraction), 0);
        QCOMPARE(s.db->exec("INSERT INTO cfgsis(codigo, ativo) VALUES (53596, 1)"), NoError);
        QCOMPARE(configSwitch(*s, kSwitchInvoiceFraction), 1);
        // Another code still reads 0, so only the inserted row is read.
        QCOMPARE(configSwitch(*s, 1), 0);

        // A company without a zevcfg row gets zero and empty values instead of a failure.
        const ZevCfg none = companyConfig(*s, 1);
        QCOMPARE(none.id_empresa, 0);
        QCOMPARE(none.dias_bloqueio, 0);
        QCOMPARE(none.permitir_flex, 0);
        QVERIFY(none.sistema.isEmpty());
        QCOMPARE(s.db->exec("INSERT INTO zevcfg(id_empresa, dias_bloqueio, sistema) VALUES (1, 3, 'sig')"), NoError);
        const ZevCfg one = companyConfig(*s, 1);
        QCOMPARE(one.dias_bloqueio, 3);
        QCOMPARE(one.sistema.value(), QString("sig"));
        // Company 2 has no row, so its blocking days read 0.
        QCOMPARE(companyConfig(*s, 2).dias_bloqueio, 0);
    }

    // An open order form keeps the communication away, in this program and
    // in another one on the same folder. A mark counts only while its
    // program holds it: a mark of a program that is gone, one whose number
    // now names an unrelated program, and an old mark that is not a lock
    // file do not count, and go.
    void orderFormsOpenAcrossPrograms()
    {
        QTemporaryDir dir;
        QCOMPARE(orderFormsOpen(dir.path()), 0);
        {
            // An open form counts in this process and in the folder; leaving the scope removes its
            // mark file.
            OrderFormInProgress form(dir.path());
            QCOMPARE(orderFormsInThisProcess(), 1);
            QCOMPARE(orderFormsOpen(dir.path()), 1);
        }
        QCOMPARE(orderFormsOpen(dir.path()), 0);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

        // The child opens a form and waits for signals forever, never returning into the slot.
        const pid_t other = fork(); // another program of the installation with its order form open
        if (other == 0) {
            OrderFormInProgress form(dir.path());
            for (;;)
                pause();
        }
        QVERIFY(other > 0);
        // SIGKILL ends the child without running its destructors, so its mark stays behind;
        // waitpid reaps it.
        const auto stopOther = [other] { // it ends without removing its mark
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        };
        // Kills the child if a check returns early from the slot.
        auto stopOtherOnFailure = qScopeGuard(stopOther);
        // Marks are named pedido-aberto-<pid>-<n>; this returns the full path of a process's first
        // mark, or an empty string.
        const auto markOf = [&](pid_t pid) {
            const QStringList marks = QDir(dir.path()).entryList({"pedido-aberto-" + QString::number(pid) + "-*"});
            return marks.isEmpty() ? QString() : dir.filePath(marks.first());
        };
        // Waits until the child has written its mark, not just created it.
        QTRY_VERIFY(!markOf(other).isEmpty() && QFileInfo(markOf(other)).size() > 0);
        const QString otherMark = markOf(other);
        QCOMPARE(orderFormsOpen(dir.path()), 1);

        QProcess sleeper; // alive, and no order form of ours
        sleeper.start("sleep", {"30"});
        QVERIFY(sleeper.waitForStarted());
        const QString sleeperPid = QString::number(sleeper.processId());
        // The forged mark keeps the child's content but replaces its first line with the pid of a
        // live sleep process that holds no order form.
        QByteArray forged = fileBytes(otherMark);
        forged.replace(0, forged.indexOf('\n'), sleeperPid.toLatin1());
        const QString forgedMark = dir.filePath("pedido-aberto-" + sleeperPid + "-0");
        writeFile(forgedMark, forged);
        const QString oldMark = dir.filePath("pedido-aberto-" + sleeperPid + "-1");
        // An empty file under the same live pid, then dated an hour back.
        writeFile(oldMark, {});
        QFile old(oldMark);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        old.close();
        // Only the child's mark counts; the forged and the old mark are removed while counting.
        QCOMPARE(orderFormsOpen(dir.path()), 1);
        QVERIFY(!QFile::exists(forgedMark));
        QVERIFY(!QFile::exists(oldMark));
        QVERIFY(QFile::exists(otherMark));

        // The child is stopped by hand from here, so the guard is dismissed.
        stopOtherOnFailure.dismiss();
        stopOther();
        // Once the child is dead its mark no longer counts and is removed.
        QCOMPARE(orderFormsOpen(dir.path()), 0);
        QVERIFY(!QFile::exists(otherMark));
        sleeper.kill();
        sleeper.waitForFinished();
    }

    void warningTexts()
    {
        // FileLocked's text and code appear in parentheses after Erro.
        Result e = FileLocked;
        QCOMPARE(warningMessage(TransactionFramingError, "Exclusão", "clientes", e).text,
                 QString("Erro: (Arquivo já está bloqueado (32)) ao tentar iniciar a transação de exclusão em "
                         "clientes.  Transação de exclusão cancelada."));
        // A driver result carries a code and SQLite's message; the save text joins its parts with
        // | and ends naming the table.
        e = Result::driver(FileSystemError, 13, "database or disk is full");
        QCOMPARE(warningMessage(SaveError, "vendas", {}, e).text,
                 QString("Ocorreu um erro durante a operação!|espaço em disco insuficiente (13: database or disk is "
                         "full)|Tabela: vendas."));
        QCOMPARE(warningMessage(DuplicateKeyWarning, "CNPJ/CPF + Sufixo").text,
                 QString("Impossivel gravar registro, chave duplicada ao gravar: CNPJ/CPF + Sufixo"));
        const Message del = warningMessage(ConfirmDelete);
        // Confirm delete offers Ok and Cancel with Cancel as default; cancelling changes defaults
        // to No.
        QCOMPARE(del.buttons, Button::Ok | Button::Cancel);
        QCOMPARE(del.defaultButton, Button::Cancel);
        QCOMPARE(warningMessage(CancelChanges).defaultButton, Button::No);
        QCOMPARE(endMessage(FileAccessError), QString("Erro de Disco"));
        // SQLite's own text is no file name.
        QCOMPARE(openFailureText(Result::driver(AccessDenied, 8, "attempt to write a readonly database"), "/d"),
                 QString("o arquivo /d/zevplus.db está protegido contra gravação (somente leitura); devolva ao seu "
                         "dono a permissão de gravação e tente de novo"));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestConventions)
#include "tst_conventions.moc"
