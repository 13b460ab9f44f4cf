#pragma once

#include "common/message.h"
#include "store/conventions.h"
#include "ui/field_binding.h"
#include "ui/lookups.h"
#include "ui/request.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zev::ui {

class ChildRows;
class Lookups;

enum class FieldKind {
    Entry,     // pictured entry
    Check,     // check box
    Options,   // option group: one of a few values, as radio buttons
    DropList,  // one of a list of values
    Memo,      // multi-line text; Enter starts a new line
    Display,   // read-only text, refreshed with the form
    Button,    // a button of the form
    ChildRows, // the rows of a child table under the form's record
    Note,      // a fixed text
    Rows,      // a list of rows computed by the form (analysis, price history)
    Gauge,     // a progress bar with its text
};

// A progress bar's state: `done` of `total`, and the text shown on it.
// Without a total (0) the bar is a running count: busy while `done` grows.
struct Gauge {
    int64_t done = 0;
    int64_t total = 0;
    QString text;
};

// One value of an option group or drop list: what is shown and what is stored.
struct Choice {
    QString text;
    QString value; // as the value's exact text: "1", "A"
};
// Choices from (text, value) pairs, as the domain's code lists give them.
inline std::vector<Choice> choicesOf(const std::vector<std::pair<QString, QString>> &items)
{
    std::vector<Choice> out;
    for (const auto &[text, value] : items)
        out.push_back({text, value});
    return out;
}

// A code field's lookup: the list that opens in select mode when the code
// is not found (it leaves its choice in a record of the caller's), whether
// the code is found, and how the chosen row's code is taken into the field.
struct LookupDecl {
    LookupCall open;
    std::function<bool()> found;
    std::function<void()> take;
    bool any() const { return bool(open); }
};

// The declaration of one control of a form.
struct FieldDecl {
    QString name;   // "CLI:CGCPF", "V:PASTA": ditto copies and automation find it by this
    QString prompt; // label text; a check box's or button's own text
    QString picture;
    QString tip;
    QString group; // title of the box the control sits in
    int page = 0;
    FieldKind kind = FieldKind::Entry;
    ValueAccess value;
    std::vector<Choice> choices;
    std::function<QString()> display; // Display fields: their text
    std::function<Gauge()> gauge;     // Gauge fields: their state
    // Runs when the field is accepted, and again in the OK pass (okPass
    // true), where rules that look up or recompute skip those actions and
    // validations still run. False keeps the focus on the field.
    std::function<bool(bool okPass)> rule;
    std::function<void()> press; // Button fields
    // Enter pressed on the field (accepted or unchanged): where the focus
    // goes, when not to the next field (it focuses a FieldRef).
    std::function<void()> enter;
    std::function<bool()> enabledIf, visibleIf, readOnlyIf;
    std::function<QString()> promptIf; // a label that follows the data
    LookupDecl lookup;
    std::shared_ptr<ChildRows> rows;                  // ChildRows fields
    bool skip = false;                                // not reached by Tab (grey entries)
    bool sameRow = false;                             // laid out beside the field before it
    bool secret = false;                              // echoes as dots
    bool ditto = true;                                // the ditto key may copy it
    bool viewOnlyToo = false;                         // buttons that still work in view mode
    bool editable = false;                            // a drop list that also takes typed text
    bool listBox = false;                             // a drop list shown as an open list
    bool isDefault = false;                           // the button Enter presses
    QString shortcut;                                 // a key that presses the button ("F2")
    std::function<std::vector<Choice>()> choicesFrom; // choices read again at each refresh (rows of a table)
    QStringList headers;                              // Rows fields: column headers
    std::function<QList<QStringList>()> rowsFrom;     // Rows fields: the rows, read at each refresh
    std::function<void(int row)> rowChosen;           // Rows fields: the highlighted row changed (-1: none)
    int width = 0;                                    // characters; 0: from the picture
    int lines = 0;                                    // list boxes: rows shown; 0: a few
};

class FormModel;

// How a form runs the forms it calls (partners, addresses, items): a dialog
// in the program, a script in tests. Returns the called form's response.
using FormRunner = std::function<Response(FormModel &)>;

// Returned by the declaration calls, to add what a field has beyond the usual.
class FieldRef {
public:
    FieldRef() = default; // refers to no field until a declaration is assigned
    FieldRef(FormModel &m, int index) : m_(&m), i_(index) {}
    int index() const { return i_; }
    FieldDecl &decl() const;

