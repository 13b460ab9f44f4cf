// What both flavours of the order upload do for each item: the items in
// their order with their products, the commission value and the
// accessories.
#include "common/text.h"
#include "sync/download.h"
#include "sync/upload.h"
#include "sync/upload_rules.h"

namespace zev::sync::upload {

using namespace zev::store;

Decimal decimalOf(const QString &text)
{
    const auto v = Decimal::fromString(text.trimmed().toStdString());
    return v ? *v : Decimal();
}

// The header is queued with the rest of the order: its rows name it by the
// id its insert took (Uploader::headerId).
bool insertHeader(Uploader &u, const QString &insert)
{
    return u.queue(insert + u';');
}

namespace {

// The accessories of the order's items, read at once: most orders have none.
Result accessoriesOf(Database &db, const Order &o, QHash<int32_t, std::vector<PedAcessorio>> *out)
{
    Table<PedAcessorio> a(db);
    std::vector<int64_t> positions;
    Result r = a.positions({QStringLiteral("id_vendasi IN (SELECT id_vendasi FROM vendas_i WHERE id_venda = ?)"),
                            {SqlValue::integer(o.vda.id)}},
                           &positions);
    for (size_t i = 0; r && i < positions.size(); ++i)
        if ((r = a.reget(positions[i])))
            (*out)[a.rec.id_vendasi].push_back(a.rec);
    return r;
}

} // namespace

bool eachItem(Uploader &u, Order &o, const std::function<bool(Item &)> &send)
{
    Database &db = u.s.local();
    QHash<int32_t, std::vector<PedAcessorio>> accessories;
    if (const Result r = accessoriesOf(db, o, &accessories); !r) {
        u.s.error(errorText(r, QStringLiteral("ao ler itens do pedido!|")) + r.text());
        return u.failRun(errorText(r, QStringLiteral("ao ler itens do pedido! ")) + r.text());
    }
    Table<VendasI> items(db);
    items.rec.id_venda = o.vda.id;
    items.setFrom(VendasI::KEYID);
    Item it;
    for (;;) {
        const Result r = items.next();
        if (r == RecordNotAvailable || (r && items.rec.id_venda != o.vda.id))
            return true; // the items go with the order's commit
        if (!r) {
            u.s.error(errorText(r, QStringLiteral("ao ler itens do pedido!|")) + r.text());
            return u.failRun(errorText(r, QStringLiteral("ao ler itens do pedido! ")) + r.text());
        }
        it.vdai = items.rec;
        ++it.count;
        u.s.action(QStringLiteral("Gravando Item # ") + num(it.count) + QStringLiteral(" do Pedido # ")
                   + num(o.vda.numer) + QStringLiteral("..."));
        if (!u.product(o.vda.id_empresa, it.vdai.produ, &it.pro)) {
            u.s.notice(QStringLiteral("Produto inválido!|Id # ") + num(it.vdai.produ));
            return u.fail(QStringLiteral("Produto inválido! Id # ") + num(it.vdai.produ));
        }
        it.accessories = it.vdai.id_vendasi != 0 ? accessories.value(it.vdai.id_vendasi) : std::vector<PedAcessorio>{};
        if (!send(it))
            return false;
    }
}

QStringList commonItemValues(const VendasI &d, const QString &commission)
{
    return {dec(d.descp),  dec(d.descv), sqlTexto(d.num_oc), num(d.num_item_oc),
            dec(d.vl_ipi), dec(d.total), commission,         sqlTexto(clip(d.obs.value()))};
}

QString commission(Uploader &u, Order &o, const Item &item)
{
    const PauxPro row = u.priceListProduct(o.pauta.id, item.vdai.produ);
    const VendasI &d = item.vdai;
    CommissionInput in;
    in.listGroup = row.bc_comissao.value();
    in.listHasRate = !row.divisor.isZero() && !row.tx_comissao.isZero();
    in.priceListGroup = o.pauta.bc_comissao.value();
    in.sellerGroup = o.ven.bc_comissao.value();
    in.commission = d.comis.value();
    in.total = d.total.value();
    in.quantity = d.qtd.value();
    in.unitPrice = d.pruni.value();
    in.discountValue = d.descv.value();
    in.listPrice = d.preco_pauta.value();
    in.headCompany = u.headCompany();
    in.sellerCommissionFromOrigin = o.ven.origem_com == 1;
    in.sig = u.sig();
    return commissionValue(in, &o.usesCommissionGroups);
}

bool queueAccessories(Uploader &u, const Item &item, const QString &schema, const QString &itemSequence)
{
    // The item was inserted just before: its id is the sequence's current value.
    for (const PedAcessorio &x : item.accessories)
        if (!u.queue(QStringLiteral("INSERT INTO ") + schema
                     + QStringLiteral(".pedacessorio(   id_peditem, id_acessorio, valor)   VALUES (currval('")
                     + itemSequence + QStringLiteral("'), ") + num(x.id_acessorio) + QStringLiteral(", ") + dec(x.valor)
                     + QStringLiteral(");")))
            return false;
    return true;
}

} // namespace zev::sync::upload
