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
// A data folder name a user or a tool may give: at most 8 characters, no
// path or wildcard characters, not "." or "..", and not the program folder.
bool validFolderName(const QString &name);

// Per-user configuration folder for the bare-named preference files.
QString userConfigDir();

} // namespace zev::install
