// The publishing steps of the chain: price lists with their items, payment
// methods, municipalities and customers, each a declaration on publish().
#include "common/stddate.h"
#include "hub/hub_run.h"
#include "hub/hub_tables.h"
#include "hub/publish.h"
#include "store/handle.h"
#include "store/tables.h"
#include "sync/sql_helpers.h"

#include <utility>
#include <vector>

namespace zev::hub {

using sync::RunSession;

namespace {

QString num(long long v)
{
    return QString::number(v);
}

// A company above 9000 is written to the central tables less 9000.
int32_t centralCompany(int32_t company)
{
    // For example 9003 is written as 3, while 9000 itself and any company below it pass through
    // unchanged.
    return company > 9000 ? company - 9000 : company;
}

// Tail for error messages: a new record with id 42 gives "|Novo: 1|Id: 42".
QString newAndId(bool isNew, long long id)
{
    return QStringLiteral("|Novo: ") + num(isNew ? 1 : 0) + QStringLiteral("|Id: ") + num(id);
}

// Reinterprets the untyped row that the spec callbacks receive. R must be the record type of the
// table named in that spec, since nothing here checks it.
template <class R>
const R &as(const void *row)
{
    return *static_cast<const R *>(row);
}

// Copies each named field between two record layouts under the same name, so every name must exist
// in both table definitions.
void copyAll(const store::TableDef &from, const void *row, const store::TableDef &to, void *central,
             std::initializer_list<const char *> names)
{
    for (const char *n : names)
        store::copyField(from, row, n, to, central, n);
}

// The price list's items, replaced: a few hundred rows per statement. False
// when the local items could not be read.
bool priceListItems(RunSession &s, const void *row, QStringList *out)
{
    // The DELETE of this list's central items is appended first, so the inserts that follow
    // replace the list's items rather than adding to them.
    const int32_t list = as<store::Pauta>(row).id;
    *out << QStringLiteral("DELETE FROM gestao.pauxpro WHERE id_pauta=") + num(list) + u';';
    store::Table<store::PauxPro> item(s.local());
    // Only this list's items are read, in KEYPAUTA order.
    item.setFilter(QStringLiteral("id_pauta=?"), {store::SqlValue::integer(list)});
    item.set(store::PauxPro::KEYPAUTA);
    Gpauxpro g;
    sync::InsertRows rows(Gpauxpro::server());
    constexpr int kRowsPerStatement = 500;
    // Reading stops at RecordNotAvailable, which ends the items. Any other failed read reports its
    // code and returns false, and the statements already appended to out stay there.
    for (;;) {
        const store::Result r = item.next();
        if (!r) {
            if (r.code() != store::RecordNotAvailable) {
                s.error(QStringLiteral("Erro (%1) ao ler %2!").arg(r.code()).arg(store::PauxPro::def().label));
                return false;
            }
            break;
        }
        // Clearing before each copy keeps a value from the previous item out of any central field
        // that is not in the copied names.
        sync::clearRecord(Gpauxpro::def(), &g);
        copyAll(store::PauxPro::def(), &item.rec, Gpauxpro::def(), &g,
                {"id_pauta",
                 "id_prod",
                 "preco1",
                 "preco2",
                 "preco3",
                 "cst_rep",
                 "margem1",
                 "margem2",
                 "id_acabamento",
                 "id_vidro",
                 "largura",
                 "altura",
                 "id_varprod",
                 "valor1",
                 "valor_pauta_icms_st",
                 "taxa_margem1",
                 "taxa_margem2",
                 "taxa_margem3",
                 "markup_despfixas1",
                 "markup_impostos1",
                 "markup_comissao1",
                 "markup_lucro1",
                 "markup_desconto1",
                 "markup_financ1",
                 "markup_frete1",
                 "preco_pratic_sug",
                 "bc_comissao"});
        rows.add(&g);
        // A full batch is flushed at once. For example, 1203 items give three statements of 500,
        // 500 and 203 rows, the last coming from the flush after the loop.
        if (rows.count() == kRowsPerStatement)
            *out << rows.take();
    }
    // Only a non-empty remainder is written, so a list with no items yields just the DELETE.
    if (rows.count() > 0)
        *out << rows.take();
    return true;
}

} // namespace

// Describes the price list step as a PublishSpec of texts, tables and callbacks and hands it to
// publish(). The HubContext is not used.
bool publishPriceLists(RunSession &s, HubContext &)
{
    PublishSpec p;
    p.logText = QStringLiteral("Atualizando Pauta de Preços...");
    p.doneText = QStringLiteral("Atualizados %1 Pautas de Preço...");
    p.word = QStringLiteral("pauta");
    p.local = &store::Pauta::def();
    p.order = store::Pauta::KEYID;
    p.central = &Gpauta::server();
    p.idField = "id";
    p.sequence = QStringLiteral("gestao.pauta_id_pauta_seq");
    p.id = [](const void *row) { return as<store::Pauta>(row).id; };
    p.status = [](const void *row) {
        const auto &r = as<store::Pauta>(row);
        return QStringLiteral("Atualizando Pauta ") + num(r.id) + u' ' + r.descricao.value();
    };
    // A central price list counts as the same record when its codigo matches. Unlike payment
    // methods, the company is not part of this test.
    p.sameRecord = [](const void *row) { return QStringLiteral("codigo=") + num(as<store::Pauta>(row).codigo); };
    // Given an id other and the local id, returns statements that first drop the items held under
    // other and then move the central price list to id. For example, (57, 12) deletes the items of
    // list 57 and sets id_pauta 57 to 12.
    p.renumber = [](int64_t other, int64_t id) {
        return QStringList{QStringLiteral("DELETE FROM gestao.pauxpro WHERE id_pauta=") + num(other) + u';',
                           QStringLiteral("UPDATE gestao.pauta SET id_pauta=") + num(id)
                               + QStringLiteral(" WHERE id_pauta=") + num(other) + u';'};
    };
    // The isNew flag is ignored, so new and existing central price lists are filled alike.
    p.fill = [](const void *row, void *central, bool) {
        copyAll(store::Pauta::def(), row, Gpauta::def(), central,
                {"id_empresa",    "codigo",       "num_pauta",      "dt_cadast",    "descricao",    "obs",
                 "perc_acresc1",  "perc_acresc2", "perc_acresc3",   "perc_acresc4", "perc_comiss1", "perc_comiss2",
                 "perc_comiss3",  "perc_comiss4", "bloquear_preco", "dt_ini",       "dt_fim",       "taxa_perda_perfil",
                 "taxa_comissao", "taxa_margem",  "taxa_icms",      "taxa_frete",   "prazo_medio",  "bc_comissao"});
        auto &g = *static_cast<Gpauta *>(central);
        g.ativo = 1;
        // id_empresa must be mapped after copyAll, which has just copied the raw local value into
        // it.
        g.id_empresa = centralCompany(g.id_empresa);
    };
    p.errorTail = [](const void *row, bool isNew) { return newAndId(isNew, as<store::Pauta>(row).id); };
    // priceListItems supplies the replacement statements for the items of a price list.
    p.children = priceListItems;
    return publish(s, p);
}

bool publishPaymentMethods(RunSession &s, HubContext &)
{
    PublishSpec p;
    p.logText = QStringLiteral("Atualizando Forma de Pagamento...");
    p.doneText = QStringLiteral("Atualizadas %1 Forma de Pagamento...");
    p.word = QStringLiteral("forma pagamento");
    p.local = &store::FormaPag::def();
    // Payment methods are visited in primary-key order.
    p.order = store::FormaPag::PK_FORMAPAG;
    p.central = &Gforpag::server();
    p.idField = "id";
    p.sequence = QStringLiteral("gestao.formapag_id_formapag_seq");
    p.id = [](const void *row) { return as<store::FormaPag>(row).id_formapag; };
    p.status = [](const void *row) {
        const auto &r = as<store::FormaPag>(row);
        return QStringLiteral("Atualizando Formas de Pagamento: ") + num(r.codigo) + u' ' + r.descr.value();
    };
    // Matches by codigo within the mapped company. For example, local company 9002 with code 5
    // finds the central row where codigo=5 AND id_empresa=2.
    p.sameRecord = [](const void *row) {
        const auto &r = as<store::FormaPag>(row);
        return QStringLiteral("codigo=") + num(r.codigo) + QStringLiteral(" AND id_empresa=")
               + num(centralCompany(r.id_empresa));
    };
    // Only the payment method row itself is renumbered, since this step has no child statements.
    p.renumber = [](int64_t other, int64_t id) {
        return QStringList{QStringLiteral("UPDATE gestao.formapag SET id_formapag=") + num(id)
                           + QStringLiteral(" WHERE id_formapag=") + num(other) + u';'};
    };
    p.fill = [](const void *row, void *central, bool) {
        copyAll(store::FormaPag::def(), row, Gforpag::def(), central,
                {"codigo", "descr", "desco", "acresc", "numparc", "frete", "ipi", "arred", "cobr_ban", "prazo_medio"});
        auto &g = *static_cast<Gforpag *>(central);
        // The company is not among the copied names, so it is taken from the local row and mapped
        // here.
        g.id_empresa = centralCompany(as<store::FormaPag>(row).id_empresa);
        g.integrar_zev = 1;
        g.ativa = 1;
    };
    p.errorTail = [](const void *row, bool isNew) { return newAndId(isNew, as<store::FormaPag>(row).id_formapag); };
    return publish(s, p);
}

bool publishMunicipalities(RunSession &s, HubContext &)
{
    PublishSpec p;
    p.logText = QStringLiteral("Atualizando Municípios...");
    p.doneText = QStringLiteral("Atualizados %1 Municípios...");
    p.word = QStringLiteral("municipio");
    p.local = &store::Municip::def();
    p.order = store::Municip::KEYID;
    p.central = &Gmun::server();
    // The central id field here is id_municipio, not id.
    p.idField = "id_municipio";
    p.sequence = QStringLiteral("gestao.municipio_id_municipio_seq");
    p.id = [](const void *row) { return as<store::Municip>(row).id; };
    p.status = [](const void *row) {
        const auto &r = as<store::Municip>(row);
        return QStringLiteral("Atualizando Município: ") + num(r.id) + u' ' + r.nome.value();
    };
    // Fields are assigned one by one, and cod_rais becomes codigo_ibge. dt_atual is set only on a
    // new central row, so updates keep its first date.
    p.fill = [](const void *row, void *central, bool isNew) {
        const auto &r = as<store::Municip>(row);
        auto &g = *static_cast<Gmun *>(central);
        g.nome = r.nome.value();
        g.estado = r.estado.value();
        g.codigo_ibge = r.cod_rais;
        if (isNew)
            g.dt_atual = stddate::today();
    };
    // A zero code is written as NULL rather than 0.
    p.options = [](const void *central) {
        const auto &g = *static_cast<const Gmun *>(central);
        sync::WriteOptions o;
        if (g.codigo_federal == 0)
            o.asNull.push_back("codigo_federal");
        if (g.codigo_ibge == 0)
            o.asNull.push_back("codigo_ibge");
        return o;
    };
    p.errorTail = [](const void *row, bool isNew) {
        const auto &r = as<store::Municip>(row);
        return QStringLiteral("|Novo: ") + num(isNew ? 1 : 0) + QStringLiteral("|Código IBGE: ") + num(r.cod_rais)
               + QStringLiteral("|Id: ") + num(r.id);
    };
    return publish(s, p);
}

namespace {

// Central customers numbered above 90000 that are local customers under
// another id (the same document) take the local id, with their partners and
// orders, in one central transaction each.
bool renumberCustomers(RunSession &s)
{
    // Only central ids above 90000 are candidates. All of them are read into memory first, and the
    // statement object goes out of scope before any update is sent on the session.
    const QString statement =
        QStringLiteral("SELECT id_cliente, cgcpf, suf_cgcpf, razao FROM orvane.clientes WHERE id_cliente>90000;");
    struct Central {
        int64_t id;
        QString cgcpf, suf, name;
    };
    std::vector<Central> rows;
    {
        sync::OdbcStatement q(s.connection());
        if (!q.execute(statement)) {
            s.statementError(q.error(), statement);
            return false;
        }
        for (;;) {
            const auto f = q.fetch();
            if (f == sync::OdbcStatement::Fetch::End)
                break;
            // Any fetch result other than a row or the end counts as an error.
            if (f != sync::OdbcStatement::Fetch::Row) {
                s.statementError(q.error(), statement);
                return false;
            }
            // Columns are read by 1-based position in SELECT order: id, document, suffix and name.
            rows.push_back({q.text(1).toLongLong(), q.text(2), q.text(3), q.text(4)});
        }
    }
    store::Table<store::Clientes> cli(s.local());
    for (const Central &c : rows) {
        if (s.actionWanted())
            s.action(QStringLiteral("Atualizando Id Cliente ") + num(c.id) + u' ' + c.name.trimmed());
        // A blank document cannot be matched locally, so such a customer keeps its central id.
        if (c.cgcpf.trimmed().isEmpty())
            continue;
        cli.clear();
        cli.rec.cgcpf = c.cgcpf;
        cli.rec.suf_cgcpf = c.suf;
        // Looks up the document and its suffix by KEYCGC. Nothing changes when no local customer
        // has them or when the ids already agree.
        if (!cli.get(store::Clientes::KEYCGC) || cli.rec.id == c.id)
            continue;
        // For example, central 90015 whose document belongs to local customer 15 moves to 15 in
        // the customer, partner and order tables.
        const QString from = num(c.id), to = num(cli.rec.id);
        // Each statement is sent separately between BEGIN and COMMIT, and an empty result counts
        // as failure. A failure sends ROLLBACK and stops the step, while customers renumbered
        // earlier in the loop stay committed.
        for (const QString &st :
             {QStringLiteral("BEGIN;"),
              QStringLiteral("UPDATE orvane.clientes SET id_cliente=") + to + QStringLiteral(" WHERE id_cliente=")
                  + from + u';',
              QStringLiteral("UPDATE gestao.socios    SET id_cliente=") + to + QStringLiteral(" WHERE id_cliente=")
                  + from + u';',
              QStringLiteral("UPDATE orvane.pedidos  SET clien=") + to + QStringLiteral(" WHERE clien=") + from + u';',
              QStringLiteral("COMMIT;")})
            if (s.sql().executaSql(st).isEmpty()) {
                s.sql().executaSql(QStringLiteral("ROLLBACK;"));
                return false;
            }
    }
    return true;
}

} // namespace

bool publishCustomers(RunSession &s, HubContext &)
{
    s.log(QStringLiteral("Atualizando Clientes..."));
    // Renumbering runs before publishing, and its failure stops the customer step before anything
    // is published.
    if (!renumberCustomers(s))
        return false;
    PublishSpec p;
    p.logText = QString(); // logged above, before the renumbering
    p.doneText = QStringLiteral("Atualizados %1 Clientes...");
    p.word = QStringLiteral("cliente");
    p.local = &store::Clientes::def();
    p.order = store::Clientes::KEYID;
    p.central = &Gcli::server();
    p.idField = "id_cliente";
    p.id = [](const void *row) { return as<store::Clientes>(row).id; };
    p.status = [](const void *row) {
        const auto &r = as<store::Clientes>(row);
        return QStringLiteral("Atualizando Clientes ") + num(r.id) + u' ' + r.razao.value();
    };
    p.fill = [](const void *row, void *central, bool) {
        // before keeps the central record as it came in. It is used to restore dt_atual and to
        // tell whether anything changed.
        Gcli before = *static_cast<Gcli *>(central);
        auto &g = *static_cast<Gcli *>(central);
        const store::TableDef &from = store::Clientes::def();
        // The local fields the central record has by the same name, found once.
        static const std::vector<std::pair<int, int>> same = [&from] {
            std::vector<std::pair<int, int>> pairs;
            for (size_t i = 0; i < from.fields.size(); ++i) {
                const QLatin1String name(from.fields[i].name);
                if (name == QLatin1String("id") || name == QLatin1String("cod_vendedor")
                    || name == QLatin1String("t_end") || name == QLatin1String("t_ser")
                    || name == QLatin1String("id_transportador"))
                    continue;
                if (const int to = Gcli::def().fieldIndex(from.fields[i].name); to >= 0)
                    pairs.emplace_back(int(i), to);
            }
            return pairs;
        }();
        for (const auto &[f, t] : same)
            store::copyField(from, row, f, Gcli::def(), &g, t);
        g.id_cliente = as<store::Clientes>(row).id;
        g.data_tipo = stddate::today();
        // A zero country code is replaced by the fixed 1058.
        if (g.cod_pais == 0)
            g.cod_pais = 1058;
        // dt_atual is restored from before so that it does not affect the comparison. It becomes
        // today only when another field differs or the old date was 0. data_tipo was just set to
        // today, so a record last written on an earlier day compares as changed.
        g.dt_atual = before.dt_atual;
        if (!store::sameRecord(Gcli::def(), &before, &g) || before.dt_atual == 0)
            g.dt_atual = stddate::today();
    };
    // A blank enquadramento or cgcpf, after trimming, is written as NULL instead of empty text.
    p.options = [](const void *central) {
        const auto &g = *static_cast<const Gcli *>(central);
        sync::WriteOptions o;
        if (g.enquadramento.value().trimmed().isEmpty())
            o.asNull.push_back("enquadramento");
        if (g.cgcpf.value().trimmed().isEmpty())
            o.asNull.push_back("cgcpf");
        return o;
    };
    p.errorTail = [](const void *row, bool isNew) { return newAndId(isNew, as<store::Clientes>(row).id); };
    return publish(s, p);
}

} // namespace zev::hub
