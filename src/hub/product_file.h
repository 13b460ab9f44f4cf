#pragma once

#include "store/database.h"

#include <QString>

#include <memory>

// The back-office product file (GPRO): a SQLite file "produto.sqlite" in the
// "Pasta TPS" folder, with one table "produto" in the GPRO layout (its keys
// as indexes), written by the store's own code and readable by its owner
// only. The products step writes it in one transaction.
namespace zev::hub {

inline constexpr const char *kProductFileName = "produto.sqlite";

// Why the folder cannot take the file ("" when it can): it must exist and be
// writable.
QString productFolderProblem(const QString &folder);

// Opens the file, making it and its table when missing; nothing with *why.
std::unique_ptr<store::Database> openProductFile(const QString &folder, QString *why);

} // namespace zev::hub
