#pragma once

#include "ui/browse_rows.h"
#include "ui/request.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace zev::ui {

// The rows of a child table under the record of a form (a customer's
// partners, an order's items), in the order of a key, with the buttons that
// run the child's own form and the totals shown underneath. No widgets: the
// form view shows it as a list with its buttons.
class ChildRows : public QObject {
    Q_OBJECT
public:
    enum Action { Insert = 1, Change = 2, Delete = 4 };
    using FormCall = std::function<Response(Request)>;

    // `child`: the handle whose buffer the child's form works on.
    ChildRows(store::TableHandle &child, store::ScanOrder order, QObject *parent = nullptr);

    void setColumns(QList<BrowseColumn> columns) { model_->setColumns(std::move(columns)); }
    // Which rows belong to the parent: program-written SQL over the child's
    // columns and its values ("?" each), asked for each time the list is read.
    void setParentFilter(std::function<QString()> filter, std::function<std::vector<store::SqlValue>()> args);
    // The child's form, called with the request after the buffer was
    // prepared (cleared and preset for an insert, the row read for the others).
    void setForm(FormCall form, int actions = Insert | Change | Delete);
    void setInsertPreset(std::function<void()> preset) { preset_ = std::move(preset); }
    // Runs before an action calls the form; false: nothing happens (the guard said why).
    void setGuard(Action a, std::function<bool()> allowed) { guards_[a] = std::move(allowed); }
    // After the child's form returned (the parent recomputes what depends on the rows).
    void onChanged(std::function<void()> f) { changed_ = std::move(f); }
    // The list taking the focus while empty acts as "&Novo".
    void setInsertWhenEmptyFocus(bool on) { insertOnFocus_ = on; }
    bool insertWhenEmptyFocus() const { return insertOnFocus_; }
    void addTotal(const QString &label, std::function<QString()> value);

    BrowseRows *rows() const { return model_; }
    int count() const { return model_->rowCount(); }
    bool allows(Action a) const { return form_ && (actions_ & a); }
    int totalCount() const { return int(totals_.size()); }
    QString totalLabel(int i) const { return totals_[size_t(i)].label; }
    QString totalText(int i) const { return totals_[size_t(i)].value(); }

    // Reads the rows again, keeping the row of `position` highlighted when it is listed.
    int reload(int64_t position = 0);
    Response insert();
    Response change(int row);
    Response remove(int row);
    // The row the list highlights: after a reload, the row to highlight
    // (-1: none); the list keeps it as the highlight moves, so a button of
    // the form can act on the highlighted row.
    int current() const { return current_; }
    void setCurrent(int row) { current_ = row; }
    // The position of the highlighted row's record (0: none).
    int64_t currentPosition() const { return current_ >= 0 ? model_->position(current_) : 0; }

signals:
    void reloaded();

private:
    store::TableHandle &child_;
    store::ScanOrder order_;
    BrowseRows *model_;
    std::function<QString()> filter_;
    std::function<std::vector<store::SqlValue>()> args_;
    FormCall form_;
    int actions_ = 0;
    std::function<void()> preset_;
    std::function<void()> changed_;
    QHash<int, std::function<bool()>> guards_;
    bool insertOnFocus_ = false;
    bool guarded(Action a);
    Response finish(Response r, int64_t position);
    struct Total {
        QString label;
        std::function<QString()> value;
    };
    std::vector<Total> totals_;
    int current_ = -1;
};

} // namespace zev::ui
