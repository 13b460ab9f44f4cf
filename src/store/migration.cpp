#include "store/migration.h"

#include "store/schema.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace zev::store {
namespace {

QString normalized(QString sql)
{
    sql.remove(QStringLiteral("IF NOT EXISTS "));
    return sql.simplified();
}

} // namespace

MigrationReport migrate(Database &db)
{
    MigrationReport r;
    Transaction tx(db, std::chrono::seconds(10));
    if (!tx.started()) {
        r.error = currentError();
        return r;
    }
    auto failed = [&]() {
        r.error = currentError();
        tx.rollback();
        r.changes.clear();
        return r;
    };
    for (const TableDef *t : allTables()) {
        if (!db.tableExists(t->label)) {
            if (db.exec(schema::createTable(*t)) != NoError)
                return failed();
            r.changes << QStringLiteral("tabela %1 criada").arg(t->label);
        } else {
            const QStringList have = db.columnsOf(t->label);
            for (const FieldDesc &f : t->fields) {
                if (have.contains(QString::fromLatin1(f.name)))
                    continue;
                if (db.exec(QStringLiteral("ALTER TABLE ") + t->label + QStringLiteral(" ADD COLUMN ")
                            + schema::columnDefinition(f))
                    != NoError)
                    return failed();
                r.changes << QStringLiteral("coluna %1.%2 incluída").arg(t->label, QString::fromLatin1(f.name));
            }
            if (!have.contains(QString::fromLatin1(schema::kVersionColumn))) {
                if (db.exec(QStringLiteral("ALTER TABLE ") + t->label + QStringLiteral(" ADD COLUMN ")
                            + QString::fromLatin1(schema::kVersionColumn)
                            + QStringLiteral(" INTEGER NOT NULL DEFAULT 0"))
                    != NoError)
                    return failed();
            }
        }

        if (!db.ensureFoldedCopies(*t).ok())
            return failed();

        // Indexes: what the layout wants against what the file has.
        QHash<QString, QString> existing;
        {
            Stmt s = db.prepare(QStringLiteral(
                "SELECT name, sql FROM sqlite_schema WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL"));
            if (!s.valid())
                return failed();
            s.bind(1, t->label);
            while (s.step() == SQLITE_ROW)
                existing.insert(s.text(0), s.text(1));
        }
        QSet<QString> wanted;
        for (size_t k = 0; k < t->keys.size(); ++k) {
            const QString sql = schema::createIndex(*t, int(k));
            if (sql.isEmpty())
                continue;
            const QString name = t->indexName(int(k));
            wanted.insert(name);
            const auto it = existing.constFind(name);
            if (it != existing.constEnd() && normalized(*it) == normalized(sql))
                continue;
            if (it != existing.constEnd() && db.exec(QStringLiteral("DROP INDEX ") + name) != NoError)
                return failed();
            if (db.exec(sql) != NoError)
                return failed();
            r.changes << QStringLiteral("chave %1 %2")
                             .arg(name,
                                  it == existing.constEnd() ? QStringLiteral("criada") : QStringLiteral("refeita"));
        }
        for (auto it = existing.constBegin(); it != existing.constEnd(); ++it) {
            if (wanted.contains(it.key()))
                continue;
            if (db.exec(QStringLiteral("DROP INDEX ") + it.key()) != NoError)
                return failed();
            r.changes << QStringLiteral("chave %1 removida").arg(it.key());
        }
    }
    if (db.layoutVersion() != Database::kLayoutVersion) {
        if (!db.setLayoutVersion(Database::kLayoutVersion))
            return failed();
        r.changes << QStringLiteral("versão do banco de dados: %1").arg(Database::kLayoutVersion);
    }
    if (tx.commit() != NoError)
        return failed();
    return r;
}

} // namespace zev::store
