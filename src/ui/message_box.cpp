#include "ui/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace zev::ui {

Button showMessage(QWidget *parent, const Message &m)
{
    QMessageBox box(parent);
    box.setWindowTitle(m.caption);
    box.setText(m.displayText());
    switch (m.icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Warning:
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    static const struct {
        Button button;
        QMessageBox::ButtonRole role;
    } kButtons[] = {
        {Button::Ok, QMessageBox::AcceptRole},     {Button::Yes, QMessageBox::YesRole},
        {Button::No, QMessageBox::NoRole},         {Button::Abort, QMessageBox::RejectRole},
        {Button::Retry, QMessageBox::AcceptRole},  {Button::Ignore, QMessageBox::AcceptRole},
        {Button::Cancel, QMessageBox::RejectRole}, {Button::Help, QMessageBox::HelpRole},
    };
    QHash<QAbstractButton *, Button> which;
    const Buttons buttons = m.buttons ? m.buttons : int(Button::Ok);
    for (const auto &b : kButtons) {
        if (!(buttons & int(b.button)))
            continue;
        QPushButton *pb = box.addButton(buttonCaption(b.button), b.role);
        which.insert(pb, b.button);
        if (b.button == m.defaultButton)
            box.setDefaultButton(pb);
        if (b.role == QMessageBox::RejectRole || (buttons == int(Button::Ok)))
            box.setEscapeButton(pb);
    }
    box.exec();
    // Without a window manager (or with a slow one) the keyboard can stay on
    // the closed box: the window the person was typing in takes it back.
    if (parent && parent->window()->isVisible())
        parent->window()->activateWindow();
    return which.value(box.clickedButton(), m.buttons & int(Button::Cancel) ? Button::Cancel : m.defaultButton);
}

} // namespace zev::ui
