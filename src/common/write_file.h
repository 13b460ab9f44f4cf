#pragma once

#include "common/safe_file.h"

#include <QByteArray>
#include <QString>

// The safe writer (common/safe_file.h) for callers that hold Qt strings.
namespace zev::files {

// Writes the whole file through a temporary file and a rename; false with
// *error in Portuguese.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr, Options options = {});
// Why the path cannot take a written file; empty when it can.
QString refusal(const QString &path, Use use);
// Why an existing file cannot be read as configuration; empty when it can.
QString notAConfigFile(const QString &path);

} // namespace zev::files
