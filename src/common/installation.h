#pragma once

#include <QString>

namespace zev::install {

// The program folder ("pgms"): the folder of the running executable, unless a
// tool or a test set another one.
QString programDir();
void setProgramDir(const QString &dir);

// A data folder: the sibling "../<name>" of the program folder; an empty name
// is "dados".
QString dataDir(const QString &name);
QString defaultFolderName();

// Per-user configuration folder for the bare-named preference files.
QString userConfigDir();

} // namespace zev::install
