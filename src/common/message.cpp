/*
 * Builds the text side of messages: the captions of the standard buttons, the conversion of "|"
 * into line breaks, and the preset notice, error and question messages.
 */
#include "common/message.h"

namespace zev {

const QStringList &standardButtonCaptions()
{
    // Caption i belongs to the button whose bit is 1 << i, so this order must match the Button
    // values.
    static const QStringList captions =
        QStringLiteral("&Ok,&Sim,&Não,&Abortar,&Repetir,&Ignorar,&Cancelar,&Ajuda").split(u',');
    return captions;
}

QString buttonCaption(Button b)
{
    // Only a value with a single bit maps to a caption; None or several buttons combined give an
    // empty string.
    int bit = int(b);
    for (int i = 0; i < 8; ++i)
        if (bit == (1 << i))
            return standardButtonCaptions().at(i);
    return {};
}

QString displayText(const QString &text)
{
    QString t = text;
    t.replace(u'|', u'\n');
    return t;
}

QString Message::displayText() const
{
    return zev::displayText(text);
}

Message Message::notice(const QString &text)
{
    return Message{QStringLiteral("Aviso"), text, Icon::Information, int(Button::Ok), Button::Ok};
}

Message Message::error(const QString &text)
{
    return Message{QStringLiteral("Erro"), text, Icon::Question, int(Button::Ok), Button::Ok};
}

Message Message::question(const QString &caption, const QString &text)
{
    return Message{caption, text, Icon::Question, Button::Yes | Button::No, Button::Yes};
}

} // namespace zev