    // The field as the form shows it now, and the focus put on it.
    bool enabled() const;
    bool visible() const;
    void focus() const;
    int chosenRow() const; // a list's chosen row, -1 for none

    FieldRef &tip(const QString &t);
    FieldRef &onAccept(std::function<bool(bool okPass)> rule);
    FieldRef &onEnter(std::function<void()> f);
    FieldRef &enabledIf(std::function<bool()> f);
    FieldRef &visibleIf(std::function<bool()> f);
    FieldRef &readOnlyIf(std::function<bool()> f);
    FieldRef &promptIf(std::function<QString()> f);
    FieldRef &lookup(LookupCall open, std::function<bool()> found, std::function<void()> take);
    FieldRef &group(const QString &title);
    FieldRef &skip();
    FieldRef &sameRow();
    FieldRef &secret();
    FieldRef &noDitto();
    FieldRef &width(int chars);
    FieldRef &lines(int rows);
    FieldRef &inViewMode();
    FieldRef &editable();
    FieldRef &listBox();
    FieldRef &choicesFrom(std::function<std::vector<Choice>()> f);
    FieldRef &defaultButton();
    FieldRef &disabled()
    {
        return enabledIf([] { return false; });
    }

private:
    FormModel *m_ = nullptr;
    int i_ = -1;
};

// Options of a form that differ between windows.
struct FormOptions {
    bool confirmCancel = false;  // "Tem certeza que deseja cancelar?" before changes are thrown away
    bool batchInsert = false;    // after an insert, stay open and prime the next new row
    bool compareOnChange = true; // a change with nothing changed closes without writing
    store::ChangedWarning changedWarning = store::ChangedWarning::Form38;
    bool cancelDeletesDependants = false; // a cancelled insert also deletes the rows added under it
    bool okCancel = true;                 // the form's own "&OK" and "&Cancelar" buttons
    bool okShown = true;                  // false: only the cancel button (a form that only shows)
    QString okText = QStringLiteral("&OK");
    QString cancelText = QStringLiteral("&Cancelar");
};

// A form without widgets: the record buffer (or window variables), the
// ordered declarations of its controls, the request, the accept rules, the
// OK pass, the display refresh and the save step. Messages go through the
// presenter. A dialog shows it (FormView); tests drive it directly.
class FormModel : public QObject {
    Q_OBJECT
public:
    // `record`: the table row the form edits (null for a window of variables).
    FormModel(const QString &title, const QString &procedure, store::TableHandle *record, Request request,
              Presenter *presenter);
    ~FormModel() override;

    // --- declaration
    // Fields on this page stand below the pages, shown with every page.
    static constexpr int kFooter = -1;
    // Page 0 exists, untitled (setPageTitle names it); addPage adds the next.
    int addPage(const QString &title);
    void setPageTitle(int page, const QString &title);
    void setPageVisibleIf(int page, std::function<bool()> visible);
    void setPageEnabledIf(int page, std::function<bool()> enabled);
    FieldRef add(FieldDecl d);
    FieldRef entry(const QString &name, const QString &prompt, const QString &picture, ValueAccess v, int page = 0);
    FieldRef check(const QString &name, const QString &text, ValueAccess v, int page = 0);
    FieldRef dropList(const QString &name, const QString &prompt, std::vector<Choice> choices, ValueAccess v,
                      int page = 0);
    FieldRef options(const QString &name, const QString &prompt, std::vector<Choice> choices, ValueAccess v,
                     int page = 0);
    FieldRef memo(const QString &name, const QString &prompt, ValueAccess v, int page = 0);
    FieldRef display(const QString &name, const QString &prompt, std::function<QString()> text, int page = 0);
    FieldRef button(const QString &name, const QString &text, std::function<void()> press, int page = 0);
    FieldRef childRows(const QString &name, std::shared_ptr<ChildRows> rows, int page = 0);
    FieldRef note(const QString &text, int page = 0);
    FieldRef rows(const QString &name, QStringList headers, std::function<QList<QStringList>()> rowsFrom, int page = 0);
    FieldRef gauge(const QString &name, const QString &prompt, std::function<Gauge()> state, int page = 0);
    // The same, bound to a window variable.
    template <class T>
    FieldRef entry(const QString &name, const QString &prompt, const QString &picture, T *value, int page = 0)
    {
        return entry(name, prompt, picture, pictured(value, picture), page);
    }
    template <class T>
    FieldRef check(const QString &name, const QString &text, T *value, int page = 0)
    {
        return check(name, text, checked(value), page);
    }
    template <class T>
    FieldRef dropList(const QString &name, const QString &prompt, std::vector<Choice> choices, T *value, int page = 0)
    {
        return dropList(name, prompt, std::move(choices), plain(value), page);
    }

