#pragma once

#include "common/message.h"
#include "ui/browse_rows.h"
#include "ui/form_model.h"
#include "ui/request.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace zev::ui {

class Lookups;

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

    // With window controls (setControls): the controls page shown beside
    // the locator on this tab, and the entry a character typed on the list
    // goes to (Code tabs).
    int page = -1;
    QString entry;
};

// The standard actions of a browse, run through the table's form.
enum BrowseAction { BrowseInsert = 1, BrowseChange = 2, BrowseDelete = 4, BrowseView = 8 };

// An action of a browse: a button (unless hidden) and an entry of the popup
// menu, with the rule that enables it.
struct BrowseActionDecl {
    QString text; // "&Novo"
    QString name; // the object name outside automation finds it by ("INSERT")
    std::function<void()> run;
    std::function<bool()> enabled; // besides needing a row
    bool needsRow = true;          // greyed on an empty list
    bool button = true;            // shown as a button (its key works either way)
    bool inPopup = true;
    bool isDefault = false; // the button Enter presses
};

// An entry of a browse's popup menu.
struct PopupItem {
    QString text;
    std::function<void()> action;
    std::function<bool()> enabled;
    bool separatorBefore = false;
    bool onEmptyList = false; // offered (enabled) on an empty list too
};

// A browse without widgets: the rows of a table (BrowseRows) read a page at
// a time in the order of the current tab, the tabs with their filters and
// locators, the highlighted row, the name search, the actions that call the
// table's form with their guards and enabled rules, the popup menu, select
// mode and its result, and the window's own controls (a form model).
// BrowseWindow shows it; tests drive it directly.
class BrowseModel : public QObject {
    Q_OBJECT
public:
    // `buffer` is the table's record buffer of the caller: the selected or
    // highlighted record is left there, as forms and lookups expect.
    BrowseModel(store::Database &db, const store::TableDef &def, void *buffer, const QString &title,
                const QString &procedure);
    ~BrowseModel() override;

    // --- declaration
    void setColumns(QList<BrowseColumn> columns);
    void addTab(BrowseTab tab);
    // The form of the table: called with the request after the buffer was
    // prepared (cleared for Insert, the highlighted record for the others);
    // returns its response. `actions`: the BrowseAction buttons the window
    // has ("&Novo", "&Editar", "E&xcluir", "&Consulta").
    using FormCall = std::function<Response(Request)>;
    void setForm(FormCall form, int actions);
    // Runs before the form is called for a request; false: nothing happens
    // (the guard showed why).
    void setGuard(Request r, std::function<bool()> allowed);
    // Presets fields of the cleared buffer before Insert calls the form.
    void setInsertPreset(std::function<void(void *buffer)> preset) { insertPreset_ = std::move(preset); }
    // A window's own action (a button, repeated in the popup); its index.
    int addAction(BrowseActionDecl action);
    int addAction(const QString &text, std::function<void()> run, const QString &name = {});
    // The declaration of a standard action (null when the browse lacks it),
    // to change its text or hide its button.
    BrowseActionDecl *standardAction(BrowseAction a);
    // Replaces the popup menu that repeats the actions.
    void setPopup(std::vector<PopupItem> items) { popup_ = std::move(items); }
    // What a double click (or Enter on the list) does outside select mode
    // (default: the default action).
    void setDoubleClick(std::function<void()> action) { doubleClick_ = std::move(action); }
    // Select mode: the tab it opens on, and the select button's text.
    void setSelectTab(int tab) { selectTab_ = tab; }
    void setSelectText(const QString &text) { selectText_ = text; }
    // The window's own controls (window variables, tab entries): page 0 sits
    // under the list, a tab's page (BrowseTab::page) beside its locator.
    void setControls(FormModel &controls);
    FormModel *controls() const { return controls_; }
    // Whether the window has its "&Fechar" button (default yes; without it the
    // window's own close box closes it).
    void setCloseShown(bool on) { closeShown_ = on; }
    bool closeShown() const { return closeShown_; }
    // Whether the window keeps its placement in ".\zevplus.INI" (default yes).
    void setPlacementKept(bool on) { keepPlacement_ = on; }
    bool placementKept() const { return keepPlacement_; }
    // After the browse opened (its first page read) and when it closes.
    void onOpened(std::function<void()> f) { opened_ = std::move(f); }
    void onClosing(std::function<void()> f) { closing_ = std::move(f); }

