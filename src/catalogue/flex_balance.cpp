/*
 * Computes the flex balance: the company's stored balance plus the flex of the pending and
 * released orders, split into a positive credit and a zero-or-negative debit. Orders are walked in
 * status order from Pending, and the walk stops at the first status past Released.
 */
#include "catalogue/flex_balance.h"

#include "store/codes.h"
#include "store/handle.h"
#include "store/table_rules.h"
#include "store/tables.h"

namespace zev::catalogue {

using namespace zev::store;

namespace {
// The sum of the items' flex of an order.
Decimal itemsFlex(Table<VendasI> &items, int32_t order)
{
    Decimal sum;
    items.clear();
    items.rec.id_venda = order;
    items.setFrom(VendasI::KEYID);
    // The first item of another order, or the end of the table, ends the sum.
    while (items.next() == NoError && items.rec.id_venda == order)
        sum += items.rec.vl_flex;
    return sum;
}
} // namespace

FlexBalance flexBalance(Database &db, int32_t company)
{
    FlexBalance b;
    b.company = companyConfig(db, company).saldo_flex.value();
    Table<Vendas> orders(db);
    Table<VendasI> items(db);
    orders.clear();
    orders.rec.situa = OrderStatus::Pending;
    orders.setFrom(Vendas::KEYSITUA);
    while (orders.next() == NoError && orders.rec.situa <= OrderStatus::Released) {
        const Dec<15, 2> flex = orders.rec.ped_flex != 0 ? itemsFlex(items, orders.rec.id) : Decimal();
        if (flex.value() > Decimal())
            b.credit += flex;
        else
            b.debit += flex;
    }
    // Example: a company balance of 100.00 with orders of +5.00 and −3.00 gives a credit of 5.00,
    // a debit of −3.00 and a balance of 102.00.
    b.balance = b.company + b.debit + b.credit;
    return b;
}

} // namespace zev::catalogue