    void setOptions(const FormOptions &o) { options_ = o; }
    const FormOptions &options() const { return options_; }
    // What the duplicate-key warning calls a key (else the layout's text, else "Id").
    void setDuplicateText(int key, const QString &text) { duplicateTexts_.insert(key, text); }
    // How a new row is numbered (highest + 1 by the key, `assign` may move it).
    void setNumbering(int key, std::function<int64_t(int64_t)> assign = {});
    // Before a new row is numbered and added: the defaults of a new row.
    void onPrime(std::function<void()> f) { prime_ = std::move(f); }
    // After the request was taken, before the form shows.
    void onOpen(std::function<void()> f) { opened_ = std::move(f); }
    // Display refresh: labels, visibility and lookups of the displays.
    void onRefresh(std::function<void()> f) { refresh_ = std::move(f); }
    // "&OK" before the OK pass; false stops (the rule set the focus).
    void beforeOkPass(std::function<bool()> f) { beforeOk_ = std::move(f); }
    // After the OK pass and before the save; false keeps the form open.
    void onSaveChecks(std::function<bool()> f) { saveChecks_ = std::move(f); }
    // The save of a window of variables (no record): true closes the form.
    void onSave(std::function<bool()> f) { save_ = std::move(f); }
    // After each successful save.
    void onSaved(std::function<void()> f) { saved_ = std::move(f); }
    void setLookups(Lookups *l) { lookups_ = l; }
    // A key the form answers wherever the focus is in its window, before the
    // control would ("Ctrl+A" is not "select all" of an entry then).
    void addKey(QKeyCombination key, std::function<void()> action) { keys_.push_back({key, std::move(action)}); }
    // The action of a key the form answers; null when it has none.
    std::function<void()> keyAction(QKeyCombination key) const;
    bool hasKeys() const { return !keys_.empty(); }
    // A page was brought to the front (tab changes).
    void onPageShown(std::function<void(int page)> f) { pageShown_ = std::move(f); }
    Lookups *lookups() const { return lookups_; }

    // --- what the form is
    const QString &title() const { return title_; }
    void setTitle(const QString &t);
    const QString &procedure() const { return procedure_; }
    Request request() const { return request_; }
    // A change request may turn into view-only while the form opens.
    void setRequest(Request r) { request_ = r; }
    Response response() const { return response_; }
    // Where the form's messages go (null: none); the messages shown are
    // counted, so the OK pass knows when it stopped without saying why.
    Presenter *presenter() const { return presenter_.target ? &presenter_ : nullptr; }
    Presenter *presenterTarget() const { return presenter_.target; }
    void setPresenter(Presenter *p) { presenter_.target = p; }
    store::TableHandle *record() const { return record_; }
    bool viewOnly() const { return request_ == Request::View; }

    int fieldCount() const { return int(fields_.size()); }
    const FieldDecl &field(int i) const { return fields_[size_t(i)]; }
    FieldDecl &field(int i) { return fields_[size_t(i)]; }
    int indexOf(const QString &name) const; // -1 when there is none
    int pageCount() const { return int(pages_.size()); }
    QString pageTitle(int page) const { return pages_[size_t(page)].title; }
    bool pageVisible(int page) const;
    bool pageEnabled(int page) const;

    // The state of a control as the view shows it.
    QString text(int f) const;
    QString prompt(int f) const;
    bool enabled(int f) const;
    bool visible(int f) const;
    bool readOnly(int f) const;
    // The index of a choice for the field's value (-1: none).
    int choiceIndex(int f) const;

