#pragma once

#include <QList>
#include <QString>

class QCommandLineOption;
class QCommandLineParser;

// What the command-line tools share: Qt's own texts in Portuguese and one
// way to read the command line.
namespace zev::cli {

// Loads Qt's Brazilian Portuguese texts (command-line help and errors,
// standard dialogs) into the running application; false when they are not
// installed. Called before the options are declared: the help option's
// description is translated when it is added.
bool loadQtTranslations();

// Qt's own debug and warning messages are English notes for developers
// ("QStandardPaths: XDG_RUNTIME_DIR not set"): a tool does not print them. A
// critical or fatal one is printed after the words "erro interno do Qt".
// Called before the application is made.
void silenceQtWarnings();

// Parses the application's command line. A wrong option or an argument
// without an option prints why on stderr, prefixed by the tool's name, and
// gives 2; --help prints the help and ends the program. 0 when the command
// line is sound.
int parse(QCommandLineParser &parser, const QString &tool);

// A tool that paints (PDF) without a window: the offscreen platform gives
// fonts without a display, unless a platform was chosen. Called before the
// application is made.
void paintWithoutDisplay();

// The options "--pasta NOME" and "--dados CAMINHO" that dataFolderOption reads.
QList<QCommandLineOption> dataFolderOptions();

// The data folder of "--pasta NOME" (a folder beside "dados") or "--dados
// CAMINHO"; the current one when neither is given. Empty when the command
// line is sound, else what is wrong with it.
QString dataFolderOption(const QCommandLineParser &parser, QString *folder);

} // namespace zev::cli
