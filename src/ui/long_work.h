#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zev::ui {

// Runs `work` on a thread of its own while a window over `parent` says
// `label` and shows that it runs (after a moment: short work shows nothing).
// The window cannot be closed; the program's other windows wait.
void runWithProgress(QWidget *parent, const QString &label, const std::function<void()> &work);

// A file chosen in the system's dialog, in Portuguese: to write (`save`,
// asking before replacing one) or to read. `filter` as Qt's dialogs take
// it; a name typed without the filter's extension gets it. Empty when the
// person gave up.
QString chooseFile(QWidget *parent, bool save, const QString &caption, const QString &suggested, const QString &filter,
                   const QString &extension);

} // namespace zev::ui
