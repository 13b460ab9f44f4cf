/*
 * Loads the records an order points at into the context, each by one key through a fresh table
 * read, so a record that cannot be read comes back cleared rather than left over from an earlier
 * order. refresh() has to run again after the order's customer, seller, payment, price-list or
 * company fields change, because the record members only hold what the last refresh found.
 */
#include "orders/order_context.h"

#include "common/stddate.h"
#include "store/handle.h"
#include "store/table_rules.h"

namespace zev::orders {

namespace {
template <class R>
R readBy(Database &db, int key, const std::function<void(R &)> &fill)
{
    Table<R> t(db);
    t.clear();
    fill(t.rec);
    // On any failed read the buffer is cleared again, so the caller gets either the found record
    // or a blank one, never just the key fields set by `fill`.
    if (t.get(key) != NoError)
        t.clear();
    return t.rec;
}
} // namespace

OrderContext::OrderContext(Database &db_, Presenter *p, int32_t company)
    : db(db_), presenter(p), activeCompany(company), cfg(companyConfig(db_, company)), today(stddate::today())
{
}

void OrderContext::refresh()
{
    customer = readBy<Clientes>(db, Clientes::KEYID, [&](Clientes &c) { c.id = order.clien; });
    seller = readBy<Vendedor>(db, Vendedor::KEYCODIGO, [&](Vendedor &v) {
        v.codigo = order.cod_vendedor;
        v.id_empresa = order.id_empresa;
    });
    payment = readBy<FormaPag>(db, FormaPag::KEYCODIGO, [&](FormaPag &f) {
        f.codigo = order.cod_formapag;
        f.id_empresa = order.id_empresa;
    });
    // Uses the customer read on the line above, so with no customer the municipality key is zero.
    customerMunicipality = readBy<Municip>(db, Municip::KEYID, [&](Municip &m) { m.id = customer.id_municipio; });
    company = readBy<Empresa>(db, Empresa::KEYID, [&](Empresa &e) { e.id_empresa = order.id_empresa; });
    Table<Pauta> p(db);
    p.clear();
    p.rec.codigo = order.cod_pauta;
    p.rec.id_empresa = order.id_empresa;
    // A price-list code of zero never reaches the table; either way `priceList` ends up as the
    // found row or cleared.
    hasPriceList = order.cod_pauta != 0 && p.get(Pauta::KEYCODIGO) == NoError;
    if (!hasPriceList)
        p.clear();
    priceList = p.rec;
}

Produto OrderContext::product(int32_t id) const
{
    return readBy<Produto>(db, Produto::KEYID, [&](Produto &p) {
        p.id = id;
        p.id_empresa = order.id_empresa;
    });
}

bool OrderContext::priceListRow(int32_t productId, PauxPro *row) const
{
    Table<PauxPro> t(db);
    t.clear();
    t.rec.id_prod = productId;
    t.rec.id_pauta = priceList.id;
    const bool found = hasPriceList && t.get(PauxPro::KEYPRODUTO) == NoError;
    if (!found)
        t.clear();
    *row = t.rec;
    return found;
}

} // namespace zev::orders
