/*
 * Holds Qt's start-up messages in a process-wide list through a temporary message handler, so a
 * failed platform start can be replaced by a Portuguese explanation. guardGraphicalStart() must be
 * called before QApplication is built and graphicalStartDone() right after. graphicalStartDone()
 * restores Qt's default handler and replays the held messages to stderr. An earlier check refuses
 * to start when none of the three display variables is set.
 */
#include "app/graphical_session.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zev::app {
namespace {

QStringList &held()
{
    // A function-local static, built on first use and shared by the handler and
    // graphicalStartDone().
    static QStringList messages;
    return messages;
}

void say(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

void holdDuringStart(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Every message is held, the fatal one included, so held() is never empty on the next line.
    held() << message.trimmed();
    if (type != QtFatalMsg)
        return;
    // Qt's first words name the cause ("could not connect to display :1").
    say(noGraphicalSessionText() + QStringLiteral(" (") + held().first().section(u'\n', 0, 0) + u')');
    // _Exit ends at once with status 1, skipping destructors and atexit handlers, instead of
    // letting Qt abort.
    std::_Exit(1);
}

} // namespace

QString noGraphicalSessionText()
{
    return QStringLiteral("O ZEV+ precisa de uma sessão gráfica (área de trabalho) para abrir suas janelas, e esta "
                          "sessão não tem uma. Para comunicar sem janelas use o zevcom da pasta do programa, por "
                          "exemplo: pgms/zevcom --tipo parcial (veja pgms/zevcom --help).");
}

bool guardGraphicalStart()
{
    // A set QT_QPA_PLATFORM counts as naming a display, so a chosen platform gets past this check.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        say(noGraphicalSessionText());
        return false;
    }
    qInstallMessageHandler(holdDuringStart);
    return true;
}

void graphicalStartDone()
{
    // Passing nullptr restores Qt's default handler before the replay, so the replayed text is not
    // held again.
    qInstallMessageHandler(nullptr);
    for (const QString &message : std::as_const(held()))
        say(message); // what Qt said on a start that went well, as it would have
    held().clear();
}

} // namespace zev::app
