/*
 * Checks whether the TPS folder can hold the product file, and opens that SQLite file in
 * read-write mode, running the GPRO table, index and trigger statements after every open.
 */
#include "hub/product_file.h"

#include "hub/hub_tables.h"
#include "store/schema.h"

#include <QFileInfo>

namespace zev::hub {

QString productFolderProblem(const QString &folder)
{
    const QFileInfo f(folder);
    // A blank or whitespace-only setting is reported before the folder is looked up on disk.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Pasta TPS não configurada!");
    if (!f.isDir())
        return QStringLiteral("Pasta TPS não encontrada!|") + folder;
    if (!f.isWritable())
        return QStringLiteral("Sem permissão para gravar na Pasta TPS!|") + folder;
    return {};
}

std::unique_ptr<store::Database> openProductFile(const QString &folder, QString *why)
{
    store::Result r;
    std::unique_ptr<store::Database> db =
        store::Database::openFile(folder, true, &r, store::Database::Mode::ReadWrite, kProductFileName);
    // Every failure writes through why, so callers must pass a non-null pointer.
    if (!db) {
        *why = QStringLiteral("Erro (%1) ao abrir o arquivo de produtos!|").arg(r.code()) + r.text();
        return nullptr;
    }
    // The table comes first because its indexes and triggers depend on it. The first statement
    // that fails releases the open database and returns null.
    QStringList statements{store::schema::createTable(Gpro::def())};
    statements << store::schema::createIndexes(Gpro::def()) << store::schema::createTriggers(Gpro::def());
    for (const QString &sql : statements)
        if (const store::Result made = db->exec(sql); !made) {
            *why = QStringLiteral("Erro (%1) ao criar o arquivo de produtos!|").arg(made.code()) + made.text();
            return nullptr;
        }
    return db;
}

} // namespace zev::hub
