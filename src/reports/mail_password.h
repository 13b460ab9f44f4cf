#pragma once

#include <QString>

// The mail password in the system's credential store (never in a file).
namespace zev::reports {

// Empty when there is none, or no credential store.
QString storedMailPassword();
// False when there is no credential store to keep it in.
bool storeMailPassword(const QString &password);

} // namespace zev::reports