    // --- running
    // Takes the request: an insert primes its row, a change holds it, a
    // delete asks and deletes. False when the form ends here (the response
    // says how); true when the form is to be shown.
    bool open();
    // What typing a text and leaving the field does: reads it through the
    // picture (an error for the person when it does not fit: nothing
    // changes), looks up a code, runs the field's rule. False keeps the focus.
    bool type(int f, const QString &text);
    bool type(const QString &name, const QString &text) { return type(indexOf(name), text); }
    // Accepts the field as it stands (a check box clicked, a choice made).
    bool accept(int f, bool okPass = false);
    // A choice of an option group or drop list, by its index.
    bool choose(int f, int choice);
    // A row of a Rows field highlighted (-1: none).
    void chooseRow(int f, int row);
    int chosenRow(int f) const { return chosenRows_.value(f, -1); }
    bool press(int f);
    // Enter on a field, as Tab would leave it once its text was accepted:
    // the field the focus goes to, or -1 for the next one.
    int enter(int f);
    // The lookup button beside a code field.
    bool lookupPressed(int f);
    // "&OK": the steps before the pass, the OK pass, the save checks and the
    // save. True when the form is done (closed, or primed again in batch).
    bool ok();
    // "&Cancelar": false when the person chose to stay. `typedPending`: the
    // view holds typed text not yet accepted (a change, too).
    bool cancel(bool typedPending = false);
    // Ends the form with a response, as a window's own close button does.
    void done(Response r) { finish(r); }
    // Closing by any means: a primed row that was not saved goes.
    void close();
    bool closed() const { return closed_; }
    // The ditto key on a field: the value of the last record this form saved
    // in this run of the program.
    void ditto(int f);
    // Runs the display refresh and tells the view.
    void refresh();
    // The page in front, and bringing one to the front.
    int currentPage() const { return currentPage_; }
    void pageShown(int page);
    void showPage(int page) { emit pageRequested(page); }
    // Where the focus goes when a rule or the OK pass stops (-1: stays).
    int focusField() const { return focus_; }
    void setFocusField(int f) { focus_ = f; }
    // The error of the last refused text (picture), for the message.
    const QString &lastError() const { return error_; }
    // The window's status line: "&OK" stopped at a field whose rule said
    // nothing, and names the field that needs a value.
    const QString &status() const { return status_; }
    // True when something differs from what the form showed when it opened.
    bool changedSinceOpen() const;
    // True while a field rule runs (a view does not start another accept then).
    bool inRule() const { return inRule_; }
    // The first field that takes the focus.
    int firstField() const { return firstFocusField(); }

signals:
    void changed();           // the view reads every control again
    void focusRequested(int); // a rule or the pass put the focus on a field
    void closeRequested();    // the form is done
    void titleChanged();
    void pageRequested(int page);
    void statusChanged();

private:
    bool primeRow();
    int firstFocusField() const;
    bool recordChanged() const;
    bool runLookup(int f);
    bool okPass();
    void setStatus(const QString &text);
    bool saveRecord();
    bool saveInsert();
    bool saveChange();
    void rememberForDitto();
    QStringList snapshot() const;
    bool deleteRequest();
    void finish(Response r);

    QString title_;
    QString procedure_;
    store::TableHandle *record_;
    Request request_;
    struct CountingPresenter : Presenter {
        Presenter *target = nullptr;
        int shown = 0;
        Button show(const Message &m) override
        {
            ++shown;
            return target->show(m);
        }
    };
    mutable CountingPresenter presenter_;
    QString status_;
    Lookups *lookups_ = nullptr;
    FormOptions options_;
    struct Page {
        QString title;
        std::function<bool()> visible, enabled;
    };
    std::vector<Page> pages_;
    std::vector<FieldDecl> fields_;
    int numberingKey_ = -1;
    std::function<int64_t(int64_t)> assign_;
    std::function<void()> prime_, opened_, refresh_, saved_;
    std::function<void(int)> pageShown_;
    std::vector<std::pair<QKeyCombination, std::function<void()>>> keys_;
    int currentPage_ = 0;
    std::function<bool()> beforeOk_, saveChecks_, save_;
    std::unique_ptr<void, void (*)(void *)> savedCopy_;
    int64_t primedPosition_ = 0;
    QStringList openedTexts_;
    Response response_ = Response::Cancelled;
    int64_t lastSavedPosition_ = 0;
    int focus_ = -1;
    QString error_;
    QHash<int, int> chosenRows_;
    QHash<int, QString> duplicateTexts_;
    bool inRule_ = false;
    bool closed_ = false;
};

} // namespace zev::ui
