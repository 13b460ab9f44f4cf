/*
 * A browse of representatives by name and by ID. Its insert, change and delete actions run the
 * representative form through runRepresentativeForm. runRepresentativeForm rereads the record by
 * ID (except on insert), runs the form in a FormView with a VoarKey filter alive for that run, and
 * copies the table record back into the buffer. eventFilter sends plain printable keys to stepTo.
 * stepTo moves through the rows that start with the typed character, or else locates on the
 * current tab's key.
 */
#include "catalogue/ui/representative_browse.h"

#include "catalogue/representative_form.h"
#include "catalogue/texts.h"
#include "common/installation.h"
#include "common/text.h"
#include "ui/form_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

namespace {
// Ctrl+A anywhere in the form shows "Voar" (not "select all" of an entry).
class VoarKey : public QObject {
public:
    VoarKey(QWidget *window, RepresentativeForm &form) : QObject(window), window_(window), form_(form)
    {
        // The filter is installed on the application, so it sees Ctrl+A before the focused entry
        // does; the window_ check limits it to this dialog.
        qApp->installEventFilter(this);
    }
    ~VoarKey() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride)
            return false;
        auto *k = static_cast<QKeyEvent *>(ev);
        auto *w = qobject_cast<QWidget *>(obj);
        // Only exactly Ctrl+A (no Shift or Alt), on a widget inside this dialog's window.
        if (k->key() != Qt::Key_A || k->modifiers() != Qt::ControlModifier || !w || w->window() != window_)
            return false;
        if (ev->type() == QEvent::ShortcutOverride) {
            ev->accept(); // the key comes as a key press, not as a shortcut
            return false;
        }
        // Consumed here, so the entry never acts on the key itself.
        form_.unlockVoar();
        return true;
    }

private:
    QWidget *window_;
    RepresentativeForm &form_;
};
} // namespace

Response runRepresentativeForm(Database &db, Representante &buffer, Request r, int32_t company, QWidget *parent)
{
    Table<Representante> t(db);
    // The buffer's fields, and its id in particular, are the key for the get below.
    t.rec = buffer;
    // A change or delete whose record cannot be read again ends as Cancelled without opening the
    // form.
    if (r != Request::Insert && t.get(Representante::KEYID) != NoError)
        return Response::Cancelled;
    RepresentativeForm form(t, r, company, nullptr, install::programDir());
    FormView view(form.model(), parent);
    VoarKey voar(&view, form);
    const Response response = view.run();
    // The buffer gets the table record whatever the response.
    buffer = t.rec;
    return response;
}

RepresentativeBrowse::RepresentativeBrowse(Database &db, Representante &buffer, int32_t company, QWidget *parent)
    : Browse<Representante>(db, buffer, u8("Representante/Supervisor"), u8("BrwREPRE"), parent), company_(company)
{
    setColumns({column(u8("ID"), u8("@n02"), &Representante::id, 4),
                column(u8("Nome"), u8("@s50"), &Representante::nome, 40),
                column(u8("Município"), u8("@s30"), &Representante::munic, 24),
                column(u8("UF"), u8("@s2"), &Representante::uf, 3)});
    BrowseTab byName;
    byName.title = u8("Nome");
    byName.order.key = Representante::KEYNOME;
    addTab(byName);
    BrowseTab byId;
    byId.title = u8("ID");
    byId.order.key = Representante::KEYID;
    addTab(byId);
    // The form edits the browse's rec and uses the company given at construction.
    setForm([this](Request r) { return runRepresentativeForm(this->db(), rec, r, company_, this); },
            BrowseInsert | BrowseChange | BrowseDelete);
}

QString RepresentativeBrowse::keyText(const Representante &r) const
{
    // On the ID tab the key text is the number (id 7 gives "7"); on any other tab it is the name.
    return currentTab() == ById ? QString::number(r.id) : r.nome.value();
}

bool RepresentativeBrowse::stepTo(QChar c)
{
    const QChar folded = foldCase(QString(c)).at(0);
    // Reads the record at pos through its own handle, so the browse's record buffer is left alone;
    // position 0 or a failed reget counts as no match.
    auto startsWith = [&](int64_t pos) {
        Representante r;
        TableHandle h(db(), Representante::def(), &r);
        const QString key = pos != 0 && h.reget(pos) == NoError ? foldCase(keyText(r)) : QString();
        return !key.isEmpty() && key.at(0) == folded;
    };
    // If the highlighted row already starts with the character, move one row down without passing
    // the last row, so typing the same letter again walks through the matching rows.
    if (startsWith(highlightedPosition())) {
        const int row = model()->rowOfPosition(highlightedPosition());
        if (row + 1 < model()->rowCount())
            list()->selectRow(row + 1);
    }
    // Still a match after the step means we stay there; otherwise the run of matching rows has
    // ended and we locate afresh.
    if (startsWith(highlightedPosition()))
        return true;
    if (currentTab() == ById) {
        // On the ID tab only digits locate, using the digit as the id ('3' locates id 3); any
        // other character is swallowed.
        if (c.isDigit())
            locate([c](Representante &r) { r.id = uint8_t(c.digitValue()); });
    } else {
        // On the name tab, the one character becomes the name key.
        locate([c](Representante &r) { r.nome = QString(c); });
    }
    return true;
}

bool RepresentativeBrowse::eventFilter(QObject *obj, QEvent *ev)
{
    // Only printable keys other than space, without Ctrl or Alt, go to stepTo, whose true consumes
    // them; all other keys go to the base filter.
    if (obj == list() && ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        const QString text = k->text();
        if (!text.isEmpty() && text.at(0).isPrint() && text.at(0) != u' '
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return stepTo(text.at(0));
    }
    return Browse<Representante>::eventFilter(obj, ev);
}

} // namespace zev::catalogue
