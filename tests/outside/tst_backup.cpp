/*
 * Exercises the backup library on BackupFixture folders. It covers a round trip that the kept copy
 * can undo, archives re-packed with the system's tar, refused archives that leave the folder
 * untouched, and folders held by a communication run or an order form. It also covers damaged or
 * missing stores, restores killed at each step by a helper process, backups that cannot be
 * written, and the rotation of automatic copies. Each test builds its own fixture and judges
 * results by comparing dumps or folder states taken before and after. Archives are written with
 * the library's ArchiveWriter and read back with extractArchive, and strayWal yields the
 * write-ahead log of another store.
 */
#include "backup_fixture.h"
#include "outside/backup/archive_io.h"
#include "outside/backup/folder_hold.h"
#include "outside/backup/store_copy.h"
#include "store/order_form_lock.h"
#include "temp_store.h"

#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

#include <csignal>

using namespace zev;

namespace {

// A file that cannot be opened yields empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An archive with the given members, written by the backup's own writer.
void writeArchive(const QString &path, const QList<QPair<QString, QByteArray>> &members)
{
    // Written with mode 0600 and finished by commit, which must succeed.
    backup::ArchiveWriter w(BackupFixture::local(path), 0600);
    QVERIFY(w.open());
    for (const auto &[name, bytes] : members) {
        backup::Member m;
        QVERIFY(w.addBytes(name.toStdString(), bytes.toStdString(), &m));
    }
    QVERIFY(w.commit());
}

// The members of an archive, read with the backup's reader.
QList<QPair<QString, QByteArray>> membersOf(const QString &archive, const QString &scratch)
{
    QDir().mkpath(scratch);
    // Only the three names a backup holds are extracted; callers index the result in archive
    // order, as store, bd.ver and manifest.
    const backup::ReadResult r = backup::extractArchive(BackupFixture::local(archive), BackupFixture::local(scratch),
                                                        {"zevplus.db", "bd.ver", "manifesto.txt"}, {});
    QList<QPair<QString, QByteArray>> out;
    for (const backup::Member &m : r.members)
        out << qMakePair(QString::fromStdString(m.name), readAll(scratch + "/" + QString::fromStdString(m.name)));
    return out;
}

QString sha256(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

QStringList leftovers(const QString &folder)
{
    // Name patterns of the temporary files around a backup or restore; none may remain after a
    // finished run.
    return QDir(folder).entryList({".restauracao-*", ".zevbak-*", ".*.zevbak*"}, QDir::AllEntries | QDir::Hidden);
}

// The WAL of another store, with rows it has not yet put into its file.
QByteArray strayWal()
{
    BackupFixture other;
    other.makeStore(5);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(other.folder + "/zevplus.db").constData(), &db);
    // With automatic checkpoints off, the deletion and the update stay in the WAL file and not in
    // the store.
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; DELETE FROM clientes; UPDATE vendas SET obs = 'de outra pasta'",
                 nullptr, nullptr, nullptr);
    // Read before closing, because closing the last connection checkpoints the WAL into the store
    // and removes it.
    const QByteArray wal = readAll(other.folder + "/zevplus.db-wal");
    sqlite3_close(db);
    return wal;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void roundTripGivesBackEveryRowAndCanBeUndone()
    {
        BackupFixture f;
        f.makeStore();
        const QByteArray atBackup = f.dump();
        const QString archive = f.root.path() + "/copia.zevbak";
        backup::Outcome o = f.backupTo(archive);
        QVERIFY2(o, o.error.c_str());
        // Neither group nor others may read the archive.
        QCOMPARE(QFile(archive).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // The manifest tells what the store held.
        backup::Manifest m;
        o = backup::inspect(f.local(archive), f.local(f.folder), kLayoutVersion, &m);
        QVERIFY2(o, o.error.c_str());
        QCOMPARE(m.store.layoutVersion, kLayoutVersion);
        QCOMPARE(m.store.pendingOrders, 2);
        // Released orders 3 and 4 are counted across both companies.
        QCOMPARE(m.store.releasedOrders, 2);
        QCOMPARE(m.store.companies.size(), size_t(2));
        QCOMPARE(QString::fromStdString(m.store.companies[1].name), QString("Filial \"Sul\""));
        QCOMPARE(m.folder, std::string("dados"));
        QVERIFY(m.member("zevplus.db") && m.member("bd.ver"));

        // Work after the backup: an order released, another typed, customers gone.
        f.exec("UPDATE vendas SET situa = 2 WHERE id = 1; INSERT INTO vendas(id, id_empresa, numer, situa) "
               "VALUES (9, 1, 9, 1); DELETE FROM clientes WHERE id > 10;");
        const QByteArray afterChanges = f.dump();
        QVERIFY(afterChanges != atBackup);

        // A program that has the store open goes on with it.
        auto program = store::Database::openFile(f.folder, false, nullptr);
        QCOMPARE(countRows(*program, "SELECT count(*) FROM clientes"), 10);

        backup::RestoreReport report;
        o = f.restoreFrom(archive, &report);
        QVERIFY2(o, o.error.c_str());
        QCOMPARE(f.dump(), atBackup);
        QVERIFY(!report.needsMigration);
        // The same connection sees all 50 customers once the restore is done.
        QCOMPARE(countRows(*program, "SELECT count(*) FROM clientes"), 50);
        // No temporary files and no communication lock file remain.
        QVERIFY(leftovers(f.folder).isEmpty());
        QVERIFY(!QFile::exists(f.folder + "/zevplus.db.comunicacao"));
        QCOMPARE(readAll(f.folder + "/bd.ver"), QByteArray("[ZEVPlus]\nVersaoBD=187\n"));

        // The replaced store was kept, owner-only: restoring it undoes the restore.
        const QString kept = QString::fromStdString(report.keptCopy);
        // The store being replaced is archived under copias-automaticas.
        QVERIFY2(kept.startsWith(f.folder + "/copias-automaticas/zevplus-") && kept.endsWith("-restauracao.zevbak"),
                 qPrintable(kept));
        // The folder of kept copies gives others neither read nor traverse rights.
        QCOMPARE(QFileInfo(f.folder + "/copias-automaticas").permissions() & (QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
        // Restoring the kept copy brings back the state that had the changes.
        o = f.restoreFrom(kept);
        QVERIFY2(o, o.error.c_str());
        QCOMPARE(f.dump(), afterChanges);
    }

    // A copy a technician unpacked and packed again with the system's tar
    // (from inside its folder, gzip or xz) restores as the original does.
    void aCopyPackedAgainWithTarRestores_data()
    {
        QTest::addColumn<QStringList>("tarArgs");
        // ARQ and DIR are replaced by the archive and folder paths in the test.
        QTest::newRow("tar czf, ./ names") << QStringList{"czf", "ARQ", "-C", "DIR", "."};
        QTest::newRow("tar cJf, plain names")
            << QStringList{"cJf", "ARQ", "-C", "DIR", "manifesto.txt", "zevplus.db", "bd.ver"};
    }
    void aCopyPackedAgainWithTarRestores()
    {
        QFETCH(QStringList, tarArgs);
        BackupFixture f;
        f.makeStore();
        const QByteArray atBackup = f.dump();
        const QString original = f.root.path() + "/copia.zevbak";
        QVERIFY(f.backupTo(original));
        const QString unpacked = f.root.path() + "/aberta";
        QVERIFY(QDir().mkpath(unpacked));
        // Unpacked with xzf, so the original is a gzip-compressed tar.
        QCOMPARE(QProcess::execute("tar", {"xzf", original, "-C", unpacked}), 0);
        const QString again = f.root.path() + "/de-novo.zevbak";
        tarArgs.replaceInStrings("ARQ", again).replaceInStrings("DIR", unpacked);
        QCOMPARE(QProcess::execute("tar", tarArgs), 0);
        // Customers are deleted, so a matching dump proves the restore put them back.
        f.exec("DELETE FROM clientes");
        const backup::Outcome o = f.restoreFrom(again);
        QVERIFY2(o, o.error.c_str());
        QCOMPARE(f.dump(), atBackup);
    }

    void badArchivesAreRefusedWithNothingChanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << "empty"
                                    << "vazio";
        QTest::newRow("missing file") << "missing"
                                      << "não existe";
        QTest::newRow("a folder") << "folder"
                                  << "não é um arquivo comum";
        QTest::newRow("text of another program") << "text"
                                                 << "não é uma cópia de segurança do ZEV+";
        QTest::newRow("truncated") << "truncated"
                                   << "incompleta ou danificada";
        QTest::newRow("cut before the manifest") << "noManifest"
                                                 << "falta o manifesto";
        QTest::newRow("tar.gz of another program") << "otherTar"
                                                   << "não faz parte de uma cópia do ZEV+";
        QTest::newRow("member with ../ in its name") << "dotdot"
                                                     << "não faz parte de uma cópia do ZEV+";
        QTest::newRow("member with an absolute name") << "absolute"
                                                      << "não faz parte de uma cópia do ZEV+";
        QTest::newRow("member given twice") << "twice"
                                            << "aparece duas vezes";
        QTest::newRow("store changed after it was written") << "changedStore"
                                                            << "foi alterado depois";
        QTest::newRow("bd.ver changed after it was written") << "changedVersion"
                                                             << "foi alterado depois";
        QTest::newRow("member the manifest does not list") << "unlisted"
                                                           << "que o manifesto não lista";
        QTest::newRow("newer table version") << "newer"
                                             << "versão mais nova do ZEV+";
        QTest::newRow("damaged store, checksums right") << "damagedStore"
                                                        << "está danificado";
        QTest::newRow("manifest of a later format") << "laterFormat"
                                                    << "formato mais novo";
    }

    void badArchivesAreRefusedWithNothingChanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        BackupFixture f;
        f.makeStore();
        const QString good = f.root.path() + "/boa.zevbak";
        QVERIFY(f.backupTo(good));
        // Three members, index 0 the store and 2 the manifest; the cases below build bad archives
        // from them.
        const auto members = membersOf(good, f.root.path() + "/membros");
        QCOMPARE(members.size(), 3);
        const QByteArray storeBytes = members[0].second;
        const QByteArray manifest = members[2].second;
        QString bad = f.root.path() + "/ruim.zevbak";

        if (kind == "empty") {
            QVERIFY(writeAll(bad, {}));
        } else if (kind == "missing") {
            bad = f.root.path() + "/nada.zevbak";
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(bad));
        } else if (kind == "text") {
            QVERIFY(writeAll(bad, "%PDF-1.4\nnão é uma cópia\n"));
        } else if (kind == "truncated") {
            // 5000 customers make the archive large enough that keeping only its first third cuts
            // into a member.
            BackupFixture other;
            other.makeStore(5000);
            QVERIFY(other.backupTo(bad));
            const QByteArray whole = readAll(bad);
            QVERIFY(writeAll(bad, whole.left(whole.size() / 3)));
        } else if (kind == "noManifest") {
            writeArchive(bad, {members[0], members[1]});
        } else if (kind == "otherTar") {
            writeArchive(bad, {{"notas.txt", "olá"}});
        } else if (kind == "dotdot") {
            // The manifest is unchanged while the store member's name points outside the folder.
            writeArchive(bad, {{"../zevplus.db", storeBytes}, members[2]});
        } else if (kind == "absolute") {
            writeArchive(bad, {{f.folder + "/zevplus.db", storeBytes}, members[2]});
        } else if (kind == "twice") {
            // The store member appears twice, ahead of the others.
            writeArchive(bad, {members[0], members[0], members[1], members[2]});
        } else if (kind == "changedStore") {
            QByteArray changed = storeBytes;
            // One byte near the end is flipped while the manifest keeps the old checksum.
            changed[changed.size() - 10] = char(changed[changed.size() - 10] ^ 0x55);
            writeArchive(bad, {{"zevplus.db", changed}, members[1], members[2]});
        } else if (kind == "changedVersion") {
            writeArchive(bad, {members[0], {"bd.ver", "[ZEVPlus]\nVersaoBD=999\n"}, members[2]});
        } else if (kind == "unlisted") {
            QString text = QString::fromUtf8(manifest);
            // The manifest's line for bd.ver is removed, so bd.ver is present but unlisted.
            text.remove(QRegularExpression("arquivo=bd\\.ver[^\n]*\n"));
            writeArchive(bad, {members[0], members[1], {"manifesto.txt", text.toUtf8()}});
        } else if (kind == "newer" || kind == "damagedStore") {
            // A store consistent with its manifest, but of a newer program,
            // or whose pages do not hold together.
            BackupFixture other;
            // 2000 customers give the store enough pages for the damage below to land on row data.
            other.makeStore(2000);
            if (kind == "newer")
                other.exec("PRAGMA user_version = 999");
            QVERIFY(other.backupTo(bad));
            if (kind == "damagedStore") {
                auto parts = membersOf(bad, other.root.path() + "/membros");
                QByteArray broken = parts[0].second;
                // Bytes 12288 to 12887 are set to 0xff, and the manifest's checksum is replaced
                // with the broken store's. Only a check of the store's own structure can then
                // catch it.
                for (int i = 4096 * 3; i < 4096 * 3 + 600; ++i) // a page of a table's rows
                    broken[i] = char(0xff);
                QString text = QString::fromUtf8(parts[2].second);
                text.replace(sha256(parts[0].second), sha256(broken));
                writeArchive(bad, {{"zevplus.db", broken}, parts[1], {"manifesto.txt", text.toUtf8()}});
            }
        } else if (kind == "laterFormat") {
            QByteArray m = manifest;
            // Manifest format 1 is rewritten as 2.
            m.replace("formato=1\n", "formato=2\n");
            writeArchive(bad, {members[0], members[1], {"manifesto.txt", m}});
        }

        // The refused restore must leave this state byte for byte, with no store written beside
        // the folder and no copies folder made.
        const QByteArray before = f.folderState();
        const backup::Outcome o = f.restoreFrom(bad);
        QVERIFY(!o);
        QVERIFY2(QString::fromStdString(o.error).contains(reason), o.error.c_str());
        QCOMPARE(f.folderState(), before);
        QVERIFY(!QFile::exists(f.root.path() + "/zevplus.db")); // nothing written beside the folder
        QVERIFY(!QFile::exists(f.folder + "/copias-automaticas"));
    }

