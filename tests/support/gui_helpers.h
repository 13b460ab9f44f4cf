#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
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

// The modal window on top, once it is a `T` named `name` (null after 5 s).
template <class T = QWidget>
T *modalWindow(const char *name)
{
    T *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            found = qobject_cast<T *>(QApplication::activeModalWidget());
            return found && found->objectName() == QLatin1String(name);
        },
        5000);
    return shown ? found : nullptr;
}

// Types into the entry named `field` of a window, then leaves it with Tab
// (or the key given) as a person does.
inline bool typeAndLeave(QWidget *window, const char *field, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    auto *e = window->findChild<QLineEdit *>(QLatin1String(field));
    if (!e)
        return false;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, leave);
    return true;
}
