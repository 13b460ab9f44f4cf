#pragma once

#include "common/message.h"

#include <QDate>
#include <QString>

#include <functional>

// The frame's "&Cópia de Segurança" and "&Restaura Cópia de Segurança" over
// the helper library, without widgets: what they ask, say and run comes
// through `BackupUi`, so tests drive them as a person would.
namespace zev::app {

struct BackupUi {
    Presenter *presenter = nullptr;
    // A file to write (`save`) or read, starting at `suggested`; empty when
    // the person gave up.
    std::function<QString(bool save, const QString &suggested)> chooseFile;
    // Runs work that may take a while, showing that it runs.
    std::function<void(const QString &label, const std::function<void()> &work)> runLong;
    // Closes the frame's other windows; false when one stayed open.
    std::function<bool()> closeWindows;
};

// "zev-dados-empresa1-2026-12-14.zevbak" in `dir`.
QString suggestedBackupName(const QString &dir, const QString &folder, int32_t company, QDate day);

// Each returns the helper library's result: true when the frame must close.
bool backupFromMenu(const QString &folder, int32_t company, BackupUi &ui);
bool restoreFromMenu(const QString &folder, BackupUi &ui);

} // namespace zev::app
