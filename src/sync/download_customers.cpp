// Steps 9-11 and 15-16 of the communication run: municipalities, customers
// (both flavours) and their partners.
#include "sync/communication_run.h"
#include "sync/download.h"

#include "store/table_rules.h"

namespace zev::sync {

using namespace zev::store;

namespace {

// What the customer downloads of both flavours share: who the seller's
// customers are, and the rules of the written row.
class CustomerRules {
public:
    // others_ and municipality_ are long-lived tables on the local store. They are reused for each
    // downloaded customer.
    CustomerRules(RunSession &s, const RunContext &c) : others_(s.local()), municipality_(s.local())
    {
        // The seller as the seller step stored it.
        Table<Vendedor> v(s.local());
        v.rec.codigo = c.sellerCode();
        v.rec.id_empresa = c.cfg.id_empresa;
        // Uses the seller row stored here when it exists, else the seller held in the context. Any
        // nonzero zev_todos_clientes means the seller sees every customer.
        all_ = (v.get(Vendedor::KEYCODIGO) ? v.rec.zev_todos_clientes : c.seller.zev_todos_clientes) != 0;
    }
    bool all() const { return all_; }

    // A customer new here comes only when he is the seller's; one moved to
    // another seller stays, no longer his.
    Decision seller(Download &d, bool mine, int32_t formaPag) const
    {
        // Skip only a customer not yet here who is not the seller's while the seller does not see
        // all. A customer found here, or any customer when all_ is set, goes on to be written.
        if (!d.found() && !all_ && !mine)
            return Decision::Skip;
        Clientes &c = d.record<Clientes>();
        // The server's payment form fills only a zero one, so a form set here is kept.
        if (c.forma_pag == 0)
            c.forma_pag = formaPag;
        // A stored customer who is no longer his is kept but detached: seller 0, inactive. With
        // all_ set, this never happens.
        if (d.found() && !all_ && !mine) {
            c.cod_vendedor = 0;
            c.ativo = 0;
        }
        return Decision::Write;
    }

    // Another customer here with the same document and suffix: this one
    // takes the first three digits of its id as suffix.
    void documentClash(Clientes &c)
    {
        // Cleared so the KEYCGC search uses only document and suffix.
        others_.clear();
        others_.rec.cgcpf = c.cgcpf;
        others_.rec.suf_cgcpf = c.suf_cgcpf;
        // Finding itself changes nothing. When another row has the same document and suffix, the
        // id's first three digits become the suffix, so id 123456 gets "123".
        if (others_.get(Clientes::KEYCGC) && others_.rec.id != c.id)
            c.suf_cgcpf = num(c.id).left(3);
    }

    // Name and state of a local municipality; blank when it is absent. The
    // step writes no municipality: each is read once.
    void municipality(int32_t id, Str<30> &name, Str<2> &state)
    {
        // A miss reads the table once and caches the result, blanks included. Each id is then read
        // at most once per CustomerRules.
        auto it = municipalities_.constFind(id);
        if (it == municipalities_.cend()) {
            municipality_.clear();
            municipality_.rec.id = id;
            const bool here = id != 0 && municipality_.get(Municip::KEYID);
            it = municipalities_.insert(
                id, here ? std::pair(municipality_.rec.nome.value(), municipality_.rec.estado.value())
                         : std::pair(QString(), QString()));
        }
        name = it->first;
        state = it->second;
    }

