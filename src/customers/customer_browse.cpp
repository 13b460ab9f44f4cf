/*
 * Lists customers in a tabbed browse. Four tabs order the customers by id, legal name, document
 * and trade name under the Situação filter, and a fifth lists the customers of one municipality.
 * The constructor sets the columns, tabs and the controls model holding each tab's locator entry.
 * It also sets guards that show a refusal message before an insert, change or delete. Locator
 * entries position the list through locate, while the municipality entry records its id in
 * builtMunicipality_ and refreshes. Opening a row goes through runCustomerForm, which rereads the
 * row by position into its own table.
 */
#include "customers/customer_browse.h"

#include "customers/customer_form.h"
#include "customers/customer_rules.h"
#include "store/table_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

CustomerBrowse::CustomerBrowse(Database &db, Clientes &buffer, int32_t company)
    : Browse<Clientes>(db, buffer, QStringLiteral("Correntistas"), QStringLiteral("BrowseClientes")), company_(company),
      cfg_(companyConfig(db, company)), mun_(db), rowMun_(db),
      controls_(QStringLiteral("Correntistas"), QStringLiteral("BrowseClientes"), nullptr, Request::None, presenter())
{
    setPlacementKept(false);
    setColumns(
        {column(QStringLiteral("Id"), QStringLiteral("@n06"), &Clientes::id, 7),
         description(
             QStringLiteral("Nome / Razão Social"),
             [this](const Clientes &c) { return currentTab() == ByTradeName ? c.nome.value() : c.razao.value(); }, 45),
         column(QStringLiteral("CNPJ/CPF"), QStringLiteral("@s18"), &Clientes::cgcpf, 18),
         column(
             QStringLiteral("Municipio"),
             [this](const Clientes &c) { return municipalityColumn(c.id_municipio, false); }, 24),
         column(
             QStringLiteral("UF"), [this](const Clientes &c) { return municipalityColumn(c.id_municipio, true); }, 3)});
    declareTabs();
    declareControls();
    declareLocators();
    setControls(controls_);
    controls_.open();

    setForm([this](Request r) { return runForm(r); }, BrowseView | BrowseInsert | BrowseChange | BrowseDelete);
    // Turns an optional refusal into a guard result: it shows the message and returns false when
    // there is one, and returns true otherwise.
    auto refuse = [this](const std::optional<Message> &m) {
        if (m)
            presenter()->show(*m);
        return !m;
    };
    // An insert is judged by the company configuration. A change or delete is judged by the
    // current record rec.
    setGuard(Request::Insert, [this, refuse] { return refuse(refuseInsert(cfg_)); });
    setGuard(Request::Change, [this, refuse] { return refuse(refuseChange(rec)); });
    setGuard(Request::Delete, [this, refuse] { return refuse(refuseDelete(rec)); });
    setDoubleClick([this] { doView(); });
    setPopup({PopupItem{QStringLiteral("&Consulta"), [this] { doView(); }, {}, false},
              PopupItem{QStringLiteral("&Selecionar"), [this] { doSelect(); }, [this] { return selectMode(); }, true}});
    setSelectTab(ByName);
}

CustomerBrowse::~CustomerBrowse() = default;

void CustomerBrowse::declareTabs()
{
    // Filters take their values by anonymous parameters, after the key's own.
    auto situation = [] { return activeFilterSql(); };
    // The situation filter takes two anonymous parameters, and both get v_.ativo. The vector is
    // rebuilt on every call, so a new drop-list choice applies at the next refresh.
    auto situationArgs = [this] {
        return std::vector<SqlValue>{SqlValue::integer(v_.ativo), SqlValue::integer(v_.ativo)};
    };
    struct TabDecl {
        const char *title;
        int key;
        BrowseTab::Locator locator;
        const char *entry;
    };
    const TabDecl tabs[] = {
        {"Id", Clientes::KEYID, BrowseTab::Locator::Code, "CLI:ID"},
        {"Nome / Razão Social", Clientes::KEYRAZAO, BrowseTab::Locator::Name, "CLI:RAZAO"},
        {"CNPJ / CPF", Clientes::KEYCGC, BrowseTab::Locator::None, "CLI:CGCPF"},
        {"Fantasia", Clientes::KEYFANTA, BrowseTab::Locator::Name, "CLI:NOME"},
    };
    // Pages are numbered from 1 in tab order, matching the order of the addPage calls in
    // declareControls. Tab n therefore pairs with control page n, and the municipality tab gets
    // page 5.
    int page = 1;
    for (const TabDecl &d : tabs) {
        BrowseTab t;
        t.title = QString::fromUtf8(d.title);
        t.order.key = d.key;
        t.filter = situation;
        t.filterArgs = situationArgs;
        t.locator = d.locator;
        t.entry = QString::fromLatin1(d.entry);
        t.page = page++;
        // Only the two name-ordered tabs get a setName locator, over razao and nome respectively.
        if (d.key == Clientes::KEYRAZAO)
            t.setName = nameLocator(&Clientes::razao);
        else if (d.key == Clientes::KEYFANTA)
            t.setName = nameLocator(&Clientes::nome);
        addTab(t);
    }
    // The customers of one municipality by legal name, as last built,
    // whatever their situation.
    BrowseTab municipality;
    municipality.title = QStringLiteral("Município");
    municipality.order.key = Clientes::KEYRAZAO;
    municipality.filter = [] { return QStringLiteral("id_municipio = ?"); };
    // Until a municipality is built, the parameter is the initial -1.
    municipality.filterArgs = [this] { return std::vector<SqlValue>{SqlValue::integer(builtMunicipality_)}; };
    municipality.page = page;
    addTab(municipality);
}

