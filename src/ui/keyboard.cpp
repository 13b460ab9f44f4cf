/*
 * Gives a window its keyboard rules through one KeyboardRules object owned by the window. It
 * filters the key presses of the window and of every descendant, and watches ChildAdded so that
 * widgets added later are filtered too. On Enter it presses buttons, presses the default button
 * from lists, lets a pictured entry accept its text first, asks the enclosing FormPanel for the
 * field's Enter rule, and otherwise moves the focus on as Tab does. listKey separately maps the
 * keys a list treats as its buttons.
 */
#include "ui/keyboard.h"

#include "ui/form_panel.h"
#include "ui/pictured_edit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace zev::ui {
namespace {

// A widget of the window: also when the window is a child of the frame's
// document area, where the top-level widget is the frame.
bool inWindow(const QWidget *window, const QWidget *w)
{
    return w == window || window->isAncestorOf(w);
}

// The next widget of the window that takes the focus with Tab.
void focusNext(QWidget *window, QWidget *from)
{
    // Follows the focus chain from the widget after `from`, stopping on wrapping back to it;
    // widgets with a focus proxy are skipped and the proxy, which has its own place in the chain,
    // is taken instead.
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (inWindow(window, w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

class KeyboardRules : public QObject {
public:
    explicit KeyboardRules(QWidget *window) : QObject(window), window_(window) {}

    void watch(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *c : w->findChildren<QWidget *>())
            c->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // A new child is watched together with its own children; the event is never consumed.
        if (ev->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(ev)->child()))
                watch(w);
            return false;
        }
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(ev);
        auto *w = qobject_cast<QWidget *>(obj);
        // Key presses of widgets outside the window are left alone.
        if (!w || !inWindow(window_, w))
            return false;
        // The keypad's decimal key types a comma only in a plain line edit; a PicturedEdit gets
        // the key unchanged.
        if ((k->modifiers() & Qt::KeypadModifier) && (k->key() == Qt::Key_Period || k->key() == Qt::Key_Comma)) {
            if (auto *le = qobject_cast<QLineEdit *>(w); le && !qobject_cast<PicturedEdit *>(w)) {
                le->insert(QStringLiteral(","));
                return true;
            }
            return false;
        }
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;

        // Enter with Ctrl, Alt or Shift is left to the widget, such as Ctrl+Enter for listKey's
        // Change.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return false;
        // The parent tests catch the viewport of a text edit, which is what receives its key
        // presses.
        if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w->parent())
            || qobject_cast<QPlainTextEdit *>(w->parent()))
            return false; // long texts take line breaks
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->isEnabled())
                b->click();
            return true;
        }
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QAbstractItemView *>(w->parent())) {
            // The first enabled, visible default button is clicked; with none, the list keeps the
            // key.
            for (QPushButton *b : window_->findChildren<QPushButton *>())
                if (b->isDefault() && b->isEnabled() && b->isVisible()) {
                    b->click();
                    return true;
                }
            return false;
        }
        if (auto *pe = qobject_cast<PicturedEdit *>(w)) {
            if (pe->isModified() && !pe->acceptInput())
                return true; // refused: stays for correction
        }
        // An open combo popup keeps Enter to pick its item.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->view()->isVisible())
            return false;
        // Only the nearest FormPanel above the widget is asked.
        for (QWidget *p = w->parentWidget(); p && inWindow(window_, p); p = p->parentWidget())
            if (auto *panel = qobject_cast<FormPanel *>(p)) {
                if (panel->enterPressed(w))
                    return true; // the field's own Enter rule moved the focus
                break;
            }
        focusNext(window_, w);
        return true;
    }

private:
    QWidget *window_;
};

} // namespace

ListKey listKey(const QKeyEvent *k)
{
    // Insert and Delete count only without modifiers; Ctrl+Enter counts with other modifiers held
    // too, and the Menu key with any.
    if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier)
        return ListKey::Insert;
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier)
        return ListKey::Delete;
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier))
        return ListKey::Change;
    if (k->key() == Qt::Key_Menu)
        return ListKey::Popup;
    return ListKey::None;
}

void installKeyboardRules(QWidget *window)
{
    // Parented to the window, so the rules go with it.
    auto *rules = new KeyboardRules(window);
    rules->watch(window);
}

} // namespace zev::ui
