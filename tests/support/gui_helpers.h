#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

// Answers message boxes that a window under test shows modally: each one is
// recorded ("caption: text") and the button with the given caption
// (without '&') is pressed.
class MessageAnswerer : public QObject {
public:
    QStringList seen;
    QStringList answers; // button captions, in order; empty: the default button

    MessageAnswerer()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen << box->windowTitle() + QStringLiteral(": ") + box->text();
        const QString want = answers.isEmpty() ? QString() : answers.takeFirst();
        for (QAbstractButton *b : box->buttons()) {
            if (!want.isEmpty() && QString(b->text()).remove(u'&') == want) {
                b->click();
                return;
            }
        }
        if (box->defaultButton())
            box->defaultButton()->click();
        else
            box->buttons().first()->click();
    }
    QTimer timer_;
};

// Runs `f` once the event loop of a modal window is running.
inline void whenShown(std::function<void()> f, int delayMs = 0)
{
    QTimer::singleShot(delayMs, f);
}
