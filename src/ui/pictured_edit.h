#pragma once

#include "common/decimal.h"
#include "common/picture.h"

#include <QLineEdit>

#include <functional>

namespace zev::ui {

// An entry with a display picture: shows its value formatted, reads what
// the person typed when it is accepted (Enter or leaving the field), and
// refuses text that does not fit the picture without losing it. The keypad's
// decimal key types a comma.
class PicturedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PicturedEdit(const QString &picture, QWidget *parent = nullptr);

    const Picture &picture() const { return picture_; }
    void setPicture(const QString &picture);

    // The value, by the kind of the picture.
    void setNumber(const Decimal &v);
    Decimal number() const { return number_; }
    void setDay(int32_t dayOrTime);
    int32_t day() const { return day_; }
    void setValueText(const QString &text);
    QString valueText() const { return text_; }

    // Reads the typed text into the value; false (text kept, error set)
    // when it does not fit. Emits accepted() or rejected().
    bool acceptInput();
    QString lastError() const { return error_; }
    bool hasPendingInput() const { return isModified(); }
    // Hands what was typed to a form model instead of reading it here: the
    // model reads it through the picture, runs the field's rule and shows the
    // value again. False keeps the text for correction.
    void setAcceptor(std::function<bool(const QString &typed)> acceptor) { acceptor_ = std::move(acceptor); }

signals:
    void accepted();
    void rejected(const QString &error);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void redisplay();

    Picture picture_;
    Decimal number_;
    int32_t day_ = 0;
    QString text_;
    QString error_;
    std::function<bool(const QString &)> acceptor_;
};

// Shows a refused entry's error ("Aviso") and puts the focus back on it.
void refuseWithMessage(PicturedEdit *edit, const QString &error);

} // namespace zev::ui
