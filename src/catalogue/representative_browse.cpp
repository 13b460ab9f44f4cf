/*
 * Sets up the "Representante/Supervisor" list with a tab by name and a tab by id. Insert, change
 * and delete all go through runRepresentativeForm, which opens the form on its own table handle
 * and copies the row the form ends on back into the browse buffer. typeOnList handles a typed
 * character. It first steps to the next row if the highlighted one already starts with that
 * character. Otherwise it locates the first row whose key on the current tab starts with it.
 */
#include "catalogue/representative_browse.h"

#include "catalogue/representative_form.h"
#include "common/installation.h"
#include "common/text.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

Response runRepresentativeForm(Database &db, Representante &buffer, Request r, int32_t company, const FormRunner &run)
{
    // A separate handle lets the form reread the row by id. For an insert, the buffer is used as
    // it is.
    Table<Representante> t(db);
    t.rec = buffer;
    if (r != Request::Insert && t.get(Representante::KEYID) != NoError)
        return Response::Cancelled;
    RepresentativeForm form(t, r, company, nullptr, install::programDir());
    const Response response = run(form.model());
    // The buffer takes whatever the form ended on, even when it was cancelled.
    buffer = t.rec;
    return response;
}

RepresentativeBrowse::RepresentativeBrowse(Database &db, Representante &buffer, int32_t company)
    : Browse<Representante>(db, buffer, QStringLiteral("Representante/Supervisor"), QStringLiteral("BrwREPRE")),
      company_(company)
{
    setColumns({column(QStringLiteral("ID"), QStringLiteral("@n02"), &Representante::id, 4),
                column(QStringLiteral("Nome"), QStringLiteral("@s50"), &Representante::nome, 40),
                column(QStringLiteral("Município"), QStringLiteral("@s30"), &Representante::munic, 24),
                column(QStringLiteral("UF"), QStringLiteral("@s2"), &Representante::uf, 3)});
    // Tabs are added in the order of the Tab enum, ByName then ById, because currentTab() is
    // compared with ById.
    BrowseTab byName;
    byName.title = QStringLiteral("Nome");
    byName.order.key = Representante::KEYNOME;
    addTab(byName);
    BrowseTab byId;
    byId.title = QStringLiteral("ID");
    byId.order.key = Representante::KEYID;
    addTab(byId);
    setForm([this](Request r) { return runRepresentativeForm(this->db(), rec, r, company_, formRunner()); },
            BrowseInsert | BrowseChange | BrowseDelete);
}

QString RepresentativeBrowse::keyText(const Representante &r) const
{
    // On the id tab the key is the number as text; for example, id 7 gives "7".
    return currentTab() == ById ? QString::number(r.id) : r.nome.value();
}

BrowseModel::Typed RepresentativeBrowse::typeOnList(const QString &text)
{
    // Empty text, a non-printable first character or a space is ignored.
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0) == u' ')
        return Typed::Ignored;
    const QChar c = text.at(0);
    const QChar folded = foldCase(QString(c)).at(0);
    // Rereads the row at a position through its own handle, so the browse buffer is not touched.
    // Position 0 counts as no row.
    auto startsWith = [&](int64_t pos) {
        Representante r;
        TableHandle h(db(), Representante::def(), &r);
        const QString key = pos != 0 && h.reget(pos) == NoError ? foldCase(keyText(r)) : QString();
        return !key.isEmpty() && key.at(0) == folded;
    };
    // The next row that starts with it, else the first one.
    if (startsWith(highlightedPosition()) && highlighted() + 1 < rows()->rowCount())
        highlight(highlighted() + 1);
    if (startsWith(highlightedPosition()))
        return Typed::Searched;
    if (currentTab() == ById) {
        // On the id tab only a digit locates, by its digit value: "3" goes to id 3. Any other
        // character does nothing but is still reported as searched.
        if (c.isDigit())
            locate([c](Representante &r) { r.id = uint8_t(c.digitValue()); });
    } else {
        locate([c](Representante &r) { r.nome = QString(c); });
    }
    return Typed::Searched;
}

} // namespace zev::catalogue