    void aLockedFolderIsRefused_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a communication run") << "communication"
                                             << "comunicação em andamento";
        QTest::newRow("an order form of this program") << "orderForm"
                                                       << "pedido aberto";
        QTest::newRow("an order form of another program") << "otherProgram"
                                                          << "pedido aberto";
    }

    void aLockedFolderIsRefused()
    {
        QFETCH(QString, holder);
        QFETCH(QString, reason);
        BackupFixture f;
        f.makeStore();
        const QString archive = f.root.path() + "/copia.zevbak";
        QVERIFY(f.backupTo(archive));
        f.exec("DELETE FROM vendas WHERE id = 1");
        const QByteArray before = f.dump();

        std::unique_ptr<QLockFile> run;
        std::unique_ptr<store::OrderFormInProgress> form;
        QProcess other;
        if (holder == "communication") {
            // Locked with the lock file a communication run holds in the folder.
            run = std::make_unique<QLockFile>(f.folder + "/zevplus.db.comunicacao");
            QVERIFY(run->tryLock(0));
        } else if (holder == "orderForm") {
            // Holds this program's own order-form mark while it lives.
            form = std::make_unique<store::OrderFormInProgress>(f.folder);
        } else {
            // Another process holds a mark as the order form of another program does.
            const QString mark = f.folder + "/pedido-aberto-99999-0";
            // A mark file named with a process id, locked with flock by a separate python process
            // as another program's form would.
            QVERIFY(writeAll(mark, "99999\nzevplus\nhost\n"));
            other.start("/usr/bin/python3", {"-c",
                                             "import fcntl, sys, time\n"
                                             "f = open(sys.argv[1])\n"
                                             "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                             "time.sleep(30)\n",
                                             mark});
            QVERIFY(other.waitForStarted());
            // Waits until the library sees the mark as held.
            QTRY_VERIFY(backup::markHeld(BackupFixture::local(mark)));
        }
        const backup::Outcome o = f.restoreFrom(archive);
        // The python process is stopped here whatever the outcome, before checks that may return
        // early.
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
        QVERIFY(!o);
        QVERIFY2(QString::fromStdString(o.error).contains(reason), o.error.c_str());
        // The store is still the one with order 1 deleted.
        QCOMPARE(f.dump(), before);
        QVERIFY(!QFile::exists(f.folder + "/copias-automaticas"));

        // Once the folder is free again the same restore goes through; a
        // mark a program left when it died does not count.
        run.reset();
        // Both holders are dropped; in the python row the mark file stays, but nothing locks it
        // any more.
        form.reset();
        QVERIFY(f.restoreFrom(archive));
        // Five orders again, since the restore brought back order 1.
        QCOMPARE(countRows(*store::Database::openFile(f.folder, false, nullptr), "SELECT count(*) FROM vendas"), 5);
    }

    void aRestoreHoldsTheFolderAgainstACommunication()
    {
        BackupFixture f;
        f.makeStore(1);
        // While this hold is taken, the communication lock cannot be taken and a second hold is
        // refused.
        backup::FolderHold hold(BackupFixture::local(f.folder));
        std::string why;
        QVERIFY(hold.take(&why));
        QLockFile run(f.folder + "/zevplus.db.comunicacao");
        QVERIFY(!run.tryLock(0)); // as zevcom and the window try it
        backup::FolderHold second(BackupFixture::local(f.folder));
        QVERIFY(!second.take(&why));
    }

    void aDamagedOrMissingStoreCanBeRestoredOver_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("no store") << "missing";
    }

    void aDamagedOrMissingStoreCanBeRestoredOver()
    {
        QFETCH(QString, state);
        BackupFixture f;
        f.makeStore();
        const QByteArray atBackup = f.dump();
        const QString archive = f.root.path() + "/copia.zevbak";
        QVERIFY(f.backupTo(archive));
        // 200000 bytes of 'x', which no database reader accepts.
        const QByteArray garbage(200000, 'x');
        if (state == "garbage")
            QVERIFY(writeAll(f.folder + "/zevplus.db", garbage));
        else // a journal left without its store is not applied to the restored one
            QVERIFY(QFile::remove(f.folder + "/zevplus.db") && writeAll(f.folder + "/zevplus.db-wal", strayWal()));
        backup::RestoreReport report;
        const backup::Outcome o = f.restoreFrom(archive, &report);
        QVERIFY2(o, o.error.c_str());
        QCOMPARE(f.dump(), atBackup);
        // The garbage the restore replaced is kept byte for byte; with no store there is nothing
        // to keep, and keptCopy is empty.
        if (state == "garbage") // what was there is kept as it was
            QCOMPARE(readAll(QString::fromStdString(report.keptCopy)), garbage);
        else
            QVERIFY(report.keptCopy.empty());
        QVERIFY(leftovers(f.folder).isEmpty());
    }

    void aKillDuringARestoreLeavesTheOldStoreOrTheNew_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("delayMs");
        // One row per RestoreStep with no delay, then rows killed only by time, with step -1.
        for (int s = 0; s <= int(backup::RestoreStep::Done); ++s)
            QTest::addRow("after step %d", s) << s << 0;
        for (int ms : {5, 30, 80, 160})
            QTest::addRow("after %d ms", ms) << -1 << ms;
    }

    void aKillDuringARestoreLeavesTheOldStoreOrTheNew()
    {
        QFETCH(int, step);
        QFETCH(int, delayMs);
        BackupFixture f;
        // 8000 customers make the restore long enough for the timed kills to land inside it.
        f.makeStore(8000);
        const QByteArray atBackup = f.dump();
        const QString archive = f.root.path() + "/copia.zevbak";
        QVERIFY(f.backupTo(archive));
        // Changes made after the backup, so the old and restored dumps differ.
        f.exec("DELETE FROM clientes WHERE id % 3 = 0; UPDATE vendas SET situa = 2");
        const QByteArray before = f.dump();

        QProcess helper;
        helper.start(KILL_HELPER_PATH, {f.folder, archive, QString::number(step), QString::number(delayMs)});
        QVERIFY(helper.waitForFinished(60000));
        // The helper was either killed or finished the restore with exit 0, since a timed kill may
        // come after it is done.
        QVERIFY2(helper.exitStatus() == QProcess::CrashExit || helper.exitCode() == 0,
                 helper.readAllStandardError().constData());

        const QByteArray after = f.dump();
        // No mixed state is allowed. Killed after StoreReplaced, the new store must be there;
        // killed before it, the old one; at StoreReplaced itself, either.
        QVERIFY2(after == before || after == atBackup, "the store is neither the old one nor the restored one");
        if (step > int(backup::RestoreStep::StoreReplaced))
            QCOMPARE(after, atBackup);
        if (step >= 0 && step < int(backup::RestoreStep::StoreReplaced))
            QCOMPARE(after, before);
        // The folder works: its store passes the integrity check and the
        // restore runs again to its end.
        QCOMPARE(backup::checkIntegrity(f.local(f.folder + "/zevplus.db")), std::string());
        const backup::Outcome again = f.restoreFrom(archive);
        QVERIFY2(again, again.error.c_str());
        QCOMPARE(f.dump(), atBackup);
        QVERIFY(leftovers(f.folder).isEmpty());
    }

    void aBackupThatCannotBeWrittenLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder that does not exist") << "missing/copia.zevbak"
                                                    << "não existe";
        QTest::newRow("a device") << "/dev/full"
                                  << "não é um arquivo comum";
        QTest::newRow("the store itself") << "dados/zevplus.db"
                                          << "banco de dados";
        QTest::newRow("folder without write permission") << "travada/copia.zevbak"
                                                         << "permissão";
        // An empty reason matches any error text.
        QTest::newRow("full disk") << "cheio/copia.zevbak"
                                   << "";
    }

    void aBackupThatCannotBeWrittenLeavesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // Permissions do not stop root, so that row is skipped.
        if (target.startsWith("travada") && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        BackupFixture f;
        f.makeStore(3000);
        const QByteArray storeBefore = readAll(f.folder + "/zevplus.db");
        // /dev/full is used as given; other targets go under the fixture's root.
        const QString path = target.startsWith('/') ? target : f.root.path() + "/" + target;
        const QString dir = QFileInfo(path).absolutePath();
        // Listed before the folders are made, so a folder that does not exist yet lists as empty.
        const QStringList filesBefore = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        if (target.startsWith("travada") || target.startsWith("cheio"))
            QVERIFY(QDir().mkpath(dir));
        // Read and traverse only, so nothing can be created in it.
        if (target.startsWith("travada"))
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        if (target.startsWith("cheio")) {
            // Past the file-size limit the kernel sends SIGXFSZ, which would end the test; with it
            // ignored, the write fails with an error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit small {
                16384, old.rlim_max
            };
            // Files this process writes are capped at 16384 bytes, which the backup meets as a
            // full disk.
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const backup::Outcome o = f.backupTo(path);
        // The old limit comes back before any check can return early.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!o);
        QVERIFY2(QString::fromStdString(o.error).contains(reason), o.error.c_str());
        // The store is untouched, and the target folder holds the same files as before, so no
        // partial archive is left.
        QCOMPARE(readAll(f.folder + "/zevplus.db"), storeBefore);
        if (!dir.startsWith("/dev"))
            QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    void automaticCopiesKeepTheLastFew()
    {
        BackupFixture f;
        f.makeStore(5);
        QVERIFY(!backup::safetyCopyMadeToday(f.local(f.folder)));
        QStringList made;
        // Four copies with a limit of 2, with the store changed before each.
        for (int i = 0; i < 4; ++i) {
            f.exec(QString("UPDATE vendas SET obs = 'volta %1' WHERE id = 1").arg(i));
            std::string path;
            QVERIFY(backup::safetyCopy(f.local(f.folder), "comunicacao", 2, &path));
            made << QString::fromStdString(path);
        }
        QVERIFY(backup::safetyCopyMadeToday(f.local(f.folder)));
        QStringList left;
        for (const QString &name : QDir(f.folder + "/copias-automaticas").entryList(QDir::Files))
            left << f.folder + "/copias-automaticas/" + name;
        left.sort();
        QStringList expected{made[2], made[3]};
        expected.sort();
        // Only the last two remain, made[2] and made[3].
        QCOMPARE(left, expected);
        // The newest copy is readable by its owner only.
        QCOMPARE(QFile(made.last()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
