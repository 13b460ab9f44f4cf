#pragma once

#include "common/message.h"

class QWidget;

namespace zev::ui {

// Shows a message as a modal message box with the program's button captions
// ("&Ok", "&Sim", "&Não" …), "|" as a line break; returns the button pressed.
Button showMessage(QWidget *parent, const Message &m);

// The presenter windows hand to rules and to the store.
class WidgetPresenter : public Presenter {
public:
    explicit WidgetPresenter(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    Button show(const Message &m) override { return showMessage(parent_, m); }

private:
    QWidget *parent_;
};

} // namespace zev::ui
