// The last step of the chain: the orders the back office placed on the
// central database for the "Empresa" setting become pending local orders,
// each exactly once.
//
// Once: the local order and a row of `pedidos_importados` naming its central
// id are committed first, then the central mark. A run that dies between the
// two finds the central order unmarked, and the row here: it marks the order
// with the number it already has, without importing it again. The central
// row is locked before anything is written, so a second hub of the company
// at the same moment finds it marked and passes over it.
#include "hub/hub_run.h"
#include "hub/hub_tables.h"
#include "store/handle.h"
#include "store/order_status.h"
#include "store/tables.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace zev::hub {

using store::Result;
using sync::RunSession;

namespace {

const QString kImported = QStringLiteral("pedidos_importados");
// The central status of an order the back office released to the hub.
constexpr int kCentralReleased = 2;

QString num(long long v)
{
    return QString::number(v);
}

// Copies the fields of these names from one record to another.
void copyNamed(const store::TableDef &fromDef, const void *from, const store::TableDef &toDef, void *to,
               std::initializer_list<const char *> names)
{
    for (const char *n : names)
        store::copyField(fromDef, from, fromDef.fieldIndex(n), toDef, to, toDef.fieldIndex(n));
}

bool importedTable(store::Database &db)
{
    return db
        .exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kImported
              + QStringLiteral(" (id_pedido INTEGER PRIMARY KEY, id_empresa INTEGER NOT NULL, id_venda INTEGER NOT "
                               "NULL, numer INTEGER NOT NULL)"))
        .ok();
}

// The local number of a central order imported before, when there is one.
std::optional<int32_t> importedAs(store::Database &db, int32_t centralId)
{
    store::Stmt s =
        db.prepare(QStringLiteral("SELECT numer FROM ") + kImported + QStringLiteral(" WHERE id_pedido=?1"));
    s.bind(1, int64_t(centralId));
    if (s.valid() && s.row())
        return int32_t(s.int64(0));
    return std::nullopt;
}

// The highest value of a field of a local table (0 when it is empty);
// nothing when it cannot be read.
std::optional<int64_t> highest(store::Database &db, const store::TableDef &t, const char *field)
{
    store::Stmt s =
        db.prepare(QStringLiteral("SELECT max(") + QLatin1String(field) + QStringLiteral(") FROM ") + t.label);
    if (!s.valid() || !s.row())
        return std::nullopt;
    return s.int64(0);
}

// The central statements of one order, each answer checked: "" is a failure
// (the statement helpers showed its box).
bool central(RunSession &s, const QString &statement)
{
    return !s.sql().executaSql(statement).isEmpty();
}

// Every row of a statement read into records of R; false after the box.
template <class R>
bool readAll(RunSession &s, const QString &statement, std::vector<R> *rows)
{
    sync::ServerCursor<R> c(s.connection());
    if (!c.open(statement)) {
        s.statementError(c.error(), statement);
        return false;
    }
    for (;;) {
        switch (c.next()) {
        case sync::ServerQuery::Result::Row:
            rows->push_back(c.rec);
            continue;
        case sync::ServerQuery::Result::End:
            return true;
        case sync::ServerQuery::Result::Error:
            s.statementError(c.error(), statement);
            return false;
        }
    }
}

// The central side of an order, inside its central transaction: the log row
// and the mark of the local number.
bool markImported(RunSession &s, const Gped &o, int32_t number)
{
    return central(s, QStringLiteral("INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, "
                                     "descricao)   VALUES ('ZEV', 'ZEV', 'LOG', 'pedido', ")
                          + num(o.id_pedido) + QStringLiteral(", 'Importação ZEV # ") + num(number)
                          + QStringLiteral("');"))
           && central(s, QStringLiteral("UPDATE orvane.pedidos SET num_ped_zev='ZEV#") + num(number)
                             + QStringLiteral("',num_client_vend='ZEV # ") + num(number)
                             + QStringLiteral("' WHERE id_pedido=") + num(o.id_pedido) + u';');
}

// Begins the order's central transaction and locks its row: false when the
// order is no longer there to import (marked meanwhile by another hub), with
// *failed when the server failed.
bool lockCentral(RunSession &s, const Gped &o, bool *failed)
{
    *failed = true;
    if (!central(s, QStringLiteral("begin;")))
        return false;
    const QString mark = s.sql().executaSql(QStringLiteral("SELECT coalesce(num_ped_zev,'') || '.' FROM "
                                                           "orvane.pedidos WHERE id_pedido=")
                                            + num(o.id_pedido) + QStringLiteral(" FOR UPDATE;"));
    if (mark.isEmpty())
        return false;
    *failed = false;
    return !mark.startsWith(QStringLiteral("ZEV#"));
}

enum class Outcome { Imported, Passed, Failed };

class OrderImport {
public:
    OrderImport(RunSession &s, const HubContext &c) : s_(s), c_(c), db_(s.local()) {}
    Outcome run(const Gped &o);

private:
    bool customer(const Gped &o);
    bool order(const Gped &o, int32_t codPauta);
    bool items(const Gped &o);
    Outcome fail()
    {
        s_.send(QStringLiteral("rollback;"), nullptr); // a broken connection took it back already
        return Outcome::Failed;
    }

