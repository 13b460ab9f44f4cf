/*
 * Writes and removes whole orders as records. duplicateOrder reads the order and its items first,
 * then writes a renumbered header and renumbered items inside one transaction and returns the
 * header only after the commit. removeAbandonedOrders deletes pending orders that have no
 * customer, but only while no order form is open on the folder. whyViewOnly gives the reason an
 * order is closed to changes. The only state these functions share is the database passed in.
 */
#include "orders/order_records.h"

#include "store/codes.h"
#include "store/conventions.h"
#include "store/handle.h"
#include "store/order_form_lock.h"
#include "store/table_rules.h"

#include <chrono>
#include <vector>

namespace zev::orders {

using namespace std::chrono_literals;

namespace {
// Shows nothing when there is no presenter, so callers may pass null to run silently; the message
// carries the result's code.
void fail(Presenter *p, const Result &r, const QString &what)
{
    if (p)
        p->show(Message::error(QStringLiteral("Erro (%1) ao gravar %2!").arg(r.code()).arg(what)));
}
} // namespace

std::optional<Vendas> duplicateOrder(Database &db, Presenter *presenter, int32_t orderId, int32_t today)
{
    Table<Vendas> order(db);
    order.rec.id = orderId;
    // Id 0 is refused before any read, so it never matches a stored order.
    if (orderId == 0 || order.get(Vendas::KEYID) != NoError)
        return std::nullopt;
    std::vector<VendasI> items;
    Table<VendasI> item(db);
    item.rec.id_venda = orderId;
    item.setFrom(VendasI::KEYORDEM);
    // The items are read before the transaction starts. The scan begins at this order's first item
    // in KEYORDEM order and stops at the first row of another order.
    while (item.next() == NoError && item.rec.id_venda == orderId)
        items.push_back(item.rec);

    // Every failure below returns before the commit.
    Transaction tx(db, 2s);
    if (!tx.started()) {
        fail(presenter, tx.result(), QStringLiteral("pedido"));
        return std::nullopt;
    }
    Vendas copy = order.rec;
    copy.id = int32_t(nextNumber(db, Vendas::def(), Vendas::KEYID));
    copy.numer = int32_t(nextNumber(db, Vendas::def(), Vendas::KEYNUMER));
    copy.data = today;
    copy.situa = OrderStatus::Pending;
    // The copy takes new id and number values from their keys; each other header field comes from
    // the source row.
    copy.cod_liberacao = 0; // issued for the other order: it never fits the copy
    order.rec = copy;
    if (const Result added = order.add(); !added) {
        fail(presenter, added, QStringLiteral("pedido"));
        return std::nullopt;
    }
    // One number is taken and then counted up, so the items get consecutive ids: with next = 40
    // and three items, they get 40, 41 and 42.
    int64_t next = nextNumber(db, VendasI::def(), VendasI::KEYID_VENDASI);
    for (VendasI i : items) {
        i.id_vendasi = int32_t(next++);
        i.id_venda = copy.id;
        item.rec = i;
        if (const Result added = item.add(); !added) {
            fail(presenter, added, QStringLiteral("item do pedido"));
            return std::nullopt;
        }
    }
    if (const Result committed = tx.commit(); !committed) {
        fail(presenter, committed, QStringLiteral("pedido"));
        return std::nullopt;
    }
    return copy;
}

int removeAbandonedOrders(Database &db)
{
    // Nothing is removed while any order form is open on the folder, since such a form may hold an
    // order that has no customer yet.
    if (orderFormsOpen(db.folder()) != 0)
        return 0;
    std::vector<int64_t> abandoned;
    {
        Table<Vendas> o(db);
        o.setFilter(QStringLiteral("clien = 0 AND situa = %1").arg(OrderStatus::Pending));
        o.set(Vendas::KEYID);
        while (o.next() == NoError)
            abandoned.push_back(o.position());
    }
    int removed = 0;
    for (int64_t pos : abandoned) {
        Table<Vendas> o(db);
        // An order is counted only when it can be re-read and deleteWithDependants returns 0.
        if (o.reget(pos) && deleteWithDependants(o, nullptr) == 0)
            ++removed;
    }
    return removed;
}

QString whyViewOnly(Database &db, const Vendas &order)
{
    // Transmitted is checked first, so an order that is both transmitted and in flight gets the
    // transmitted message.
    if (order.situa == OrderStatus::Transmitted)
        return QStringLiteral("Pedido já transmitido! Somente consulta disponível!");
    if (orderInFlight(db, order.id))
        return QStringLiteral("Pedido em transmissão! A comunicação que o enviava foi interrompida; a próxima "
                              "comunicação vai acertá-lo com o servidor. Somente consulta disponível até lá.");
    return {};
}

} // namespace zev::orders
