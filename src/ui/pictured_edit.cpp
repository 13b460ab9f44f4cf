#include "ui/pictured_edit.h"

#include "ui/message_box.h"

#include <QKeyEvent>
#include <QTimer>

namespace zev::ui {

PicturedEdit::PicturedEdit(const QString &picture, QWidget *parent) : QLineEdit(parent), picture_(picture)
{
    setPicture(picture);
}

void PicturedEdit::setPicture(const QString &picture)
{
    picture_ = Picture(picture);
    if (picture_.kind() == Picture::Kind::Number)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (picture_.kind() == Picture::Kind::Text)
        setMaxLength(picture_.width());
    redisplay();
}

void PicturedEdit::setNumber(const Decimal &v)
{
    number_ = v;
    redisplay();
}

void PicturedEdit::setDay(int32_t d)
{
    day_ = d;
    redisplay();
}

void PicturedEdit::setValueText(const QString &t)
{
    text_ = t;
    redisplay();
}

void PicturedEdit::redisplay()
{
    QString shown;
    switch (picture_.kind()) {
    case Picture::Kind::Number:
        shown = picture_.format(number_);
        break;
    case Picture::Kind::Date:
        shown = picture_.formatDate(day_);
        break;
    case Picture::Kind::Time:
        shown = picture_.formatTime(day_);
        break;
    case Picture::Kind::Pattern:
        shown = text_.isEmpty() && !number_.isZero() ? picture_.format(number_) : picture_.formatText(text_);
        break;
    default:
        shown = text_;
        break;
    }
    setText(shown);
    setModified(false);
}

bool PicturedEdit::acceptInput()
{
    if (acceptor_) {
        if (!acceptor_(text()))
            return false;
        setModified(false);
        emit accepted();
        return true;
    }
    const Picture::Result r = picture_.parse(text());
    if (!r.ok) {
        error_ = r.error;
        emit rejected(error_);
        return false;
    }
    error_.clear();
    number_ = r.number;
    day_ = r.value;
    text_ = picture_.kind() == Picture::Kind::Invalid ? text() : r.text;
    redisplay();
    emit accepted();
    return true;
}

void PicturedEdit::keyPressEvent(QKeyEvent *e)
{
    if ((e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma)) {
        insert(QStringLiteral(","));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void PicturedEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Typing replaces what the field shows, as in every entry of the program
    // (the line edit does this itself for Tab).
    if (e->reason() == Qt::OtherFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        selectAll();
}

void PicturedEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Popups and the window losing focus are not leaving the field.
    if (isModified() && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        acceptInput();
}

void refuseWithMessage(PicturedEdit *edit, const QString &error)
{
    // Shown after the focus change that caused it has finished.
    QTimer::singleShot(0, edit, [edit, error] {
        showMessage(edit->window(), Message::notice(error));
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}

} // namespace zev::ui