    RunSession &s_;
    const HubContext &c_;
    store::Database &db_;
    int32_t id_ = 0, number_ = 0;
};

Outcome OrderImport::run(const Gped &o)
{
    // Imported by a run that stopped before the central commit: marked now.
    if (const std::optional<int32_t> number = importedAs(db_, o.id_pedido)) {
        bool failed = false;
        if (!lockCentral(s_, o, &failed))
            return failed ? fail() : (central(s_, QStringLiteral("rollback;")), Outcome::Passed);
        if (!markImported(s_, o, *number) || !central(s_, QStringLiteral("commit;")))
            return fail();
        s_.log(QStringLiteral("Pedido # ") + num(o.numero) + QStringLiteral(" já importado: ZEV # ") + num(*number));
        return Outcome::Imported;
    }
    int32_t codPauta = 0;
    if (!o.num_pauta.isEmpty()) {
        store::Table<store::Pauta> pauta(db_);
        pauta.rec.num_pauta = o.num_pauta;
        pauta.rec.id_empresa = c_.company;
        if (!pauta.get(store::Pauta::KEYNUMERO)) {
            s_.notice(QStringLiteral("Pauta inválida!|Número Pauta: ") + o.num_pauta.value());
            return fail();
        }
        codPauta = pauta.rec.codigo;
    }
    bool failed = false;
    if (!lockCentral(s_, o, &failed))
        return failed ? fail() : (central(s_, QStringLiteral("rollback;")), Outcome::Passed);
    store::Transaction tx(db_, std::chrono::seconds(1));
    if (!tx.started()) {
        s_.error(QStringLiteral("Erro (%1) ao gravar pedido!").arg(tx.result().code()));
        return fail();
    }
    const std::optional<int64_t> id = highest(db_, store::Vendas::def(), "id");
    const std::optional<int64_t> number = highest(db_, store::Vendas::def(), "numer");
    if (!id || !number) {
        s_.error(QStringLiteral("Erro ao ler os pedidos deste computador!"));
        return fail();
    }
    id_ = int32_t(*id + 1);
    number_ = int32_t(*number + 1);
    if (!customer(o) || !order(o, codPauta) || !items(o))
        return fail();
    store::Stmt remember = db_.prepare(QStringLiteral("INSERT INTO ") + kImported
                                       + QStringLiteral(" (id_pedido, id_empresa, id_venda, numer) VALUES (?1, ?2, "
                                                        "?3, ?4)"));
    remember.bind(1, int64_t(o.id_pedido));
    remember.bind(2, int64_t(c_.company));
    remember.bind(3, int64_t(id_));
    remember.bind(4, int64_t(number_));
    if (const Result r = remember.valid() ? remember.run() : remember.result(); !r) {
        s_.error(QStringLiteral("Erro (%1) ao gravar pedido!").arg(r.code()));
        return fail();
    }
    if (!markImported(s_, o, number_))
        return fail();
    if (const Result r = tx.commit(); !r) {
        s_.error(QStringLiteral("Erro (%1) ao gravar pedido!").arg(r.code()));
        return fail();
    }
    // Here first: should the central commit fail, the next run marks it.
    if (!central(s_, QStringLiteral("commit;")))
        return Outcome::Failed;
    return Outcome::Imported;
}

bool OrderImport::customer(const Gped &o)
{
    if (o.clien <= 900000)
        return true; // a customer both sides have
    std::vector<Gcli> rows;
    const QString statement = QStringLiteral("SELECT ") + Gcli::server().selectList()
                              + QStringLiteral(" FROM orvane.clientes WHERE id_cliente=") + num(o.clien) + u';';
    if (!readAll(s_, statement, &rows))
        return false;
    if (rows.empty()) {
        s_.error(QStringLiteral("Erro (%1) ao ler cliente # %2!").arg(int(store::RecordNotFound)).arg(o.clien));
        return false;
    }
    const Gcli &g = rows.front();
    store::Table<store::Clientes> cli(db_);
    cli.rec.id = o.clien;
    if (cli.get(store::Clientes::KEYID)) {
        // Ids from 900000 are also this computer's own customers: the order
        // takes the one here only when it is the same customer.
        if (cli.rec.cgcpf.value().trimmed() == g.cgcpf.value().trimmed()
            && cli.rec.suf_cgcpf.value().trimmed() == g.suf_cgcpf.value().trimmed())
            return true;
        s_.error(QStringLiteral("Cliente # %1 do pedido não é o cliente # %1 deste computador!|CNPJ/CPF do pedido: "
                                "%2|CNPJ/CPF daqui: %3")
                     .arg(o.clien)
                     .arg(g.cgcpf.value().trimmed(), cli.rec.cgcpf.value().trimmed()));
        return false;
    }
    cli.clear();
    const store::TableDef &from = Gcli::def();
    const store::TableDef &to = store::Clientes::def();
    for (size_t i = 0; i < to.fields.size(); ++i) {
        const QString name = QString::fromLatin1(to.fields[i].name);
        if (name == u"t_end" || name == u"t_ser" || name == u"id_transportador")
            continue;
        const int f = from.fieldIndex(to.fields[i].name);
        if (f >= 0)
            store::copyField(from, &g, f, to, &cli.rec, int(i));
    }
    cli.rec.id = o.clien;
    cli.rec.cod_vendedor = c_.seller;
    if (const Result r = cli.add(); !r) {
        s_.error(QStringLiteral("Erro (%1) ao gravar cliente!").arg(r.code()));
        return false;
    }
    return true;
}

