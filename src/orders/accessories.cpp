/*
 * Reads and writes the accessories of order items. It lists the subgroups and accessories offered
 * for a product, the accessories already on an item, and adds, replaces or removes them. It also
 * narrows a company's active products by up to five characteristics. Listings keep only active
 * accessories of the given company. addAccessory refuses a second accessory of one subgroup on an
 * item, while storeAccessory overwrites the existing one.
 */
#include "orders/accessories.h"

#include "common/text.h"
#include "store/handle.h"

#include <set>

namespace zev::orders {

QList<SubgroupChoice> subgroupsFor(Database &db, int32_t company, const Produto &product)
{
    // With permite_acessorios "S", every subgroup of the company qualifies. Otherwise only the
    // subgroups named in cod_acess1 to cod_acess3 do.
    const bool all = product.permite_acessorios.value() == QStringLiteral("S");
    const std::set<int32_t> named{product.cod_acess1, product.cod_acess2, product.cod_acess3};
    QList<SubgroupChoice> out;
    std::set<int32_t> seen;
    Table<Acessorio> a(db);
    a.set(Acessorio::PK_ACESSORIO);
    while (a.next() == NoError) {
        const Acessorio &r = a.rec;
        if (!r.ativo || r.id_empresa != company || (!all && !named.count(r.cod_subgrupo)))
            continue;
        // Each subgroup is listed once, at its first qualifying accessory in primary-key order.
        if (seen.insert(r.cod_subgrupo).second)
            out.push_back(SubgroupChoice{r.cod_subgrupo, r.descr_subgrupo.value()});
    }
    return out;
}

QList<AccessoryChoice> accessoriesOf(Database &db, int32_t company, int32_t subgroup)
{
    QList<AccessoryChoice> out;
    Table<Acessorio> a(db);
    a.rec.cod_subgrupo = subgroup;
    // Starts at this subgroup in KEY_SUBGRUPO order and stops at the first row of another
    // subgroup. Inactive or other-company rows inside that range are skipped, not a stop.
    a.setFrom(Acessorio::KEY_SUBGRUPO);
    while (a.next() == NoError && a.rec.cod_subgrupo == subgroup)
        if (a.rec.ativo && a.rec.id_empresa == company)
            out.push_back(AccessoryChoice{a.rec.id_acessorio, subgroup, a.rec.descricao.value(), a.rec.preco});
    return out;
}

QList<ItemAccessory> itemAccessories(Database &db, int32_t company, int32_t itemId)
{
    QList<ItemAccessory> out;
    Table<PedAcessorio> r(db);
    r.rec.id_vendasi = itemId;
    r.setFrom(PedAcessorio::KEYID_VENDASI);
    Table<Acessorio> a(db);
    while (r.next() == NoError && r.rec.id_vendasi == itemId) {
        // position() is kept so that removeAccessory can re-read this exact row.
        ItemAccessory i{r.position(), r.rec.id_acessorio, r.rec.cod_subgrupo, {}, {}, r.rec.valor};
        a.rec.id_acessorio = r.rec.id_acessorio;
        // When the accessory is missing or belongs to another company, the names stay empty but
        // the item's row is still listed.
        if (a.get(Acessorio::PK_ACESSORIO) == NoError && a.rec.id_empresa == company) {
            i.subgroupName = a.rec.descr_subgrupo.value();
            i.description = a.rec.descricao.value();
        }
        out.push_back(i);
    }
    return out;
}

bool addAccessory(OrderContext &ctx, int32_t itemId, const AccessoryChoice *chosen, const Decimal &value)
{
    if (!chosen) {
        ctx.notice(QStringLiteral("Escolha o acessório primeiro!"));
        return false;
    }
    Table<PedAcessorio> r(ctx.db);
    r.rec.cod_subgrupo = chosen->subgroup;
    r.rec.id_vendasi = itemId;
    // An item that already holds an accessory of this subgroup refuses a second one.
    if (r.get(PedAcessorio::KEYID_SUBGRUPO) == NoError) {
        ctx.notice(QStringLiteral("Acessório já lançado!"));
        return false;
    }
    r.clear();
    r.rec.id_vendasi = itemId;
    r.rec.id_acessorio = chosen->id;
    r.rec.valor = value;
    r.rec.cod_subgrupo = chosen->subgroup;
    if (const Result added = r.add(); !added) {
        ctx.show(Message::error(QStringLiteral("Erro (%1)/pedacessorio").arg(added.code())));
        return false;
    }
    return true;
}

bool removeAccessory(OrderContext &ctx, const ItemAccessory *chosen)
{
    if (!chosen) {
        ctx.notice(QStringLiteral("Primeiro selecione o acessório que você quer remover!"));
        return false;
    }
    Message ask =
        Message::question(QStringLiteral("CONFIRME?"), QStringLiteral("Confirme excluir o acessório selecionado?"));
    ask.defaultButton = Button::No;
    if (ctx.show(ask) != Button::Yes)
        return false;
    Table<PedAcessorio> r(ctx.db);
    // The row is re-read by the position saved in itemAccessories before it is deleted, and a
    // failure of either step shows its code.
    Result done = r.reget(chosen->position);
    if (done)
        done = r.del();
    if (!done) {
        ctx.show(Message::error(QStringLiteral("Erro (%1)/pedacessorio").arg(done.code())));
        return false;
    }
    return true;
}

bool storeAccessory(OrderContext &ctx, int32_t itemId, const AccessoryChoice &a)
{
    Table<PedAcessorio> r(ctx.db);
    r.rec.cod_subgrupo = a.subgroup;
    r.rec.id_vendasi = itemId;
    // When the item already has an accessory of this subgroup, that row is overwritten with put.
    // Otherwise a new row is added.
    const bool exists = r.get(PedAcessorio::KEYID_SUBGRUPO) == NoError;
    if (!exists) {
        r.clear();
        r.rec.id_vendasi = itemId;
        r.rec.cod_subgrupo = a.subgroup;
    }
    r.rec.id_acessorio = a.id;
    r.rec.valor = a.price;
    if (const Result written = exists ? r.put(false) : r.add(); !written) {
        ctx.show(Message{QStringLiteral("Erro/pedacessorio"),
                         QStringLiteral("Erro (%1) ao gravar acessório!").arg(written.code()), Icon::Question,
                         int(Button::Ok), Button::Ok});
        return false;
    }
    return true;
}

namespace {
QString caracOf(const Produto &p, int k)
{
    const Str<30> *c[] = {&p.carac1, &p.carac2, &p.carac3, &p.carac4, &p.carac5};
    // k must be 1 to 5 and maps to carac1 to carac5.
    return c[k - 1]->value();
}
bool matches(const Produto &p, const QStringList &chosen, int upTo)
{
    // Empty choices act as wildcards, and values are compared case-folded. Only the first upTo
    // choices count, so upTo 0 matches every product.
    for (int k = 1; k <= upTo && k <= chosen.size(); ++k)
        if (!chosen[k - 1].isEmpty() && foldCase(caracOf(p, k)) != foldCase(chosen[k - 1]))
            return false;
    return true;
}
template <class F>
void eachActiveProduct(Database &db, int32_t company, F f)
{
    Table<Produto> p(db);
    // Reads the company's active products in KEYCARAC order.
    p.setFilter(QStringLiteral("id_empresa = ? AND ativo <> 0"), {SqlValue::integer(company)});
    p.set(Produto::KEYCARAC);
    while (p.next() == NoError)
        f(p.rec);
}
} // namespace

QStringList characteristicValues(Database &db, int32_t company, int k, const QStringList &chosen)
{
    QStringList values;
    // Collects the distinct non-empty values of characteristic k, in the order first met, among
    // products that match choices 1 to k-1.
    eachActiveProduct(db, company, [&](const Produto &p) {
        const QString v = caracOf(p, k);
        if (!v.isEmpty() && matches(p, chosen, k - 1) && !values.contains(v))
            values << v;
    });
    return values;
}

QList<Produto> productsWith(Database &db, int32_t company, const QStringList &chosen)
{
    QList<Produto> out;
    eachActiveProduct(db, company, [&](const Produto &p) {
        // All five choices apply, so a product must agree with each non-empty one.
        if (matches(p, chosen, 5))
            out << p;
    });
    return out;
}

} // namespace zev::orders