    // --- what the browse is
    store::Database &db() const { return db_; }
    const store::TableDef &def() const { return def_; }
    const QString &title() const { return title_; }
    const QString &procedure() const { return procedure_; }
    BrowseRows *rows() const { return rows_; }
    int tabCount() const { return int(tabs_.size()); }
    const BrowseTab &tab(int t) const { return tabs_[size_t(t)]; }
    int currentTab() const { return currentTab_; }
    bool selectMode() const { return selectMode_; }
    const QString &selectText() const { return selectText_; }
    Response response() const { return response_; }
    // The highlighted row (-1: none), its record's position (0: none).
    int highlighted() const { return highlighted_; }
    int64_t highlightedPosition() const;
    // The code entry of a Code tab without an entry of its own, and the
    // name search text of a Name tab ("Localizar: ...").
    bool showsCodeEntry() const;
    QString nameSearch() const { return search_; }
    QString searchLabel() const;

    // Where messages go (the window's boxes, a test's script), the forms the
    // browse calls run (a dialog, a script), and the lookups of its controls.
    void setPresenter(Presenter *p) { presenter_.target = p; }
    Presenter *presenter() { return &presenter_; }
    void setFormRunner(FormRunner runner) { runner_ = std::move(runner); }
    const FormRunner &formRunner() const { return runner_; }
    void setLookups(Lookups *lookups);
    Lookups *lookups() const { return lookups_; }

    // --- actions: standard ones first, in button order, then the window's own
    int actionCount() const { return int(actions_.size()); }
    const BrowseActionDecl &action(int i) const { return actions_[size_t(i)]; }
    bool actionEnabled(int i) const;
    void runAction(int i);
    // The popup menu as it stands: texts, whether enabled, what each runs.
    struct PopupEntry {
        QString text;
        bool enabled;
        bool separatorBefore;
        std::function<void()> run;
    };
    std::vector<PopupEntry> popupEntries();

    // --- running
    // Opens the browse: in select mode (lookups) or for browsing. Reads the
    // current tab's first page.
    void open(bool select);
    void setCurrentTab(int tab);
    // Highlights a row (clamped; none on an empty list).
    void highlight(int row);
    // The highlighted row's record read into the buffer; false when none.
    bool readHighlighted();
    // Reads the list again, keeping the highlighted record when it is still listed.
    void refresh();
    void refreshAt(int64_t position);
    // Positions the list at the first row not less than the key values
    // `fill` sets in a record buffer; false when no row is that far.
    bool locateWith(const std::function<void(void *buffer)> &fill);
    // The code typed in the code entry: positions the list.
    void locateCode(const Decimal &code);
    // The name search text, and positioning by it as typing it on the list
    // does (the tab's filter is asked again: a filter may follow it).
    void setNameSearch(const QString &text);
    void search(const QString &text);
    // A printable text typed on the list: what became of it.
    enum class Typed { Ignored, Searched, ToCodeEntry, ToTabEntry };
    virtual Typed typeOnList(const QString &text);
    bool backspaceOnList();
    // The rows before the first ones read (the list scrolled to its top);
    // how many came.
    int fetchPrevious();
    void doInsert();
    void doChange();
    void doDelete();
    void doView();
    void doSelect();
    // A double click or Enter on the list.
    void activate();
    // The window closes: the closing rule runs and the response is set.
    void close();

signals:
    void highlightChanged(int row);
    void actionsChanged();
    void searchChanged();
    void tabShown(int tab);
    void listFocusRequested();
    // The browse is done (a row chosen, a read that failed): the window closes.
    void closeRequested();

private:
    struct ForwardingPresenter : Presenter {
        Presenter *target = nullptr;
        Button show(const Message &m) override { return target ? target->show(m) : m.defaultButton; }
    };
    void applyTabView();
    void readTab();
    bool guarded(Request r);
    int defaultAction() const;
    void onReadError(const store::Result &e);
    void locateName();

    store::Database &db_;
    const store::TableDef &def_;
    void *buffer_;
    QString title_;
    QString procedure_;
    BrowseRows *rows_;
    std::vector<BrowseTab> tabs_;
    std::vector<BrowseActionDecl> actions_;
    int standard_[4] = {-1, -1, -1, -1}; // Insert, Change, Delete, View
    std::vector<PopupItem> popup_;
    std::function<bool()> guards_[7]; // by Request
    std::function<void(void *)> insertPreset_;
    std::function<void()> doubleClick_, opened_, closing_;
    FormCall form_;
    FormModel *controls_ = nullptr;
    ForwardingPresenter presenter_;
    FormRunner runner_;
    Lookups *lookups_ = nullptr;
    QString selectText_ = QStringLiteral("&Selecionar");
    int selectTab_ = -1;
    int currentTab_ = 0;
    int highlighted_ = -1;
    bool selectMode_ = false;
    bool keepPlacement_ = true;
    bool closeShown_ = true;
    QString search_;
    Response response_ = Response::None;
};

} // namespace zev::ui
