// Every read and write of the store the order printout makes.
#include "orders/order_context.h"
#include "reports/order_data.h"
#include "store/handle.h"
#include "store/table_rules.h"

namespace zev::reports {

using namespace zev::store;

namespace {

// Joins the accessories of one item as "subgroup: description" entries separated by ", ", so two
// rows give "A: x, B: y" and an item with none gives an empty string. An accessory that cannot be
// read still adds an entry, built from the cleared record.
QString accessoriesOf(Database &db, int32_t itemId)
{
    QStringList parts;
    Table<PedAcessorio> rows(db);
    rows.clear();
    rows.rec.id_vendasi = itemId;
    rows.setFrom(PedAcessorio::KEYID_VENDASI);
    // setFrom positions the table at the first row at or after the item's key, so the scan stops
    // at a read error or at the first row that belongs to another item.
    while (rows.next() == NoError && rows.rec.id_vendasi == itemId) {
        Table<Acessorio> a(db);
        a.clear();
        a.rec.id_acessorio = rows.rec.id_acessorio;
        if (a.get(Acessorio::PK_ACESSORIO) != NoError)
            a.clear();
        parts << a.rec.descr_subgrupo.value() + QStringLiteral(": ") + a.rec.descricao.value();
    }
    return parts.join(QStringLiteral(", "));
}

std::vector<PrintItem> itemsOf(Database &db, const Vendas &order, bool productOrder)
{
    std::vector<PrintItem> items;
    Table<VendasI> t(db);
    t.clear();
    t.rec.id_venda = order.id;
    // productOrder chooses the key KEYID instead of KEYORDEM, and with it the order in which the
    // items come out.
    t.setFrom(productOrder ? VendasI::KEYID : VendasI::KEYORDEM);
    while (t.next() == NoError && t.rec.id_venda == order.id) {
        PrintItem it;
        it.item = t.rec;
        Table<Produto> p(db);
        p.clear();
        p.rec.id = t.rec.produ;
        p.rec.id_empresa = order.id_empresa;
        // The product is read within the order's company. Its read code is kept in productError,
        // and a failed read leaves a cleared product instead of a partly filled one.
        it.productError = p.get(Produto::KEYID).code();
        if (it.productError != NoError)
            p.clear();
        it.product = p.rec;
        it.accessories = accessoriesOf(db, t.rec.id_vendasi);
        items.push_back(std::move(it));
    }
    return items;
}

// The order types the order form offers: the active rows of zevtipoped when
// there are several, "Venda Normal" and "Bonificação" otherwise.
QString orderTypeText(Database &db, int32_t type)
{
    QString chosen;
    int active = 0;
    Table<ZevTipoPed> t(db);
    t.set(ZevTipoPed::KEYID);
    while (t.next() == NoError) {
        if (!t.rec.ativo)
            continue;
        ++active;
        if (t.rec.id == type)
            chosen = t.rec.descricao;
    }
    // With one active type or none, only types 1 and 2 get a fixed name and any other type prints
    // empty. With several active types, a type that is not among the active rows also prints
    // empty.
    if (active > 1)
        return chosen;
    return type == 1 ? QStringLiteral("Venda Normal") : type == 2 ? QStringLiteral("Bonificação") : QString();
}

} // namespace

PrintOrder loadPrintOrder(Database &db, const Vendas &order, int32_t activeCompany, bool productOrder)
{
    orders::OrderContext ctx(db, nullptr, activeCompany);
    ctx.order = order;
    ctx.refresh();
    PrintOrder p;
    p.activeCompany = activeCompany;
    p.order = order;
    p.customer = ctx.customer;
    p.municipality = ctx.customerMunicipality;
    p.company = ctx.company;
    p.seller = ctx.seller;
    p.payment = ctx.payment;
    p.priceList = ctx.priceList;
    Table<Transp> carrier(db);
    carrier.clear();
    carrier.rec.id = order.transp;
    // Carrier 0 means none and is not looked up. A missing carrier or a failed read prints from a
    // cleared record.
    if (order.transp == 0 || carrier.get(Transp::KEYID) != NoError)
        carrier.clear();
    p.carrier = carrier.rec;
    p.orderType = orderTypeText(db, order.tipov);
    p.items = itemsOf(db, order, productOrder);
    return p;
}

bool orderHasItems(Database &db, int32_t orderId)
{
    Table<VendasI> t(db);
    t.clear();
    t.rec.id_venda = orderId;
    t.setFrom(VendasI::KEYORDEM);
    // True only when the first row at or after the order's key belongs to that order.
    return t.next() == NoError && t.rec.id_venda == orderId;
}

int32_t allowedLayouts(Database &db, int32_t company)
{
    return companyConfig(db, company).modelo_pedido;
}

CustomerMail customerMail(Database &db, int32_t customerId)
{
    Table<Clientes> t(db);
    t.clear();
    t.rec.id = customerId;
    CustomerMail m;
    m.found = t.get(Clientes::KEYID) == NoError;
    if (m.found) {
        m.orderMail = t.rec.email_zev;
        m.mail = t.rec.e_mail;
    }
    return m;
}

Result saveCustomerMail(Database &db, int32_t customerId, const QString &address)
{
    Table<Clientes> t(db);
    t.clear();
    t.rec.id = customerId;
    if (!t.get(Clientes::KEYID))
        return {}; // nothing to keep it in
    // The order address is stored only when it differs from the main address, so an address
    // matching e_mail is kept as empty. Nothing is written when email_zev already holds the kept
    // value.
    const QString kept = sameText(address, t.rec.e_mail.value()) ? QString() : address;
    if (sameText(kept, t.rec.email_zev.value()))
        return {};
    t.rec.email_zev = kept;
    return t.put();
}

Result findOrder(Database &db, int32_t number, Vendas *order)
{
    Table<Vendas> t(db);
    t.clear();
    t.rec.numer = number;
    // A number of zero or less is not looked up and reports RecordNotFound. On any failure, *order
    // is reset to an empty Vendas.
    const Result rc = number > 0 ? t.get(Vendas::KEYNUMER) : Result(RecordNotFound);
    *order = rc ? t.rec : Vendas{};
    return rc;
}

} // namespace zev::reports