    // Shares its cursor with documentClash, so every user must clear it and set its own key first.
    Table<Clientes> &others() { return others_; }

private:
    // Whether the seller sees every customer, fixed at construction.
    bool all_ = false;
    Table<Clientes> others_;
    Table<Municip> municipality_;
    // Municipality cache: id to (name, state). Blank pairs mark ids absent here.
    QHash<int32_t, std::pair<QString, QString>> municipalities_;
};

// A percentage kept as a whole number of one byte.
template <int D, int P>
uint8_t wholePercent(const Dec<D, P> &v)
{
    // Clamped to one byte: -3 gives 0, and 300 gives 255.
    const long long n = v.value().toInt64();
    return uint8_t(n < 0 ? 0 : n > 255 ? 255 : n);
}

// The part shared by both customer flavours. from is fixed text built before the download, and
// rules are added by the caller.
DownloadSpec customerSpec(const ServerTable &server, const QString &from)
{
    DownloadSpec d(QStringLiteral("Atualizando Clientes..."), QStringLiteral("Atualizados %1 Clientes..."));
    d.server = &server;
    d.columns = declaredColumns(server);
    d.from = [from](const RunContext &) { return from; };
    d.table = &Clientes::def();
    d.key = Clientes::KEYID;
    d.writeError = [](const Download &w, const Result &r) {
        const Clientes &c = w.record<Clientes>();
        return errorText(r, QStringLiteral("ao gravar cliente!|Cliente: ")) + num(c.id) + u' ' + c.razao.value();
    };
    return d;
}

// The filter of either flavour: the seller's own customers on a first
// communication, what changed on a "Parcial" run, both when the seller
// sees only his own, else all.
QString customerFilter(const RunContext &c, bool all, const QString &mine)
{
    // A first communication brings only the seller's own customers, whatever the dates.
    if (c.firstCommunication)
        return QStringLiteral(" WHERE ") + mine;
    // A "Parcial" run brings every changed row, whoever's it is. rules.seller then decides whether
    // it is written.
    if (c.parcial())
        return QStringLiteral(" WHERE dt_atual>=") + c.sinceLiteral();
    // For example, orvane seller 7 gives " WHERE cod_vendedor=7 OR dt_atual>=…". An empty filter
    // reads every row.
    if (!all)
        return QStringLiteral(" WHERE ") + mine + QStringLiteral(" OR dt_atual>=") + c.sinceLiteral();
    return {};
}

bool downloadSigCustomers(RunSession &s, const RunContext &c)
{
    CustomerRules rules(s, c);
    // The customer is the seller's when his code is in any of the three seller columns, e.g. "7 IN
    // (cod_vendedor,cod_vendedor2,cod_vendedor3)".
    const QString mine = num(c.sellerCode()) + QStringLiteral(" IN (cod_vendedor,cod_vendedor2,cod_vendedor3)");
    DownloadSpec d = customerSpec(comm::Sigcor::server(),
                                  QStringLiteral(" FROM sig.corrent") + customerFilter(c, rules.all(), mine));
    d.fields = sameNames(comm::Sigcor::def(), Clientes::def());
    d.fields.insert(d.fields.end(),
                    {{"endereco", "ender"}, {"inscr_suframa", "n_suframa"}, {"id_transportadora", "id_transportador"}});
    d.action = [](const Download &w) {
        const auto &g = w.source<comm::Sigcor>();
        return QStringLiteral("Atualizando Cliente: ") + num(g.id) + u' ' + g.razao.value();
    };
    // Ids that isLocalCustomer reports are never written from the server.
    d.keyRule = [](Download &w) {
        return isLocalCustomer(w.source<comm::Sigcor>().id) ? Decision::Skip : Decision::Write;
    };
    // Captures rules by reference. That holds because run() returns before rules goes out of
    // scope.
    d.rule = [&](Download &w) {
        const auto &g = w.source<comm::Sigcor>();
        const int32_t code = w.context().sellerCode();
        const bool own = code == g.cod_vendedor || code == g.cod_vendedor2 || code == g.cod_vendedor3;
        if (rules.seller(w, own, g.cod_formapag) == Decision::Skip)
            return Decision::Skip;
        Clientes &x = w.record<Clientes>();
        // Delivery and billing names come from the cache, using the municipality ids the record
        // now holds.
        rules.municipality(x.id_municipio_entrega, x.e_munic, x.e_estad);
        rules.municipality(x.id_municipio_cobranca, x.c_munic, x.c_estad);
        // Called last, once id, document and suffix from the server are in the record.
        rules.documentClash(x);
        return Decision::Write;
    };
    return Download(s, c, std::move(d)).run();
}

// A central customer whose document number is that of a customer
// registered here: the local one takes the central id, with its orders.
// Failures are shown and the download goes on.
void adopt(Download &w, Table<Clientes> &local, int32_t centralId)
{
    RunSession &s = w.session();
    Table<Vendas> v(s.local());
    // Positions are gathered first, then rewritten. Changing clien while scanning would move rows
    // within the KEYCLIEN order being walked.
    std::vector<int64_t> orders;
    v.rec.clien = local.rec.id;
    v.setFrom(Vendas::KEYCLIEN);
    // Starts at the first order of the local id and stops at the first row with another client.
    while (v.next() && v.rec.clien == local.rec.id)
        orders.push_back(v.position());
    for (int64_t pos : orders) {
        // An order that cannot be read again is passed over.
        if (!v.reget(pos))
            continue;
        const Vendas before = v.rec;
        v.rec.clien = centralId;
        if (const Result r = w.write(v, &before); !r)
            s.error(errorText(r, QStringLiteral("ao gravar pedido!")));
    }
    Table<Clientes> central(s.local());
    central.rec.id = centralId;
    // When the central customer already exists here, the local one is deleted rather than
    // renumbered. Its orders now point to the central id.
    if (central.get(Clientes::KEYID)) {
        if (const Result r = local.del(); !r)
            s.error(errorText(r, QStringLiteral("ao excluir cliente!")));
        return;
    }
    const Clientes before = local.rec;
    // Otherwise the local row itself takes the central id, written with its prior image.
    local.rec.id = centralId;
    if (const Result r = w.write(local, &before); !r)
        s.error(errorText(r, QStringLiteral("ao gravar cliente!")));
}

bool downloadOrvaneCustomers(RunSession &s, const RunContext &c)
{
    CustomerRules rules(s, c);
    const QString mine = QStringLiteral("cod_vendedor=") + num(c.sellerCode());
    DownloadSpec d = customerSpec(comm::Gcli::server(),
                                  QStringLiteral(" FROM orvane.clientes") + customerFilter(c, rules.all(), mine));
    // The three percentages are excluded because the rule converts them with wholePercent.
    d.fields = sameNames(comm::Gcli::def(), Clientes::def(), {"perc_vendas1", "perc_vendas2", "perc_vendas3"});
    d.fields.insert(d.fields.end(), {{"id_cliente", "id"}, {"cnae_fiscal", "cod_ativ_ir"}});
    d.action = [](const Download &w) {
        const auto &g = w.source<comm::Gcli>();
        return QStringLiteral("Atualizando Cliente: ") + num(g.id_cliente) + u' ' + g.razao.value();
    };
    d.keyRule = [&](Download &w) {
        const auto &g = w.source<comm::Gcli>();
        if (isLocalCustomer(g.id_cliente))
            return Decision::Skip;
        // Uses the shared cursor. documentClash clears it again before its own search.
        Table<Clientes> &other = rules.others();
        other.clear();
        other.rec.cgcpf = g.cgcpf;
        // A central customer whose document matches a customer created here adopts it. The server
        // row is then skipped for this run.
        if (other.get(Clientes::KEYCGC) && isLocalCustomer(other.rec.id)) {
            adopt(w, other, g.id_cliente);
            return Decision::Skip;
        }
        return Decision::Write;
    };
    d.rule = [&](Download &w) {
        const auto &g = w.source<comm::Gcli>();
        // Mine only when the code equals cod_vendedor. Orvane has one seller column.
        if (rules.seller(w, w.context().sellerCode() == g.cod_vendedor, g.cod_formapag) == Decision::Skip)
            return Decision::Skip;
        Clientes &x = w.record<Clientes>();
        x.perc_vendas1 = wholePercent(g.perc_vendas1);
        x.perc_vendas2 = wholePercent(g.perc_vendas2);
        x.perc_vendas3 = wholePercent(g.perc_vendas3);
        rules.documentClash(x);
        return Decision::Write;
    };
    return Download(s, c, std::move(d)).run();
}

} // namespace

// --- Step 9: municipalities

bool downloadMunicipalities(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Municípios..."), QStringLiteral("Atualizados %1 Municípios..."));
    d.server = &comm::Gmun::server();
    d.columns = declaredColumns(comm::Gmun::server());
    d.from = [](const RunContext &c) {
        // "Parcial" brings only municipalities changed since the last run; otherwise every row.
        return QStringLiteral(" FROM gestao.municipio ")
               + (c.parcial() ? QStringLiteral(" WHERE dt_atual>=") + c.sinceLiteral() : QString());
    };
    d.table = &Municip::def();
    d.key = Municip::KEYID;
    d.fields = {{"id_municipio", "id"}, {"codigo_ibge", "cod_rais"}, {"codigo_estadual", "codigo"},   {"nome", "nome"},
                {"estado", "estado"},   {"id_regiao", "id_regiao"},  {"cst_frete_m3", "cst_frete_m3"}};
    nameRows(d, QStringLiteral("Atualizando Município: "), QStringLiteral("ao gravar município!|Município: "),
             [](const Download &w) {
                 const auto &g = w.source<comm::Gmun>();
                 return num(g.id_municipio) + u' ' + g.nome.value();
             });
    return Download(s, c, std::move(d)).run();
}

// --- Steps 10 and 15: customers

bool downloadCustomers(RunSession &s, const RunContext &c, Handover &)
{
    // The flavour picks both the server table and its filter.
    return c.sig() ? downloadSigCustomers(s, c) : downloadOrvaneCustomers(s, c);
}

// --- Steps 11 and 16: partners

bool downloadPartners(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Sócios..."), QStringLiteral("Atualizados %1 Sócios..."));
    d.server = &comm::Gsoc::server();
    // Columns are prefixed with "a." because the statement joins the customer table as B.
    d.columns = declaredColumns(comm::Gsoc::server(), QStringLiteral("a."));
    d.from = [](const RunContext &c) {
        const QString code = num(c.sellerCode());
        // Partners of this seller's customers, joined to the flavour's customer table and matched
        // on its seller column or columns.
        QString from = c.sig() ? QStringLiteral(" FROM gestao.socios A LEFT OUTER JOIN sig.corrent B ON "
                                                "(a.id_cliente=b.id_corrent) WHERE ")
                                     + code + QStringLiteral(" IN (cod_vendedor,cod_vendedor2,cod_vendedor3)")
                               : QStringLiteral(" FROM gestao.socios A LEFT OUTER JOIN orvane.clientes B ON "
                                                "(a.id_cliente=b.id_cliente) WHERE b.cod_vendedor=")
                                     + code;
        // A "Parcial" run filters by the customer's dt_atual, not the partner's.
        if (c.parcial())
            from += QStringLiteral(" AND b.dt_atual>=") + c.sinceLiteral();
        return from;
    };
    d.table = &Socios::def();
    d.key = Socios::KEYID;
    d.fields = {{"id_socio", "id_socio"},   {"id_cliente", "id_cliente"}, {"nome", "nome"},
                {"cpf", "cpf_cnpj"},        {"naciona", "naciona"},       {"ma_entrada", "ma_entrada"},
                {"vl_quotas", "vl_quotas"}, {"funcao", "funcao"}};
    nameRows(d, QStringLiteral("Atualizando Sócio: "), QStringLiteral("ao gravar sócio!|Sócio: "),
             [](const Download &w) {
                 const auto &g = w.source<comm::Gsoc>();
                 return num(g.id_socio) + u' ' + g.nome.value();
             });
    return Download(s, c, std::move(d)).run();
}

} // namespace zev::sync
