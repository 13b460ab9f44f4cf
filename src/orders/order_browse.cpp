/*
 * Lists the company's orders in a browse with three tabs, by number, by customer and by seller.
 * Each tab is filtered by the situation chosen in a drop list and by the company. The control
 * panel keeps its choices in v_: situation, number locator, and customer and seller pickers. The
 * tab filter arguments read v_, and the situation is saved as a preference when the browse closes.
 * Insert, change and delete open the order form through runOrderForm, and delete is guarded by the
 * order's transmission state. Customer names for the rows are cached per id.
 */
#include "orders/order_browse.h"

#include "common/config_files.h"
#include "common/stddate.h"
#include "orders/order_form.h"
#include "orders/order_records.h"
#include "store/codes.h"
#include "store/table_rules.h"
#include "store/warnings.h"
#include "ui/lookups.h"

namespace zev::orders {

using namespace zev::ui;

OrderBrowse::OrderBrowse(Database &db, Vendas &buffer, int32_t company, PrintOrder printer, OrderQueries queries)
    : Browse<Vendas>(db, buffer, QStringLiteral("Pedidos"), QStringLiteral("BrowsePEDIDO")), company_(company),
      print_(std::move(printer)), queries_(std::move(queries)), customer_(db), seller_(db), rowCustomer_(db),
      controls_(QStringLiteral("Pedidos"), QStringLiteral("BrowsePEDIDO"), nullptr, Request::None, presenter())
{
    // The stored situation is clamped between 1 and OrderStatus::Every, so an out-of-range
    // preference still gives a valid choice.
    v_.qsit = uint8_t(qBound(1LL, cfg::readPref(cfg::kPedidosSituacao), 0LL + OrderStatus::Every));
    // The ZEV and ERP numbers share the heading "Número Pedido" as one column group.
    BrowseColumn zev = column(QStringLiteral("ZEV"), QStringLiteral("@N08"), &Vendas::numer, 9);
    BrowseColumn erp = column(QStringLiteral("ERP"), QStringLiteral("@n09b"), &Vendas::num_erp, 9);
    zev.group = erp.group = QStringLiteral("Número Pedido");
    setColumns({zev, erp,
                column(
                    QStringLiteral("S"), [](const Vendas &o) { return orderStatusLetter(o.situa); }, 2),
                column(QStringLiteral("Data"), QStringLiteral("@d06b"), &Vendas::data, 10),
                description(
                    QStringLiteral("Cliente"), [this](const Vendas &o) { return customerName(o.clien); }, 40),
                column(QStringLiteral("Total"), QStringLiteral("@n12`2"), &Vendas::total, 13)});
    declareTabs();
    declareControls();
    setControls(controls_);
    controls_.open();

    setForm(
        [this](Request r) {
            // An insert starts at position 0. A change or delete first re-reads the highlighted
            // row, so a row that can no longer be read gives a warning instead of opening the
            // form.
            const int64_t pos = r == Request::Insert ? 0 : highlightedPosition();
            if (Table<Vendas> check(this->db()); r != Request::Insert && check.reget(pos) != NoError) {
                warn(presenter(), RecordRetrievalError, QStringLiteral("vendas"));
                return Response::Cancelled;
            }
            return runOrderForm(this->db(), rec, pos, r, company_, print_, formRunner(), queries_);
        },
        BrowseInsert | BrowseChange | BrowseDelete);
    // A new order started from the customer or seller tab comes with the customer or seller chosen
    // there.
    setInsertPreset([this](void *b) {
        auto *o = static_cast<Vendas *>(b);
        if (currentTab() == ByCustomer)
            o->clien = v_.customer;
        else if (currentTab() == BySeller)
            o->cod_vendedor = v_.seller;
    });
    // Delete is refused for a transmitted order and for one still in transmission; each refusal
    // shows its reason and returns false.
    setGuard(Request::Delete, [this] {
        if (rec.situa == OrderStatus::Transmitted)
            presenter()->show(Message::notice(QStringLiteral("Pedido já transmitido! Impossivel excluir!")));
        else if (orderInFlight(this->db(), rec.id))
            presenter()->show(Message::notice(QStringLiteral(
                "Pedido em transmissão! Impossível excluir antes que a próxima comunicação o acerte com o servidor.")));
        else
            return true;
        return false;
    });
    addAction(
        QStringLiteral("&Imprimir / PDF / e-mail"), [this] { print(); }, QStringLiteral("BUTTON1"));
    addAction(
        QStringLiteral("Duplicar"), [this] { duplicate(); }, QStringLiteral("DUPLICAR"));
    onClosing([this] { cfg::writePref(cfg::kPedidosSituacao, v_.qsit); });
    setPopup({PopupItem{QStringLiteral("&Novo"), [this] { doInsert(); }, {}, false, true},
              PopupItem{QStringLiteral("&Editar"), [this] { doChange(); }, {}},
              PopupItem{QStringLiteral("E&xcluir"), [this] { doDelete(); }, {}}});
}

OrderBrowse::~OrderBrowse() = default;

void OrderBrowse::declareTabs()
{
    // The clause "? = situa OR ? = ?" matches every situation when the choice is
    // OrderStatus::Every. situationArgs binds qsit, qsit, Every and the company in that order.
    const QString situation = QStringLiteral("(? = situa OR ? = ?) AND id_empresa = ?");
    struct TabDecl {
        const char *title;
        int key;
        QString filter;
        int page;
    };
    const TabDecl tabs[] = {
        {"Número", Vendas::KEYNUMER, situation, 1},
        {"Cliente", Vendas::KEYCLIEN, QStringLiteral("clien = ? AND ") + situation, 2},
        {"Vendedor", Vendas::KEYVENDE, QStringLiteral("cod_vendedor = ? AND ") + situation, 3},
    };
    for (const TabDecl &d : tabs) {
        BrowseTab t;
        t.title = QString::fromUtf8(d.title);
        t.order.key = d.key;
        t.filter = [f = d.filter] { return f; };
        const int key = d.key;
        // Arguments follow the placeholders: the customer or seller first on those tabs, then the
        // four situation values.
        t.filterArgs = [this, key] {
            std::vector<SqlValue> args;
            if (key == Vendas::KEYCLIEN)
                args.push_back(SqlValue::integer(v_.customer));
            else if (key == Vendas::KEYVENDE)
                args.push_back(SqlValue::integer(v_.seller));
            for (const SqlValue &a : situationArgs())
                args.push_back(a);
            return args;
        };
        t.page = d.page;
        // Only the number tab has a locator, tied to the VDA:NUMER entry of the controls.
        if (d.key == Vendas::KEYNUMER) {
            t.locator = BrowseTab::Locator::Code;
            t.entry = QStringLiteral("VDA:NUMER");
        }
        addTab(t);
    }
}

std::vector<SqlValue> OrderBrowse::situationArgs() const
{
    return {SqlValue::integer(v_.qsit), SqlValue::integer(v_.qsit), SqlValue::integer(OrderStatus::Every),
            SqlValue::integer(company_)};
}

void OrderBrowse::declareControls()
{
    controls_
        .dropList(QStringLiteral("LSIT"), QStringLiteral("Situação"), choicesOf(orderStatusChoices(true)), &v_.qsit)
        .onAccept([this](bool) {
            refresh();
            return true;
        });
    // These pages line up with the tab pages 1 to 3, so each tab's controls show with it.
    for (const char *t : {"Número", "Cliente", "Vendedor"})
        controls_.addPage(QString::fromUtf8(t));
    // A number of 0 is ignored; any other number moves the browse to that order.
    controls_.entry(QStringLiteral("VDA:NUMER"), QStringLiteral("Número:"), QStringLiteral("n08"), &v_.number, 1)
        .onAccept([this](bool) {
            if (v_.number != 0)
                locate([this](Vendas &o) { o.numer = v_.number; });
            return true;
        });
    controls_
        .button(
            QStringLiteral("SELECTCLIENTES"), QStringLiteral("Seleciona Cliente"),
            [this] {
                // Only a completed lookup changes the filter. The picked customer stays in
                // customer_, where the name display reads it.
                if (controls_.lookups() && controls_.lookups()->customer(customer_.rec) == Response::Completed) {
                    v_.customer = customer_.rec.id;
                    refresh();
                }
            },
            2)
        .inViewMode();
    controls_
        .display(
            QStringLiteral("CLI:RAZAO"), QString(), [this] { return customer_.rec.razao.value(); }, 2)
        .sameRow()
        .width(40);
    controls_
        .display(
            QStringLiteral("VEN:NOME"), QStringLiteral("Nome"), [this] { return seller_.rec.nome.value(); }, 3)
        .width(30);
    controls_
        .button(
            QStringLiteral("SELECTVENDEDOR"), QStringLiteral("Seleciona &Vendedor"),
            [this] {
                if (controls_.lookups() && controls_.lookups()->seller(seller_.rec) == Response::Completed) {
                    v_.seller = seller_.rec.codigo;
                    refresh();
                }
            },
            3)
        .sameRow();
}

// Every id asked for is cached, and an id with no customer caches an empty name. So each id is
// read at most once until duplicate() clears the cache.
QString OrderBrowse::customerName(int32_t id)
{
    auto it = names_.constFind(id);
    if (it == names_.constEnd()) {
        rowCustomer_.rec.id = id;
        it = names_.insert(id,
                           rowCustomer_.get(Clientes::KEYID) == NoError ? rowCustomer_.rec.razao.value() : QString());
    }
    return *it;
}

// Prints only when the highlighted row re-reads as a saved order and a printer was given.
void OrderBrowse::print()
{
    if (!readHighlighted() || rec.id == 0 || !print_)
        return;
    print_(db(), company_, rec.id);
}

// After confirmation, the order is copied with today's date. The name cache is dropped, and the
// browse moves to the copy, or to position 0 when the copy cannot be read back.
void OrderBrowse::duplicate()
{
    if (!readHighlighted() || rec.id == 0)
        return;
    Message ask =
        Message::question(QStringLiteral("CONFIRME?"), QStringLiteral("Confirma duplicar pedido # %1?").arg(rec.numer));
    if (presenter()->show(ask) != Button::Yes)
        return;
    const std::optional<Vendas> copy = duplicateOrder(db(), presenter(), rec.id, stddate::today());
    if (!copy)
        return;
    names_.clear();
    rec = *copy;
    Table<Vendas> at(db());
    at.rec.id = copy->id;
    refreshAt(at.get(Vendas::KEYID) == NoError ? at.position() : 0);
}

// The form's order is copied back into the buffer whatever the response. The print callback is
// wrapped so that a browse without a printer does nothing.
Response runOrderForm(Database &db, Vendas &buffer, int64_t position, Request r, int32_t company,
                      const PrintOrder &print, const FormRunner &run, const OrderQueries &queries)
{
    OrderForm form(db, r, buffer, position, company, nullptr, run, [&db, company, print](int32_t id) {
        if (print)
            print(db, company, id);
    });
    form.context().queries = queries;
    const Response response = run(form.model());
    buffer = form.order();
    return response;
}

} // namespace zev::orders
