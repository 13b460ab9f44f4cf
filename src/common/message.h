#pragma once

#include <QString>
#include <QStringList>

namespace zev {

// Buttons of a message box, in the order of the standard captions.
enum class Button { None = 0, Ok = 1, Yes = 2, No = 4, Abort = 8, Retry = 16, Ignore = 32, Cancel = 64, Help = 128 };
using Buttons = int; // bit set of Button values

inline Buttons operator|(Button a, Button b)
{
    return int(a) | int(b);
}
inline Buttons operator|(Buttons a, Button b)
{
    return a | int(b);
}

enum class Icon { None, Information, Question, Warning, Error, Exclamation };

// "&Ok,&Sim,&Não,&Abortar,&Repetir,&Ignorar,&Cancelar,&Ajuda"
const QStringList &standardButtonCaptions();
QString buttonCaption(Button b);

// A message as a rule or the store raises it; a window shows it, a test reads it.
struct Message {
    QString caption;
    QString text; // "|" starts a new line
    Icon icon = Icon::Information;
    Buttons buttons = int(Button::Ok);
    Button defaultButton = Button::Ok;

    // The text as shown: each "|" becomes a line break.
    QString displayText() const;

    static Message notice(const QString &text);                           // "Aviso", information, OK
    static Message error(const QString &text);                            // "Erro", question mark, OK
    static Message question(const QString &caption, const QString &text); // Yes / No
};

// Shows a message and returns the button pressed. Windows install one that
// opens a message box; tests and headless tools install their own.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual Button show(const Message &m) = 0;
};

QString displayText(const QString &text);

} // namespace zev
