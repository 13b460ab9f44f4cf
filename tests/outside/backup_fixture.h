/*
 * Builds a data folder inside a temporary directory, with a store, rows and a bd.ver file, and
 * runs the backup library's backup and restore on it. makeStore must run first; exec then changes
 * the store through a connection of its own. dump opens a store file read-only through sqlite
 * directly and writes every table, sorted by name, row by row in rowid order, so equal dumps mean
 * equal contents. folderState adds the folder's file names and bd.ver's text. Paths reach the
 * backup library in the file-system encoding.
 */
#pragma once

#include "common/layout_version.h"
#include "outside/backup/backup.h"
#include "store/conventions.h"
#include "store/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// A data folder with a store of a few companies, customers and orders, and
// what the tests compare: every row of every table, and the folder's files.
struct BackupFixture {
    QTemporaryDir root;
    // Not created until makeStore runs; the temporary root goes away with the fixture.
    QString folder = root.path() + "/dados";

    static std::string local(const QString &path) { return QFile::encodeName(path).toStdString(); }

    // Creates the store with `customers` customers, 2 pending and 1 released
    // order of company 1 and 1 released order of company 2.
    void makeStore(int customers = 50)
    {
        QVERIFY(QDir().mkpath(folder));
        // The inserts below rely on the opened store having the tables they fill.
        auto opened = zev::store::openStore(folder, nullptr, zev::store::Asking::Never);
        QVERIFY(opened.ok());
        // user_version is set to the current layout version, and all rows go in one transaction.
        // By situa, orders 1 and 2 are at 1, orders 3 and 4 (one per company) at 2, and order 5 at
        // 3. Company 2's quoted name and the accented customer names exercise quoting and
        // encoding.
        QString sql = "PRAGMA user_version = " + QString::number(zev::kLayoutVersion)
                      + "; BEGIN;"
                        "INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Comercial Ipê Ltda'), (2, 'Filial \"Sul\"');"
                        "INSERT INTO vendas(id, id_empresa, numer, situa, obs) VALUES"
                        " (1, 1, 1, 1, 'pendente'), (2, 1, 2, 1, 'pendente 2'), (3, 1, 3, 2, 'liberado'),"
                        " (4, 2, 5, 2, 'liberado sul'), (5, 1, 4, 3, 'transmitido');"
                        "INSERT INTO vendas_i(id_vendasi, id_venda, produ, qtd) VALUES (1, 1, 10, 2), (2, 3, 11, 1);";
        // A recursive CTE counts from 1 to `customers`: with 3 it makes ids 1, 2 and 3, named
        // "Cliente 1 ção" and so on.
        sql += QString("INSERT INTO clientes(id, nome) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) SELECT i, 'Cliente ' || i || ' ção' FROM n;")
                   .arg(customers);
        sql += "COMMIT;";
        const zev::store::Result r = opened.db->exec(sql);
        QVERIFY2(r.ok(), qPrintable(r.text()));
        QFile v(folder + "/bd.ver");
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("[ZEVPlus]\nVersaoBD=" + QByteArray::number(zev::kLayoutVersion) + "\n");
    }

    void exec(const QString &sql)
    {
        auto db = zev::store::Database::openFile(folder, false, nullptr);
        QVERIFY(db);
        QVERIFY2(db->exec(sql).ok(), qPrintable(sql));
    }

    // Every row of every table, in order: equal dumps, equal stores.
    static QByteArray dump(const QString &storePath)
    {
        sqlite3 *db = nullptr;
        // A failed open may still leave a handle to close; the marker text then makes any
        // comparison fail.
        if (sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            sqlite3_close(db);
            return "<não abre>";
        }
        QByteArray out;
        QStringList tables;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (tables.isEmpty())
            out = "<sem tabelas>";
        for (const QString &t : tables) {
            out += "# " + t.toUtf8() + "\n";
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY rowid").toUtf8().constData(), -1, &s,
                               nullptr);
            while (s && sqlite3_step(s) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    out += QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c))) + "|";
                out += "\n";
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }
    QByteArray dump() const { return dump(folder + "/zevplus.db"); }

    // The folder's files and what they hold, the store by its rows.
    QByteArray folderState() const
    {
        QByteArray out = dump();
        QDir dir(folder);
        // Hidden and system entries are listed too, so temporary files left by a restore change
        // the state.
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
            out += name.toUtf8() + "\n";
            // Only bd.ver's bytes are added; the store counts through its dump.
            if (name == "bd.ver") {
                QFile f(dir.filePath(name));
                f.open(QIODevice::ReadOnly);
                out += f.readAll();
            }
        }
        return out;
    }

    zev::backup::Outcome backupTo(const QString &archive) const
    {
        return zev::backup::makeBackup(local(folder), local(archive));
    }
    zev::backup::Outcome restoreFrom(const QString &archive, zev::backup::RestoreReport *report = nullptr) const
    {
        zev::backup::RestoreOptions o;
        o.layoutVersion = zev::kLayoutVersion;
        return zev::backup::restore(local(folder), local(archive), o, report);
    }
};
