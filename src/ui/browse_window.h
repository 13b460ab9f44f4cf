#pragma once

#include "ui/browse_model.h"
#include "ui/message_box.h"
#include "ui/request.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class QHBoxLayout;
class QStackedWidget;

namespace zev::ui {

class FormModel;
class FormPanel;
class Lookups;
class PicturedEdit;

// A tab of a browse: its order, its filter and how the list is located.
struct BrowseTab {
    QString title;
    store::ScanOrder order;
    // Filter SQL over the table's columns and its values, asked for each
    // time the list is read, so that it follows the window's variables.
    // Values are anonymous parameters ("?"), one per occurrence.
    std::function<QString()> filter;
    std::function<std::vector<store::SqlValue>()> filterArgs;

    enum class Locator { None, Code, Name };
    Locator locator = Locator::None;
    QString codePrompt; // Code: the entry's prompt
    QString codePicture = QStringLiteral("n08");
    // Sets the key values to locate in a record buffer: from the code typed,
    // or from the name search text.
    std::function<void(void *buffer, const Decimal &code)> setCode;
    std::function<void(void *buffer, const QString &text)> setName;

    QWidget *controls = nullptr; // the tab's own controls, shown beside the locator
    // With window controls (setControls): the controls page shown on this
    // tab, and the entry a character typed on the list goes to (Code tabs).
    int page = -1;
    QString entry;
};

// What a browse's buttons do with the table's form.
enum BrowseAction { BrowseInsert = 1, BrowseChange = 2, BrowseDelete = 4, BrowseView = 8 };

// An item of a browse's popup menu.
struct PopupItem {
    QString text;
    std::function<void()> action;
    std::function<bool()> enabled;
    bool separatorBefore = false;
    bool onEmptyList = false; // offered (enabled) on an empty list too
};

// A browse: a list read page by page from a key, tabs that change its order
// and filter, locators, the buttons that call the table's form, and select
// mode for lookups. A window declares its tabs, columns and buttons; the
// behaviour common to every browse is here.
class BrowseWindow : public QDialog {
    Q_OBJECT
public:
    // `buffer` is the table's record buffer of the caller: the selected or
    // highlighted record is left there, as forms and lookups expect.
    BrowseWindow(store::Database &db, const store::TableDef &def, void *buffer, const QString &title,
                 const QString &procedure, QWidget *parent = nullptr);
    ~BrowseWindow() override;

    void setColumns(QList<BrowseColumn> columns);
    void addTab(BrowseTab tab);

    // The form of the table: called with the request after the buffer was
    // prepared (cleared for Insert, the highlighted record for Change and
    // Delete); returns its response.
    using FormCall = std::function<Response(Request)>;
    // `actions`: the BrowseAction buttons the window has ("&Novo", "&Editar",
    // "E&xcluir", "&Consulta").
    void setForm(FormCall form, int actions);
    // Runs before the form is called for a request; false: nothing happens
    // (the guard showed why).
    void setGuard(Request r, std::function<bool()> allowed) { guards_[int(r)] = std::move(allowed); }
    // The window's own controls (window variables, tab entries): page 0 sits
    // under the list, a tab's page (BrowseTab::page) beside its locator.
    void setControls(FormModel &controls);
    FormPanel *controls() const { return controls_; }
    // Replaces the popup menu that repeats the buttons.
    void setPopup(std::vector<PopupItem> items) { popup_ = std::move(items); }
    // What a double click does outside select mode (default: edit).
    void setDoubleClick(std::function<void()> action) { doubleClick_ = std::move(action); }
    // The tab select mode opens on.
    void setSelectTab(int tab) { selectTab_ = tab; }
    // Positions the list at the first row not less than the key values
    // `fill` sets in a record buffer; false when no row is that far.
    bool locateWith(const std::function<void(void *buffer)> &fill);
    // The incremental name search text, as if typed on the list.
    void setNameSearch(const QString &text);
    void doView();
    // What "&Novo", "&Editar" and "E&xcluir" do.
    void doInsert();
    void doChange();
    void doDelete();
    // Called before Insert calls the form, to preset fields of the cleared buffer.
    void setInsertPreset(std::function<void(void *buffer)> preset) { insertPreset_ = std::move(preset); }
    // A window's own button, repeated in the popup menu.
    QPushButton *addButton(const QString &text, std::function<void()> action);
    // A row of the window's own controls above the buttons.
    QHBoxLayout *controlsRow() const { return controlsRow_; }

    // Shows the window modally in select mode (request 4); Completed when a
    // row was chosen, whose record is then in the buffer.
    Response select();
    // Opens it for browsing (not select mode); shown, not waited for.
    void open();

    // Reads the list again, keeping the highlighted record when it is still listed.
    void refresh();
    void refreshAt(int64_t position);
    int currentTab() const;
    void setCurrentTab(int tab);
    // The highlighted row's record read into the buffer; false when none.
    bool readHighlighted();
    int64_t highlightedPosition() const;

    BrowseModel *model() const { return model_; }
    store::Database &db() const { return db_; }
    bool selectMode() const { return selectMode_; }
    // Whether the window keeps its placement in ".\zevplus.INI" (default yes).
    void setPlacementKept(bool on) { keepPlacement_ = on; }
    QTableView *list() const { return list_; }
    Response response() const { return response_; }
    WidgetPresenter *presenter() { return &presenter_; }
    QString nameSearch() const { return search_; }
    PicturedEdit *codeEntry() const { return codeEntry_; }

signals:
    void highlightedChanged();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void readTab();
    void showTabControls();
    void doSelect();
    void showPopup(const QPoint &at);
    void updateButtons();
    bool guarded(Request r);
    QPushButton *makeButton(const QString &text, const char *name, void (BrowseWindow::*slot)());
    void locateCode();
    void locateName();
    void highlight(int row);
    void onReadError(const store::Result &e);

    store::Database &db_;
    const store::TableDef &def_;
    void *buffer_;
    QString procedure_;
    WidgetPresenter presenter_;
    BrowseModel *model_;
    QTableView *list_;
    QTabBar *tabs_;
    QStackedWidget *tabControls_;
    PicturedEdit *codeEntry_ = nullptr;
    QLabel *codePrompt_ = nullptr;
    QLabel *searchLabel_ = nullptr;
    QHBoxLayout *controlsRow_;
    QHBoxLayout *buttonRow_;
    QPushButton *insertButton_ = nullptr;
    QPushButton *changeButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QPushButton *viewButton_ = nullptr;
    FormPanel *controls_ = nullptr;
    std::unique_ptr<Lookups> lookups_;
    QHash<int, std::function<bool()>> guards_;
    std::vector<PopupItem> popup_;
    std::function<void()> doubleClick_;
    int selectTab_ = -1;
    bool keepPlacement_ = true;
    QPushButton *selectButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
    QList<QPair<QPushButton *, std::function<void()>>> ownButtons_;
    QList<BrowseTab> tabList_;
    FormCall form_;
    std::function<void(void *)> insertPreset_;
    bool selectMode_ = false;
    bool placed_ = false;
    QString search_;
    Response response_ = Response::None;
};

} // namespace zev::ui
