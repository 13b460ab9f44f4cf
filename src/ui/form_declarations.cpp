// The declaration side of a form model: the calls a window makes to declare
// its pages and controls, and the chained settings of a control.
#include "ui/form_model.h"

namespace zev::ui {

// --- FieldRef

FieldDecl &FieldRef::decl() const
{
    // A FieldRef holds the model and an index; the declaration is looked up anew on each call, so
    // every setter reaches the field through that index.
    return m_->field(i_);
}
bool FieldRef::enabled() const
{
    return m_->enabled(i_);
}
bool FieldRef::visible() const
{
    return m_->visible(i_);
}
void FieldRef::focus() const
{
    m_->setFocusField(i_);
}
int FieldRef::chosenRow() const
{
    return m_->chosenRow(i_);
}
FieldRef &FieldRef::tip(const QString &t)
{
    // Each setter returns the same FieldRef so calls chain: entry(...).tip(...).skip().
    decl().tip = t;
    return *this;
}
FieldRef &FieldRef::onAccept(std::function<bool(bool)> rule)
{
    // The rule gets a flag from the caller and returns false to refuse the field.
    decl().rule = std::move(rule);
    return *this;
}
FieldRef &FieldRef::enabledIf(std::function<bool()> f)
{
    decl().enabledIf = std::move(f);
    return *this;
}
FieldRef &FieldRef::visibleIf(std::function<bool()> f)
{
    decl().visibleIf = std::move(f);
    return *this;
}
FieldRef &FieldRef::readOnlyIf(std::function<bool()> f)
{
    decl().readOnlyIf = std::move(f);
    return *this;
}
FieldRef &FieldRef::promptIf(std::function<QString()> f)
{
    decl().promptIf = std::move(f);
    return *this;
}
FieldRef &FieldRef::onEnter(std::function<void()> f)
{
    decl().enter = std::move(f);
    return *this;
}

FieldRef &FieldRef::lookup(LookupCall open, std::function<bool()> found, std::function<void()> take)
{
    // The three callbacks are stored together as one LookupDecl, replacing any earlier lookup.
    decl().lookup = LookupDecl{std::move(open), std::move(found), std::move(take)};
    return *this;
}
FieldRef &FieldRef::group(const QString &title)
{
    decl().group = title;
    return *this;
}
FieldRef &FieldRef::skip()
{
    decl().skip = true;
    return *this;
}
FieldRef &FieldRef::sameRow()
{
    decl().sameRow = true;
    return *this;
}
FieldRef &FieldRef::secret()
{
    decl().secret = true;
    return *this;
}
FieldRef &FieldRef::noDitto()
{
    // Display, button, child-row, note, gauge and row fields are declared with ditto already off.
    decl().ditto = false;
    return *this;
}
FieldRef &FieldRef::width(int chars)
{
    decl().width = chars;
    return *this;
}
FieldRef &FieldRef::lines(int rows)
{
    decl().lines = rows;
    return *this;
}
FieldRef &FieldRef::inViewMode()
{
    decl().viewOnlyToo = true;
    return *this;
}
FieldRef &FieldRef::editable()
{
    decl().editable = true;
    return *this;
}

FieldRef &FieldRef::listBox()
{
    decl().listBox = true;
    return *this;
}
FieldRef &FieldRef::choicesFrom(std::function<std::vector<Choice>()> f)
{
    decl().choicesFrom = std::move(f);
    return *this;
}
FieldRef &FieldRef::defaultButton()
{
    decl().isDefault = true;
    return *this;
}

// --- FormModel: declaration

int FormModel::addPage(const QString &title)
{
    // The page number returned is its index in pages_, the number later given as the page argument
    // of a field.
    pages_.push_back(Page{title, {}, {}});
    return int(pages_.size()) - 1;
}

void FormModel::setPageTitle(int page, const QString &title)
{
    // The page must be an index returned by addPage; it is not checked.
    pages_[size_t(page)].title = title;
}

void FormModel::setPageVisibleIf(int page, std::function<bool()> visible)
{
    pages_[size_t(page)].visible = std::move(visible);
}

void FormModel::setPageEnabledIf(int page, std::function<bool()> enabled)
{
    pages_[size_t(page)].enabled = std::move(enabled);
}

FieldRef FormModel::add(FieldDecl d)
{
    fields_.push_back(std::move(d));
    // Each declaration gets the next index, which is what the returned FieldRef keeps.
    return FieldRef(*this, int(fields_.size()) - 1);
}

FieldRef FormModel::entry(const QString &name, const QString &prompt, const QString &picture, ValueAccess v, int page)
{
    FieldDecl d;
    d.name = name;
    d.prompt = prompt;
    d.picture = picture;
    d.value = std::move(v);
    d.page = page;
    return add(std::move(d));
}

FieldRef FormModel::check(const QString &name, const QString &text, ValueAccess v, int page)
{
    FieldDecl d;
    d.kind = FieldKind::Check;
    d.name = name;
    d.prompt = text;
    d.value = std::move(v);
    d.page = page;
    return add(std::move(d));
}

FieldRef FormModel::dropList(const QString &name, const QString &prompt, std::vector<Choice> choices, ValueAccess v,
                             int page)
{
    FieldDecl d;
    d.kind = FieldKind::DropList;
    d.name = name;
    d.prompt = prompt;
    d.choices = std::move(choices);
    d.value = std::move(v);
    d.page = page;
    return add(std::move(d));
}

FieldRef FormModel::options(const QString &name, const QString &prompt, std::vector<Choice> choices, ValueAccess v,
                            int page)
{
    // Built as a drop list, then only the kind is changed, so both share the same setup.
    FieldRef r = dropList(name, prompt, std::move(choices), std::move(v), page);
    r.decl().kind = FieldKind::Options;
    return r;
}

FieldRef FormModel::memo(const QString &name, const QString &prompt, ValueAccess v, int page)
{
    FieldDecl d;
    d.kind = FieldKind::Memo;
    d.name = name;
    d.prompt = prompt;
    d.value = std::move(v);
    d.page = page;
    return add(std::move(d));
}

FieldRef FormModel::display(const QString &name, const QString &prompt, std::function<QString()> text, int page)
{
    FieldDecl d;
    d.kind = FieldKind::Display;
    d.name = name;
    d.prompt = prompt;
    d.display = std::move(text);
    d.page = page;
    // Display fields are skipped and never dittoed, since their text comes from a callback and
    // cannot be typed.
    d.skip = true;
    d.ditto = false;
    return add(std::move(d));
}

FieldRef FormModel::button(const QString &name, const QString &text, std::function<void()> press, int page)
{
    FieldDecl d;
    d.kind = FieldKind::Button;
    d.name = name;
    d.prompt = text;
    d.press = std::move(press);
    d.page = page;
    d.ditto = false;
    return add(std::move(d));
}

FieldRef FormModel::childRows(const QString &name, std::shared_ptr<ChildRows> rows, int page)
{
    FieldDecl d;
    d.kind = FieldKind::ChildRows;
    d.name = name;
    d.rows = std::move(rows);
    d.page = page;
    d.ditto = false;
    return add(std::move(d));
}

// A note has no name, only text, and is skipped like a display.
FieldRef FormModel::note(const QString &text, int page)
{
    FieldDecl d;
    d.kind = FieldKind::Note;
    d.prompt = text;
    d.page = page;
    d.skip = true;
    d.ditto = false;
    return add(std::move(d));
}

FieldRef FormModel::gauge(const QString &name, const QString &prompt, std::function<Gauge()> state, int page)
{
    FieldDecl d;
    d.kind = FieldKind::Gauge;
    d.name = name;
    d.prompt = prompt;
    d.gauge = std::move(state);
    d.page = page;
    // A gauge is skipped and not dittoed; its state comes from the callback at each read.
    d.skip = true;
    d.ditto = false;
    return add(std::move(d));
}

FieldRef FormModel::rows(const QString &name, QStringList headers, std::function<QList<QStringList>()> rowsFrom,
                         int page)
{
    FieldDecl d;
    d.kind = FieldKind::Rows;
    d.name = name;
    d.headers = std::move(headers);
    d.rowsFrom = std::move(rowsFrom);
    d.page = page;
    // Rows fields keep headers and a row callback, and are not dittoed.
    d.ditto = false;
    return add(std::move(d));
}

} // namespace zev::ui
