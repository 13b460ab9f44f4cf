#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace zev::ui {

// Runs `work` on a thread of its own while a window over `parent` says
// `label` and shows that it runs (after a moment: short work shows nothing).
// The window cannot be closed; the program's other windows wait.
void runWithProgress(QWidget *parent, const QString &label, const std::function<void()> &work);

// What long work that can be stopped reads and tells: the share done, 0 to
// 100, and whether the person asked it to stop.
struct WorkControl {
    std::atomic<int> percent = 0;
    std::atomic<bool> cancel = false;
};

// Runs `work` on a thread of its own under the window `title` with a bar,
// the text "N% Completed" and a "Cancel" button that sets control.cancel.
// The program's other windows wait. False when the person cancelled.
bool runCancellable(QWidget *parent, const QString &title, const std::function<void(WorkControl &)> &work);

// A file chosen in the system's dialog, in Portuguese: to write (`save`,
// asking before replacing one) or to read. `filter` as Qt's dialogs take
// it; a name typed without the filter's extension gets it. Empty when the
// person gave up.
QString chooseFile(QWidget *parent, bool save, const QString &caption, const QString &suggested, const QString &filter,
                   const QString &extension);

} // namespace zev::ui
