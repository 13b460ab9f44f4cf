#pragma once

#include <QString>
#include <QTextStream>

class QCoreApplication;

namespace zev::zevbd {

QTextStream &out();
QTextStream &err();
// Prints "zevbd: <msg>" on stderr; 1.
int fail(const QString &msg);
// Opens (rebuilding when damaged) and migrates the store of `folder`,
// writing its bd.ver; the exit code.
int updateFolder(const QString &folder);

// "zevbd copia …" and "zevbd restaura …"; the exit code.
int backupCommand(QCoreApplication &app, const QString &command);

} // namespace zev::zevbd
