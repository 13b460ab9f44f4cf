#pragma once

#include "ui/form_model.h"

#include <QWidget>

#include <vector>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QTabWidget;
class QProgressBar;
class QTableWidget;

namespace zev::ui {

class ChildList;

// The controls of a form model, laid out page by page: a prompt and its
// control per row (fields declared "same row" beside the one before, groups
// in a box), every control named by its field and given its prompt as
// accessible name. It shows what the model holds and hands what the person
// does to the model; nothing is decided here.
class FormPanel : public QWidget {
    Q_OBJECT
public:
    // `tabbed`: pages as tabs (a form); false: each page a widget of its own
    // that the owner places (a browse puts a tab's page beside its locator).
    explicit FormPanel(FormModel &model, QWidget *parent = nullptr, bool tabbed = true);
    ~FormPanel() override;

    FormModel &model() const { return model_; }
    QWidget *control(int field) const { return controls_[size_t(field)].widget; }
    QWidget *control(const QString &name) const;
    QLabel *label(int field) const { return controls_[size_t(field)].label; }
    // The page widget of a model page (its tab when the form has tabs).
    QWidget *page(int p) const { return pages_[size_t(p)].widget; }
    QTabWidget *tabs() const { return tabs_; }
    // Shows every control again from the model.
    void reload();
    // Hands a control's pending typed text to the model (before "&OK").
    bool acceptPending();
    // Some control holds typed text the model has not taken yet.
    bool hasPendingInput() const;
    // Puts the focus on a field's control (showing its page).
    void focusField(int field);
    // Enter on one of the panel's controls: true when the field's own Enter
    // rule put the focus somewhere (FieldRef::onEnter).
    bool enterPressed(QWidget *control);
    // Which field a widget belongs to (-1: none).
    int fieldOf(const QWidget *w) const;
    // Shows a page's tab (tabbed panels).
    void showPage(int p);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    struct Control {
        QWidget *widget = nullptr; // the field's own control
        QWidget *box = nullptr;    // what is laid out (the control, or it with its lookup button)
        QLabel *label = nullptr;
        QWidget *lookupButton = nullptr;
        ChildList *list = nullptr;
    };
    struct Page {
        QWidget *widget = nullptr;
        QGridLayout *grid = nullptr;
        int rows = 0;
        QString group;
        QGridLayout *groupGrid = nullptr;
        int groupRows = 0;
    };
    void build(bool tabbed);
    Page &pageOf(int p);
    Control make(int f, QWidget *parent);
    void place(int f, Control &c);
    void wire(int f, Control &c);
    void show(int f);
    void showRows(int f, QTableWidget *t);
    static void showGauge(const Gauge &g, QProgressBar *bar);
    bool acceptTyped(int f, const QString &typed);
    bool pageKey(const QKeyEvent *k);
    // A prompt as an accessible name: without "&" and the closing ":".
    static QString accessibleText(const QString &prompt);

    FormModel &model_;
    QTabWidget *tabs_ = nullptr;
    std::vector<Page> pages_;
    Page footer_; // fields below the pages
    std::vector<Control> controls_;
    int accepting_ = -1;
    bool reloading_ = false;
};

} // namespace zev::ui