void CustomerBrowse::declareControls()
{
    // Changing the situation refreshes the list at once.
    controls_
        .dropList(QStringLiteral("LATIVO"), QStringLiteral("Situação:"), choicesOf(activeFilterChoices()), &v_.ativo)
        .onAccept([this](bool) {
            refresh();
            return true;
        });
    for (const char *t : {"Id", "Nome / Razão Social", "CNPJ / CPF", "Fantasia", "Município"})
        controls_.addPage(QString::fromUtf8(t));
}

void CustomerBrowse::declareLocators()
{
    controls_.entry(QStringLiteral("CLI:ID"), QStringLiteral("Id:"), QStringLiteral("N06"), &v_.id, 1)
        .onAccept([this](bool) {
            // An id of 0 leaves the list where it is.
            if (v_.id != 0)
                locate([this](Clientes &c) { c.id = v_.id; });
            return true;
        });
    controls_
        .entry(QStringLiteral("CLI:RAZAO"), QStringLiteral("Nome / Razão Social:"), QStringLiteral("s50"), &v_.razao, 2)
        .onAccept([this](bool) {
            if (v_.razao.isEmpty())
                return true;
            // Only the first 30 of the name's 50 characters go to setNameSearch, but locate uses
            // the whole name.
            setNameSearch(v_.razao.value().left(30));
            locate([this](Clientes &c) { c.razao = v_.razao.value(); });
            return true;
        });
    controls_.entry(QStringLiteral("CLI:CGCPF"), QStringLiteral("CNPJ / CPF:"), QStringLiteral("s18"), &v_.cgcpf, 3)
        .onAccept([this](bool) {
            // The document is punctuated and written back into the entry before the search. Its
            // suffix is set empty in the key being located.
            v_.cgcpf = punctuateForSearch(v_.cgcpf);
            if (!v_.cgcpf.isEmpty())
                locate([this](Clientes &c) {
                    c.cgcpf = v_.cgcpf.value();
                    c.suf_cgcpf = QString();
                });
            return true;
        });
    controls_.entry(QStringLiteral("CLI:NOME"), QStringLiteral("Fantasia:"), QStringLiteral("s20"), &v_.nome, 4)
        .onAccept([this](bool) {
            if (v_.nome.isEmpty())
                return true;
            setNameSearch(v_.nome.value());
            locate([this](Clientes &c) { c.nome = v_.nome.value(); });
            return true;
        });
    controls_.entry(QStringLiteral("QMUNIC"), QStringLiteral("Municipio: "), QStringLiteral("n06"), &v_.qmunic, 5)
        .lookup([this](Lookups &l) { return l.municipality(mun_.rec); },
                [this] {
                    mun_.rec.id = v_.qmunic;
                    return v_.qmunic != 0 && mun_.get(Municip::KEYID) == NoError;
                },
                [this] { v_.qmunic = mun_.rec.id; })
        .onAccept([this](bool okPass) { return okPass || buildMunicipalityIndex(); });
    controls_
        .display(
            QStringLiteral("MUN:NOME"), QString(), [this] { return mun_.rec.nome.value(); }, 5)
        .tip(QStringLiteral("Nome"))
        .sameRow();
    controls_
        .display(
            QStringLiteral("MUN:ESTADO"), QString(), [this] { return mun_.rec.estado.value(); }, 5)
        .tip(QStringLiteral("Estado"))
        .sameRow()
        .width(2);
}

bool CustomerBrowse::buildMunicipalityIndex()
{
    // Moves the chosen id into the municipality tab's filter parameter and resets the entry to 0.
    // The refresh then lists that municipality, and the signal moves focus to the list.
    builtMunicipality_ = v_.qmunic;
    v_.qmunic = 0;
    refresh();
    emit listFocusRequested();
    return true;
}

QString CustomerBrowse::municipalityColumn(int32_t id, bool state)
{
    // Caches name and state per id for the browse's lifetime, so each id is read once. Id 0 and
    // ids with no row are cached as a pair of empty strings. rowMun_ is separate from mun_, so
    // drawing rows does not change the municipality shown in the controls.
    auto it = municipalities_.constFind(id);
    if (it == municipalities_.constEnd()) {
        rowMun_.rec.id = id;
        QPair<QString, QString> texts;
        if (id != 0 && rowMun_.get(Municip::KEYID) == NoError)
            texts = {rowMun_.rec.nome.value(), rowMun_.rec.estado.value()};
        it = municipalities_.insert(id, texts);
    }
    return state ? it->second : it->first;
}

Response CustomerBrowse::runForm(Request r)
{
    // An insert starts from position 0. Every other request rereads the highlighted row by its
    // position.
    const int64_t pos = r == Request::Insert ? 0 : highlightedPosition();
    return runCustomerForm(db(), rec, pos, r, company_, formRunner());
}

Response runCustomerForm(Database &db, Clientes &buffer, int64_t position, Request r, int32_t company,
                         const FormRunner &run)
{
    Table<Clientes> t(db);
    // A fresh table is used. An insert clears its record. Any other request rereads the row, and
    // if that read fails the call returns Cancelled without running the form and leaves buffer
    // unchanged.
    if (r == Request::Insert)
        t.clear();
    else if (t.reget(position) != NoError)
        return Response::Cancelled;
    CustomerForm form(t, r, company, nullptr, run);
    const Response response = run(form.model());
    // buffer receives the record the form ended on, whatever the response.
    buffer = t.rec;
    return response;
}

} // namespace zev::customers
