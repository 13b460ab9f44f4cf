#pragma once

#include "ui/browse_model.h"
#include "ui/message_box.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class QStackedWidget;

namespace zev::ui {

class FormPanel;
class Lookups;
class PicturedEdit;

// The window of a browse model: its tabs, the locator entry, the list, the
// window's controls, the buttons of its actions and the popup menu; the
// keys of a list, and the placement kept under the browse's procedure name.
// What the browse does is the model's; this only shows it.
class BrowseWindow : public QDialog {
    Q_OBJECT
public:
    // Shows `model` (a window opened on its own takes it as a child, so that
    // it goes with the window). Boxes, forms and lookups the model opens get
    // this window as their parent, unless the model already has its own.
    explicit BrowseWindow(BrowseModel &model, QWidget *parent = nullptr);
    ~BrowseWindow() override;

    // Shows the window modally in select mode; Completed when a row was
    // chosen, whose record is then in the model's buffer.
    Response select();
    // Opens it for browsing; shown, not waited for.
    void open();
    // Opens it for browsing and waits until it closes (a query a form opens).
    void runModal();

    BrowseModel &model() const { return model_; }
    QTableView *list() const { return list_; }
    PicturedEdit *codeEntry() const { return codeEntry_; }
    FormPanel *controls() const { return controls_; }
    // The button of the model's action `i` (null when it has none).
    QPushButton *actionButton(int i) const;
    QPushButton *selectButton() const { return selectButton_; }
    QPushButton *closeButton() const { return closeButton_; }
    WidgetPresenter *presenter() { return &presenter_; }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildControls();
    void buildButtons();
    void showTab(int tab);
    void showHighlight(int row);
    void updateButtons();
    void showPopup(const QPoint &at);
    bool typeOnList(const QString &text);

    BrowseModel &model_;
    WidgetPresenter presenter_;
    std::unique_ptr<Lookups> lookups_;
    QTableView *list_;
    QTabBar *tabs_;
    QStackedWidget *tabControls_;
    PicturedEdit *codeEntry_;
    QLabel *codePrompt_;
    QLabel *searchLabel_;
    FormPanel *controls_ = nullptr;
    std::vector<QPushButton *> actionButtons_; // by action; null for one without a button
    QPushButton *selectButton_;
    QPushButton *closeButton_;
    bool placed_ = false;
    bool syncing_ = false; // the view follows the model's highlight
};

} // namespace zev::ui
