/*
 * Brings a store to the current layout inside one transaction. migrate leaves a store from a newer
 * program untouched. Otherwise it runs columns, ensureFoldedCopies and indexes for each table in
 * that order and stops at the first failure. On success it stamps the layout version and commits;
 * on failure it rolls back and clears the change list, so the report never lists undone work.
 * columns creates a missing table or adds missing columns. indexes compares each wanted index's
 * SQL with the file's, then creates, rebuilds or drops indexes.
 */
#include "store/migration.h"

#include "store/schema.h"

#include <QHash>
#include <QSet>

namespace zev::store {
namespace {

// Makes stored and generated CREATE INDEX text comparable: the IF NOT EXISTS clause and whitespace
// runs are dropped, so either form counts as unchanged.
QString normalized(QString sql)
{
    sql.remove(QStringLiteral("IF NOT EXISTS "));
    return sql.simplified();
}

// A missing table created; columns the layout added (and the row version)
// added to an existing one.
Result columns(Database &db, const TableDef &t, QStringList *changes)
{
    // After creating a table this returns at once; the column checks below run only for tables
    // that already existed.
    if (!db.tableExists(t.label)) {
        if (Result e = db.exec(schema::createTable(t)); !e)
            return e;
        *changes << QStringLiteral("tabela %1 criada").arg(t.label);
        return {};
    }
    const QStringList have = db.columnsOf(t.label);
    // Columns are matched by exact name, and a column already present keeps its type untouched.
    for (const FieldDesc &f : t.fields) {
        if (have.contains(QString::fromLatin1(f.name)))
            continue;
        if (Result e = db.exec(QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" ADD COLUMN ")
                               + schema::columnDefinition(f));
            !e)
            return e;
        *changes << QStringLiteral("coluna %1.%2 incluída").arg(t.label, QString::fromLatin1(f.name));
    }
    // The row version column is added without a line in the change list.
    if (!have.contains(QString::fromLatin1(schema::kVersionColumn)))
        return db.exec(QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" ADD COLUMN ")
                       + QString::fromLatin1(schema::kVersionColumn) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0"));
    return {};
}

// Indexes: what the layout wants against what the file has.
Result indexes(Database &db, const TableDef &t, QStringList *changes)
{
    QHash<QString, QString> existing;
    Stmt s = db.prepare(
        QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL"));
    if (!s.valid())
        return s.result();
    s.bind(1, t.label);
    // Rows with NULL sql were excluded by the query, so those indexes are never compared or
    // dropped.
    while (s.row())
        existing.insert(s.text(0), s.text(1));
    if (!s.result())
        return s.result();
    QSet<QString> wanted;
    for (size_t k = 0; k < t.keys.size(); ++k) {
        const QString sql = schema::createIndex(t, int(k));
        // A key with no index statement is neither wanted nor built, so an existing index with its
        // name is dropped by the loop below.
        if (sql.isEmpty())
            continue;
        const QString name = t.indexName(int(k));
        wanted.insert(name);
        const auto it = existing.constFind(name);
        // An unchanged definition is left alone. A changed one is dropped first so that the new
        // definition takes the name.
        if (it != existing.constEnd() && normalized(*it) == normalized(sql))
            continue;
        if (it != existing.constEnd())
            if (Result e = db.exec(QStringLiteral("DROP INDEX ") + name); !e)
                return e;
        if (Result e = db.exec(sql); !e)
            return e;
        *changes << QStringLiteral("chave %1 %2")
                        .arg(name, it == existing.constEnd() ? QStringLiteral("criada") : QStringLiteral("refeita"));
    }
    // Any index of this table that no key wants is dropped.
    for (auto it = existing.constBegin(); it != existing.constEnd(); ++it) {
        if (wanted.contains(it.key()))
            continue;
        if (Result e = db.exec(QStringLiteral("DROP INDEX ") + it.key()); !e)
            return e;
        *changes << QStringLiteral("chave %1 removida").arg(it.key());
    }
    return {};
}

} // namespace

MigrationReport migrate(Database &db)
{
    MigrationReport r;
    // newerVersion being set makes ok() false.
    if (db.layoutVersion() > Database::kLayoutVersion) { // never "updated" down
        r.newerVersion = db.layoutVersion();
        return r;
    }
    Transaction tx(db, std::chrono::seconds(10));
    if (!tx.started()) {
        r.error = tx.result();
        return r;
    }
    Result e;
    for (const TableDef *t : allTables()) {
        e = columns(db, *t, &r.changes);
        // Each step runs only after the previous one succeeded, so e holds the first failure.
        if (e)
            e = db.ensureFoldedCopies(*t);
        if (e)
            e = indexes(db, *t, &r.changes);
        if (!e)
            break;
    }
    // The version is written only after every table succeeded, inside the same transaction, so a
    // failed migration leaves the old number.
    if (e && db.layoutVersion() != Database::kLayoutVersion) {
        e = db.setLayoutVersion(Database::kLayoutVersion);
        r.changes << QStringLiteral("versão do banco de dados: %1").arg(Database::kLayoutVersion);
    }
    if (e)
        e = tx.commit();
    // A failed commit rolls back too, and the changes are cleared because none of them remains.
    if (!e) {
        r.error = e;
        tx.rollback();
        r.changes.clear();
    }
    return r;
}

} // namespace zev::store