bool OrderImport::order(const Gped &o, int32_t codPauta)
{
    store::Table<store::Vendas> vda(db_);
    vda.clear();
    vda.rec.id = id_;
    vda.rec.numer = number_;
    vda.rec.id_empresa = c_.company;
    vda.rec.situa = store::OrderStatus::Pending;
    vda.rec.cod_vendedor = c_.seller;
    copyNamed(Gped::def(), &o, store::Vendas::def(), &vda.rec,
              {"data",  "clien",        "e_ender", "e_bairr",  "e_munic",    "e_estad",     "e_cep",
               "conta", "cod_formapag", "totpr",   "ipi",      "frete",      "total",       "descp",
               "descv", "obs",          "prz_con", "ped_flex", "peso_bruto", "peso_liquido"});
    vda.rec.fconta = o.fconta == 3 ? 1 : o.fconta; // 3 is not a choice here: it becomes 1
    vda.rec.cod_pauta = codPauta;
    store::Table<store::Vendedor> ven(db_);
    ven.rec.codigo = vda.rec.cod_vendedor;
    ven.rec.id_empresa = vda.rec.id_empresa;
    if (ven.get(store::Vendedor::KEYCODIGO) && ven.rec.origem_com == 1)
        vda.rec.comis = ven.rec.taxa_comissao.toDouble();
    if (const Result r = vda.add(); !r) {
        s_.error(QStringLiteral("Erro (%1) ao gravar pedido!").arg(r.code()));
        return false;
    }
    return true;
}

bool OrderImport::items(const Gped &o)
{
    std::vector<Gpedi> rows;
    const QString statement = QStringLiteral("SELECT ") + Gpedi::server().selectList()
                              + QStringLiteral(" FROM orvane.peditens WHERE id_pedido=") + num(o.id_pedido)
                              + QStringLiteral(" ORDER BY ordem; ");
    // A failed read is not an order without items: the import stops.
    if (!readAll(s_, statement, &rows))
        return false;
    const std::optional<int64_t> last = highest(db_, store::VendasI::def(), "id_vendasi");
    if (!last) {
        s_.error(QStringLiteral("Erro ao ler os itens dos pedidos deste computador!"));
        return false;
    }
    int64_t next = *last + 1;
    store::Table<store::VendasI> vdai(db_);
    for (const Gpedi &i : rows) {
        vdai.clear();
        vdai.rec.id_vendasi = int32_t(next++);
        vdai.rec.id_venda = id_;
        copyNamed(Gpedi::def(), &i, store::VendasI::def(), &vdai.rec,
                  {"produ",         "qtd",         "pruni",         "descp",
                   "descv",         "total",       "bc_ipi",        "bc_icmsst",
                   "aliq_icmsst",   "vl_icmsst",   "obs",           "comis",
                   "custo",         "status",      "valor_produto", "valor_acessorios",
                   "preco_com_ipi", "preco_pauta", "pr_pauta_liq",  "vl_flex"});
        store::copyField(Gpedi::def(), &i, Gpedi::def().fieldIndex("ipi"), store::VendasI::def(), &vdai.rec,
                         store::VendasI::def().fieldIndex("vl_ipi"));
        if (const Result r = vdai.add(); !r) {
            s_.error(QStringLiteral("Erro (%1) ao gravar item do pedido!").arg(r.code()));
            return false;
        }
    }
    return true;
}

} // namespace

bool importOrders(RunSession &s, HubContext &c)
{
    s.log(QStringLiteral("Importando Pedidos..."));
    if (!importedTable(s.local())) {
        s.error(QStringLiteral("Erro ao preparar a importação de pedidos!"));
        return false;
    }
    std::vector<Gped> orders;
    const QString statement = QStringLiteral("SELECT ") + Gped::server().selectList()
                              + QStringLiteral(" FROM orvane.pedidos WHERE id_empresa=") + num(c.settings.empresa)
                              + QStringLiteral(" AND situa=") + num(kCentralReleased)
                              + QStringLiteral(" AND coalesce(num_ped_zev,'') NOT LIKE 'ZEV#%' ORDER BY numero;");
    // A failed read is not an empty one: the run stops.
    if (!readAll(s, statement, &orders))
        return false;
    s.setExpected(int64_t(orders.size()), QStringLiteral("pedidos"));
    OrderImport one(s, c);
    for (const Gped &o : orders) {
        if (s.cancelled())
            return false; // between orders: each went whole or not at all
        s.log(QStringLiteral("Importando Pedido # ") + num(o.numero) + QStringLiteral("..."));
        if (one.run(o) == Outcome::Failed)
            return false;
        s.countRows();
    }
    return true;
}

} // namespace zev::hub
