// Steps 12, 13, 17 and 18 of the communication run: the back-office orders
// and their items.
#include "sync/communication_run.h"
#include "sync/download.h"
#include "sync/side_query.h"

#include "common/picture.h"
#include "store/schema.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace zev::sync {

using namespace zev::store;

namespace {

// A date of the filters as the statements write it: '2026/04/15'.
QString dateLiteral(int32_t day)
{
    return sqlTexto(formatDate(day, u"d010"));
}

// A back-office order by (number, delivery), as KEYNUMERO finds it within a company.
qint64 orderKey(int32_t number, int32_t delivery)
{
    return (qint64(number) << 32) | quint32(delivery);
}

// The company's rows of a table as its optional key holds them.
Where companyRows(const TableDef &def, int key, int32_t company, const QString &more = {})
{
    return {QStringLiteral("id_empresa=?") + more + QStringLiteral(" AND ") + schema::optionalCondition(def, key),
            {SqlValue::integer(company)}};
}

// The "sig" orders: delivery orders linked to their order, then the orders
// still open (or cancelled lately); the items come by the same two ways.
QString sigDeliveryOrders(const RunContext &c)
{
    return QStringLiteral(" WHERE a.id_empresa=") + num(c.cfg.id_empresa)
           + QStringLiteral(" AND a.tipo='E' AND a.cod_vendedor=") + num(c.sellerCode())
           + QStringLiteral(" and b.id_pedido is not null AND coalesce(a.data,b.data)>=") + c.historyLiteral();
}
QString sigOpenOrders(const RunContext &c)
{
    return QStringLiteral(" WHERE a.id_empresa=") + num(c.cfg.id_empresa)
           + QStringLiteral(" AND a.tipo='P' AND a.cod_vendedor=") + num(c.sellerCode())
           + QStringLiteral(" AND (a.situa NOT IN (3,4,5,6) or (a.situa=5 AND a.data>=")
           + dateLiteral(c.lastCommunication - 60) + QStringLiteral("))");
}
QString orvaneOrdersFilter(const RunContext &c)
{
    QString f = QStringLiteral(" WHERE a.id_empresa=") + num(c.cfg.id_empresa) + QStringLiteral(" AND a.cod_vendedor=")
                + num(c.sellerCode());
    if (c.parcial())
        f += QStringLiteral(" AND (a.dtemi IS NULL OR a.dtemi>=") + c.sinceLiteral() + QStringLiteral(" OR a.data>=")
             + c.sinceLiteral() + u')';
    return f + QStringLiteral(" ORDER BY a.data");
}

std::vector<Column> orderColumns(bool sig)
{
    if (sig)
        return {{QStringLiteral("b.numero"), "numero", nullptr, QStringLiteral("a.numero")},
                {QStringLiteral("coalesce(b.data,a.data) as data"), "data_pedido", nullptr, QStringLiteral("a.data")},
                {QStringLiteral("a.dtprevent"), "data_prev_fatur", nullptr, QStringLiteral("a.dtprevent")},
                {QStringLiteral("a.data_emissao"), "data_fatur", nullptr, QStringLiteral("a.data_emissao")},
                {QStringLiteral("a.situa"), "situacao", nullptr, QStringLiteral("a.situa")},
                {QStringLiteral("a.clien"), "id_cliente", nullptr, QStringLiteral("a.clien")},
                {QStringLiteral("a.conta"), "contato", nullptr, QStringLiteral("a.conta")},
                {QStringLiteral("a.cod_vendedor"), "id_vendedor", nullptr, QStringLiteral("a.cod_vendedor")},
                {QStringLiteral("c.descr"), "prazo", nullptr, QStringLiteral("b.descr")},
                {QStringLiteral("a.total"), "valor_total", nullptr, QStringLiteral("a.total")},
                {QStringLiteral("a.obs"), "obs", nullptr, QStringLiteral("a.obs")},
                {QStringLiteral("a.tipo"), "tipo", nullptr, QStringLiteral("a.tipo")},
                {QStringLiteral("b.num_ped_zev"), "num_ped_zev", nullptr, QStringLiteral("a.num_ped_zev")},
                {QStringLiteral("a.numero"), "num_entrega", nullptr, QStringLiteral("null")},
                {QStringLiteral("d.numero"), "num_nf", nullptr, QStringLiteral("null")},
                {QStringLiteral("d.chave_acesso_nfe"), "chave_nfe", nullptr, QStringLiteral("null")},
                {QStringLiteral("b.situa as sit_ped"), "sit_ped", nullptr, QStringLiteral("null")},
                {QStringLiteral("null"), "sit_descr", nullptr, QStringLiteral("c.descricao")},
                {QStringLiteral("a.id_pedido"), "id_pedcon", nullptr, QStringLiteral("a.id_pedido")}};
    return {{QStringLiteral("a.numero"), "numero"},
            {QStringLiteral("a.data"), "data_pedido"},
            {QStringLiteral("a.previ"), "data_prev_fatur"},
            {QStringLiteral("a.dtemi"), "data_fatur"},
            {QStringLiteral("a.situa"), "situacao"},
            {QStringLiteral("a.clien"), "id_cliente"},
            {QStringLiteral("a.conta"), "contato"},
            {QStringLiteral("a.cod_vendedor"), "id_vendedor"},
            {QStringLiteral("b.descr"), "prazo"},
            {QStringLiteral("a.total"), "valor_total"},
            {QStringLiteral("a.obs"), "obs"},
            {QStringLiteral("a.tipo"), "tipo"},
            {QStringLiteral("a.num_ped_zev"), "num_ped_zev"},
            {QStringLiteral("c.numero"), "num_nf"},
            {QStringLiteral("c.chave_acesso_nfe"), "chave_nfe"},
            {QStringLiteral("a.id_pedido"), "id_pedcon"}};
}

void orderFrom(DownloadSpec &d, bool sig)
{
    if (!sig) {
        d.from = [](const RunContext &c) {
            return QStringLiteral(
                       " FROM orvane.pedidos A LEFT OUTER JOIN gestao.formapag B ON (a.id_empresa=b.id_empresa "
                       "AND a.cod_formapag=b.codigo) LEFT OUTER JOIN gestao.nf C ON (a.numero=c.num_pedido "
                       "AND c.id_empresa=")
                   + num(c.headCompany()) + u')' + orvaneOrdersFilter(c);
        };
        return;
    }
    d.from = [](const RunContext &c) {
        const int32_t company = c.cfg.id_empresa;
        return QStringLiteral(" FROM sig.pedidos A LEFT OUTER JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND "
                              "a.id_empresa=b.id_empresa AND b.tipo='P') LEFT OUTER JOIN gestao.formapag C ON "
                              "(c.id_empresa=")
               + num(c.headCompany())
               + QStringLiteral(" AND a.cod_formapag=c.codigo) LEFT OUTER JOIN gestao.nf D ON (a.numero=d.num_entrega "
                                "AND d.id_empresa=")
               + num(company > 9000 ? company - 9000 : company) + u')' + sigDeliveryOrders(c);
    };
    d.unionFrom = [](const RunContext &c) {
        return QStringLiteral(" FROM sig.pedidos A LEFT OUTER JOIN gestao.formapag B ON (b.id_empresa=1 AND "
                              "a.cod_formapag=b.codigo) LEFT OUTER JOIN sig.sitpedido C ON (c.id_sitpedido=a.situa)")
               + sigOpenOrders(c) + QStringLiteral(" ORDER BY data;");
    };
}

// What the order step keeps of each order it brought, for the volume pass.
struct Brought {
    int64_t position;
    int32_t id;
    int32_t number;
    Decimal volume; // as written
};

// The volumes of the "sig" orders: sum(qtd*vol_m3) of each order's items,
// with the products of the head company, as ExecutaSQL reads the first
// column. Orders without items, or whose products have no volume, get "".
constexpr char kVolumeSum[] = "sum(a.qtd*b.vol_m3)";
QString productVolumes(const RunContext &c)
{
    return QStringLiteral(" LEFT OUTER JOIN gestao.produto b ON (b.id_erp=(CASE WHEN a.id_varprod>0 THEN a.id_varprod "
                          "ELSE a.produ END) AND b.id_empresa=")
           + num(c.headCompany()) + u')';
}

// A row of a volume statement (id, volume) kept as ExecutaSQL keeps it.
void keepVolume(const QStringList &row, QHash<int32_t, QString> *volumes)
{
    Sql value;
    setFieldText(Sql::def(), &value, 0, row.value(1));
    volumes->insert(row.value(0).toInt(), fieldText(Sql::def(), &value, 0));
}

// The volumes of the orders the order statement brings, asked on a
// connection of its own while the step reads the orders: every order of
// the statement's two ways, with its volume or NULL.
QString volumesAhead(const RunContext &c)
{
    return QStringLiteral("SELECT v.id_pedido, ") + QLatin1String(kVolumeSum)
           + QStringLiteral(" FROM (SELECT a.id_pedido FROM sig.pedidos A LEFT OUTER JOIN sig.pedidos B ON "
                            "(a.numer_ped_vinc=b.numero AND a.id_empresa=b.id_empresa AND b.tipo='P')")
           + sigDeliveryOrders(c) + QStringLiteral(" UNION SELECT a.id_pedido FROM sig.pedidos A") + sigOpenOrders(c)
           + QStringLiteral(") V LEFT OUTER JOIN sig.peditens A ON (a.id_pedido=v.id_pedido)") + productVolumes(c)
           + QStringLiteral(" GROUP BY v.id_pedido");
}

// The volumes of these orders, sent for many orders at a time; false after
// the box.
bool orderVolumes(RunSession &s, const RunContext &c, const std::vector<int32_t> &ids, QHash<int32_t, QString> *volumes)
{
    constexpr size_t kBatch = 20000; // one statement for the orders of most sellers
    for (size_t from = 0; from < ids.size(); from += kBatch) {
        QStringList list;
        for (size_t i = from; i < std::min(ids.size(), from + kBatch); ++i)
            list << num(ids[i]);
        const QString statement = QStringLiteral("SELECT a.id_pedido, ") + QLatin1String(kVolumeSum)
                                  + QStringLiteral(" from sig.peditens A") + productVolumes(c)
                                  + QStringLiteral(" WHERE a.id_pedido IN (") + list.join(u',')
                                  + QStringLiteral(") GROUP BY a.id_pedido");
        OdbcError error;
        const bool read = eachRow(
            s.connection(), statement,
            [&](const QStringList &row) {
                keepVolume(row, volumes);
                return true;
            },
            &error);
        if (!read) {
            s.show(SqlSession::errorBox(error, statement));
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<int32_t> volumesFromAhead(const std::vector<int32_t> &ids, const std::vector<QStringList> &ahead,
                                      QHash<int32_t, QString> *volumes)
{
    QHash<int32_t, QString> all;
    for (const QStringList &row : ahead)
        keepVolume(row, &all);
    std::vector<int32_t> missing;
    for (const int32_t id : ids) {
        const auto it = all.constFind(id);
        if (it == all.constEnd())
            missing.push_back(id);
        else if (!it->isEmpty())
            volumes->insert(id, *it);
    }
    return missing;
}

namespace {

// The volume of each order brought, from its items. PEDCON:SIT_PED keeps
// the status the order download brought: nothing else fills it. What the
// statement sent ahead did not see (an order that came meanwhile, or the
// statement failed) is asked for here.
bool volumePass(Download &d, const std::vector<Brought> &brought, SideQuery *ahead, bool *allAhead)
{
    std::vector<int32_t> ids;
    QSet<int32_t> asked;
    for (const Brought &b : brought)
        if (!asked.contains(b.id)) {
            asked.insert(b.id);
            ids.push_back(b.id);
        }
    QHash<int32_t, QString> volumes;
    if (ahead && ahead->wait())
        ids = volumesFromAhead(ids, ahead->rows(), &volumes);
    *allAhead = ahead && ahead->wait() && ids.empty();
    if (!orderVolumes(d.session(), d.context(), ids, &volumes))
        return false;
    Table<PedCon> t(d.session().local());
    for (const Brought &b : brought) {
        d.session().action(QStringLiteral("Atualizando Pedido ### ") + num(b.number));
        const QString volume = volumes.value(b.id).trimmed();
        const auto v = Decimal::fromString(volume.toStdString());
        const decltype(PedCon::vol_m3) computed = v && !volume.isEmpty() ? *v : Decimal();
        if (computed.value() == b.volume || !t.reget(b.position))
            continue; // the row holds it already
        const PedCon before = t.rec;
        t.rec.vol_m3 = computed;
        if (const Result r = d.write(t, &before); !r) {
            d.session().error(errorText(r, QStringLiteral("ao atualizar pedido consulta!")));
            return false;
        }
    }
    return true;
}

// Deletes the local items of back-office orders, by order number (as the
// scan of KEYNUM_PEDIDO finds them); false after the box.
bool deleteItems(RunSession &s, int32_t company, const QSet<int32_t> &numbers)
{
    std::vector<int32_t> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    const Where mine =
        companyRows(PedICon::def(), PedICon::KEYNUM_PEDIDO, company, QStringLiteral(" AND num_pedido=?"));
    Table<PedICon> items(s.local());
    for (const int32_t number : sorted) {
        Where w = mine;
        w.args.push_back(SqlValue::integer(number));
        if (const Result r = items.deleteWhere(w); !r) {
            s.error(errorText(r, QStringLiteral("ao excluir item pedido consulta!")));
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

const QString kOrdersStep = QStringLiteral("Atualizando Pedidos Consulta...");

std::vector<Column> itemColumns(bool sig);
void itemFrom(DownloadSpec &d, bool sig);

// The orders, their items and their volumes ("sig") are compared together,
// with the orders and items here: the item step reads the orders here, and
// the volumes are written into them.
UnchangedResults backOfficeComparison(RunSession &s, const RunContext &c)
{
    DownloadSpec orders, items;
    orders.columns = orderColumns(c.sig());
    orderFrom(orders, c.sig());
    items.columns = itemColumns(c.sig());
    itemFrom(items, c.sig());
    std::vector<DigestedStatement> statements{selectStatement(orders, c), selectStatement(items, c)};
    if (c.sig())
        statements.push_back({volumesAhead(c), 2});
    return UnchangedResults(s, c, kOrdersStep, std::move(statements), {{&PedCon::def(), {}}, {&PedICon::def(), {}}});
}

} // namespace

bool downloadBackOfficeOrders(RunSession &s, const RunContext &c, Handover &h)
{
    const int32_t company = c.cfg.id_empresa;
    std::vector<Brought> brought; // the orders the server returned, in their order
    QSet<int32_t> gone;           // numbers of the orders that went
    h.backOfficeResent.clear();
    h.backOfficeItemsUnchanged.reset();
    h.backOfficeDigests.clear();

    DownloadSpec d(kOrdersStep, QStringLiteral("Atualizados %1 Pedido(s) Consulta..."));
    d.digest = true;
    d.columns = orderColumns(c.sig());
    orderFrom(d, c.sig());
    d.table = &PedCon::def();
    d.key = PedCon::KEYNUMERO;
    // The server's row replaces the one here; its volume comes from the items.
    d.replaceRow = true;
    d.keep = {"vol_m3"};
    d.keyRule = [company](Download &w) {
        w.record<PedCon>().id_empresa = company;
        return Decision::Write;
    };
    d.rule = [](Download &w) {
        uint8_t &status = w.record<PedCon>().situacao;
        if (w.context().sig())
            status = status == 5 ? 4 : status > 5 ? 1 : status;
        else if (status > 4)
            status = 1;
        return Decision::Write;
    };
    d.action = [](const Download &w) {
        return QStringLiteral("Atualizando Pedido # ") + num(w.source<PedCon>().numero);
    };
    d.written = [&](Download &w) {
        const PedCon &x = w.record<PedCon>();
        if (w.found())
            h.backOfficeResent.insert(x.numero);
        if (x.numero != 0 || x.num_entrega != 0 || company != 0) // in the key
            brought.push_back({w.position(), x.id_pedcon, x.numero, x.vol_m3.value()});
        return true;
    };
    d.writeError = [](const Download &, const Result &r) {
        return errorText(r, QStringLiteral("ao gravar pedido consulta!"));
    };
    // Orders the server no longer returns go with their items, unless they
    // were invoiced.
    d.unlisted = [company](const RunContext &) {
        return companyRows(PedCon::def(), PedCon::KEYNUMERO, company, QStringLiteral(" AND data_fatur IS NULL"));
    };
    d.beforeUnlisted = [&](Download &w) {
        const int32_t number = w.unlisted<PedCon>().numero;
        w.session().action(QStringLiteral("Atualizando Pedido ## ") + num(number));
        gone.insert(number);
        return true;
    };
    d.unlistedError = QStringLiteral("ao excluir pedido consulta!");
    std::optional<SideQuery> ahead;
    bool allAhead = false; // every volume came from the statement sent ahead
    d.finishing = [&](Download &w) {
        return deleteItems(w.session(), company, gone)
               && (!w.context().sig() || volumePass(w, brought, ahead ? &*ahead : nullptr, &allAhead));
    };
    Download w(s, c, std::move(d));

    // Nothing changed there nor here: neither step reads.
    UnchangedResults u = backOfficeComparison(s, c);
    if (u.unchanged()) {
        h.backOfficeItemsUnchanged = u.counts().value(1);
        return w.unchanged(u.counts().value(0));
    }
    if (s.cancelled())
        return false; // the question was cut off: no connection is opened for the volumes
    // The server works out the volumes while the step reads the orders.
    if (c.sig())
        ahead.emplace(s.connection(), s.settings(), volumesAhead(c));
    if (!w.run())
        return false;
    h.backOfficeDigests << w.digest();
    if (c.sig()) {
        // Known only when every volume came from the statement it names.
        ResultDigest volumes;
        if (allAhead)
            for (const QStringList &row : ahead->rows())
                volumes.add(row);
        h.backOfficeDigests << (allAhead ? volumes.text() : QString());
    }
    h.backOfficeOrders = num(w.counter());
    return true;
}

namespace {

std::vector<Column> itemColumns(bool sig)
{
    const QString product = QStringLiteral("CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END");
    const QString discount = QStringLiteral("CASE WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 END as tx_desc");
    if (sig)
        return {{QStringLiteral("b.numero"), "num_pedido", nullptr, QStringLiteral("a.numero")},
                {product, "id_produto", nullptr, product},
                {QStringLiteral("c.obs"), "comple", nullptr, QStringLiteral("c.obs")},
                {QStringLiteral("c.qtd"), "qtdade", nullptr, QStringLiteral("c.qtd")},
                {discount, "descp", nullptr, discount},
                {QStringLiteral("c.pruni"), "preco_unit", nullptr, QStringLiteral("c.pruni")},
                {QStringLiteral("a.numero"), nullptr, "delivery", QStringLiteral("null")},
                {QStringLiteral("p.descr_det"), "descr_produto", nullptr, QStringLiteral("p.descr_det")},
                {QStringLiteral("a.id_pedido"), "id_pedcon", nullptr, QStringLiteral("a.id_pedido")},
                {QStringLiteral("c.ordem"), "ordem", nullptr, QStringLiteral("c.ordem")}};
    return {{QStringLiteral("a.numero"), "num_pedido"},
            {QStringLiteral("c.produ"), "id_produto"},
            {QStringLiteral("c.obs"), "comple"},
            {QStringLiteral("c.qtd"), "qtdade"},
            {discount, "descp"},
            {QStringLiteral("c.pruni"), "preco_unit"},
            {QStringLiteral("p.descr_det"), "descr_produto"},
            {QStringLiteral("a.id_pedido"), "id_pedcon"},
            {QStringLiteral("c.ordem"), "ordem"}};
}

void itemFrom(DownloadSpec &d, bool sig)
{
    const QString product = QStringLiteral(" LEFT OUTER JOIN gestao.produto P ON (p.id_erp=");
    if (!sig) {
        d.from = [product](const RunContext &c) {
            return QStringLiteral(
                       " FROM orvane.peditens C LEFT OUTER JOIN orvane.pedidos A ON (c.id_pedido=a.id_pedido) "
                       "LEFT OUTER JOIN gestao.formapag B ON (a.id_empresa=b.id_empresa AND "
                       "a.cod_formapag=b.codigo)")
                   + product + QStringLiteral("c.produ AND p.id_empresa=") + num(c.headCompany()) + u')'
                   + orvaneOrdersFilter(c);
        };
        return;
    }
    const QString variant =
        QStringLiteral("(CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END) AND p.id_empresa=");
    d.from = [product, variant](const RunContext &c) {
        return QStringLiteral(
                   " FROM sig.peditens C LEFT OUTER JOIN sig.pedidos A ON (a.id_pedido=c.id_pedido) LEFT OUTER "
                   "JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND a.id_empresa=b.id_empresa AND "
                   "b.tipo='P')")
               + product + variant + num(c.headCompany()) + u')' + sigDeliveryOrders(c);
    };
    d.unionFrom = [product, variant](const RunContext &c) {
        return QStringLiteral(" FROM sig.peditens C LEFT OUTER JOIN sig.pedidos A ON (a.id_pedido=c.id_pedido)")
               + product + variant + num(c.headCompany()) + u')' + sigOpenOrders(c) + u' ';
    };
}

// The back-office items here that the item step may replace: those of the
// orders the order step brought again, by (order id, line).
struct ItemsHere {
    QSet<qint64> orders;             // (number, delivery) of the orders here
    QHash<qint64, int64_t> replaced; // (id_pedcon, ordem) -> position
    std::vector<int64_t> positions;  // every replaced item
};

Result itemsHere(RunSession &s, int32_t company, const QSet<int32_t> &resent, ItemsHere *out)
{
    Table<PedCon> orders(s.local());
    const TableDef &od = PedCon::def();
    Result r = orders.scanFields({od.fieldIndex("numero"), od.fieldIndex("num_entrega")},
                                 companyRows(od, PedCon::KEYNUMERO, company), [&](int64_t) {
                                     out->orders.insert(orderKey(orders.rec.numero, orders.rec.num_entrega));
                                     return true;
                                 });
    if (!r)
        return r;
    Table<PedICon> items(s.local());
    const TableDef &id = PedICon::def();
    return items.scanFields({id.fieldIndex("id_pedcon"), id.fieldIndex("ordem"), id.fieldIndex("num_pedido")},
                            companyRows(id, PedICon::KEYNUM_PEDIDO, company), [&](int64_t pos) {
                                const PedICon &x = items.rec;
                                if (!resent.contains(x.num_pedido))
                                    return true;
                                if (x.id_pedcon != 0 || x.ordem != 0)
                                    out->replaced.insert(orderKey(x.id_pedcon, x.ordem), pos);
                                out->positions.push_back(pos);
                                return true;
                            });
}

} // namespace

bool downloadBackOfficeItems(RunSession &s, const RunContext &c, Handover &h)
{
    const int32_t company = c.cfg.id_empresa;
    ItemsHere here;
    DownloadSpec d(QStringLiteral("Atualizando Itens do Pedido Consulta..."),
                   QStringLiteral("Atualizados %1 Itens do Pedido Consulta..."));
    d.digest = true;
    // The items here are read while the server works on the statement.
    d.beforeRows = [&here, &h, company](Download &w) {
        const Result r = itemsHere(w.session(), company, h.backOfficeResent, &here);
        if (!r)
            w.session().error(errorText(r, QStringLiteral("ao gravar item do pedido consulta!")));
        return bool(r);
    };
    d.columns = itemColumns(c.sig());
    itemFrom(d, c.sig());
    d.table = &PedICon::def();
    d.replaceRow = true;
    d.keyRule = [&here, company](Download &w) {
        PedICon &x = w.record<PedICon>();
        const int32_t delivery = w.context().sig() ? int32_t(w.whole("delivery")) : 0;
        if (!here.orders.contains(orderKey(x.num_pedido, delivery)))
            return Decision::Skip; // an item of an order that is not here
        x.id_empresa = company;
        return Decision::Write;
    };
    // An item the server sends again under the same key is written over its
    // row where it changed; the replaced items it no longer sends go.
    d.find = [&here](Download &w) -> int64_t {
        const PedICon &x = w.record<PedICon>();
        return here.replaced.take(orderKey(x.id_pedcon, x.ordem));
    };
    d.unlistedRows = [&here] { return here.positions; };
    d.unlistedError = QStringLiteral("ao excluir item pedido consulta!");
    d.action = [](const Download &w) {
        return QStringLiteral("Atualizando Itens do Pedido # ") + num(w.source<PedICon>().num_pedido);
    };
    d.writeError = [](const Download &w, const Result &r) {
        QString text = errorText(r, QStringLiteral("ao gravar item do pedido consulta!"));
        if (w.context().sig())
            text += u'|' + r.text() + u'|' + w.statement();
        return text;
    };
    Download w(s, c, std::move(d));
    if (h.backOfficeItemsUnchanged)
        return w.unchanged(*h.backOfficeItemsUnchanged);
    if (!w.run())
        return false;
    // In the order of the statements the order step compares; without the
    // order step's, nothing is known.
    QStringList digests{QString()};
    if (!h.backOfficeDigests.isEmpty())
        digests = QStringList{h.backOfficeDigests.first(), w.digest()} + h.backOfficeDigests.mid(1);
    return backOfficeComparison(s, c).keep(digests, {h.backOfficeOrders, num(w.counter())});
}

} // namespace zev::sync
