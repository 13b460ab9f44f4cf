/*
 * Runs backup and restore through the helper library's C functions, with every question, file
 * choice and wait going through the `BackupUi` callbacks. Backup offers a file name in the
 * documents folder, runs the copy inside `runLong` and reports the result. Restore picks a file,
 * asks the library to describe it, confirms with No as the default, closes the other windows and
 * only then restores. Each library call and its error-text read share one `runLong` job, so the
 * text is read on the calling thread. Both return true only after a successful copy or restore.
 */
#include "app/backup_menu.h"

#include "outside/zevutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zev::app {
namespace {

// The library's texts belong to the thread that called it: they are
// copied there.
QString lastBackupText()
{
    return QString::fromUtf8(ERROCOPIA());
}

QString where()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty or missing documents location fails `isDir()`, so the home folder is offered
    // instead.
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

QByteArray local(const QString &path)
{
    // Gives the path in the local 8-bit file-name encoding that the C functions take; the returned
    // temporary outlives the `constData()` pointer until the call ends.
    return QFile::encodeName(path);
}

} // namespace

QString suggestedBackupName(const QString &dir, const QString &folder, int32_t company, QDate day)
{
    // Only the last part of `folder` is used: "/x/dados" with company 3 gives
    // "zev-dados-empresa3-YYYY-MM-DD.zevbak" inside `dir`.
    return QDir(dir).filePath(QStringLiteral("zev-%1-empresa%2-%3.zevbak")
                                  .arg(QFileInfo(folder).fileName())
                                  .arg(company)
                                  .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
}

bool backupFromMenu(const QString &folder, int32_t company, BackupUi &ui)
{
    const QString file = ui.chooseFile(true, suggestedBackupName(where(), folder, company, QDate::currentDate()));
    if (file.isEmpty())
        return false;
    // Stays 0 unless the library reports success, so work that never ran counts as a failed copy.
    int done = 0;
    QString why;
    ui.runLong(QStringLiteral("Fazendo a cópia de segurança..."), [&] {
        done = COPIADESEGURANCA("ZEV", local(folder).constData(), local(file).constData());
        why = lastBackupText();
    });
    if (!done) {
        // The pipes split the message into lines; the description's newlines are turned into them
        // below for the same reason.
        ui.presenter->show(Message::error(QStringLiteral("A cópia de segurança não foi feita:|%1").arg(why)));
        return false;
    }
    ui.presenter->show(Message::notice(QStringLiteral("Cópia de segurança gravada em|%1|O programa será fechado.")
                                           .arg(QDir::toNativeSeparators(file))));
    return true;
}

bool restoreFromMenu(const QString &folder, BackupUi &ui)
{
    const QString file = ui.chooseFile(false, where());
    if (file.isEmpty())
        return false;
    QString description, why;
    ui.runLong(QStringLiteral("Verificando a cópia de segurança..."), [&] {
        const char *text = CONTEUDOCOPIA(local(folder).constData(), local(file).constData());
        // A null description leaves the text empty, which the check below treats as a copy that
        // cannot be restored.
        description = text ? QString::fromUtf8(text) : QString();
        why = lastBackupText();
    });
    if (description.isEmpty()) {
        ui.presenter->show(
            Message::error(QStringLiteral("Esta cópia não pode ser restaurada:|%1|Nada foi alterado.").arg(why)));
        return false;
    }
    Message ask = Message::question(QStringLiteral("Restaurar Cópia de Segurança"),
                                    description.replace(u'\n', u'|') + QStringLiteral("||Confirma a restauração?"));
    // No is the default, so dismissing the question or pressing Enter does not replace the store.
    ask.defaultButton = Button::No;
    if (ui.presenter->show(ask) != Button::Yes)
        return false;
    // Windows are closed only after the person confirms, and the restore is abandoned if any of
    // them stays open.
    if (!ui.closeWindows()) {
        ui.presenter->show(Message::notice(
            QStringLiteral("Feche as janelas abertas antes de restaurar a cópia de segurança.|Nada foi alterado.")));
        return false;
    }
    int done = 0;
    QString kept;
    ui.runLong(QStringLiteral("Restaurando a cópia de segurança..."), [&] {
        done = RESTAURACOPIA(local(folder).constData(), local(file).constData());
        kept = lastBackupText(); // the reason, or where the replaced store is
    });
    if (!done) {
        ui.presenter->show(
            Message::error(QStringLiteral("A cópia de segurança não foi restaurada:|%1|Nada foi alterado.").arg(kept)));
        return false;
    }
    // An empty `kept` leaves out the line about where the replaced store was put.
    ui.presenter->show(Message::notice(
        QStringLiteral("Cópia de segurança restaurada.")
        + (kept.isEmpty()
               ? QString()
               : QStringLiteral("|O banco de dados substituído ficou em|%1").arg(QDir::toNativeSeparators(kept)))
        + QStringLiteral("|O programa será fechado.")));
    return true;
}

} // namespace zev::app
