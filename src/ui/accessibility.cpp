/*
 * Installs, once per process, a Qt accessibility factory that answers only for QComboBox widgets.
 * Each drop list then reports its accessible name as its name and its shown text as its value.
 * Other classes get null from the factory and are left to Qt's own interfaces.
 */
#include "ui/accessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace zev::ui {
namespace {

// A drop list named by its prompt; its current item is its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox *c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        // An editable drop list reports its line edit's text, which can differ from the current
        // item while the user types.
        if (t == QAccessible::Value)
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        const QString own = QAccessibleWidget::text(t); // the name is the widget's accessible name
        // The current item becomes the name only when no accessible name was set.
        return t == QAccessible::Name && own.isEmpty() ? combo()->currentText() : own;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Each action opens the popup.
    void doAction(const QString &) override { combo()->showPopup(); }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *namedByPrompt(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    return new NamedComboBox(static_cast<QComboBox *>(object));
}

} // namespace

void nameControlsByTheirPrompts()
{
    // The static initialiser runs the lambda once, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(namedByPrompt);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace zev::ui
