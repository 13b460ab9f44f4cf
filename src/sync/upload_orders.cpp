// Steps 7 and 8 of the communication run: the order loop, what both
// flavours do around an order (the two transactions, the central number,
// an order found on the server already) and the account of the step.
#include "sync/communication_run.h"
#include "sync/download.h"
#include "sync/server_errors.h"
#include "sync/sql_helpers.h"
#include "sync/upload.h"
#include "sync/upload_checks.h"
#include "sync/upload_rules.h"

#include "store/table_rules.h"

namespace zev::sync {

using namespace zev::store;

namespace upload {

Uploader::Uploader(RunSession &session, const RunContext &context) : s(session), c(context) {}

QString Uploader::queryWithQueued(const QString &statement)
{
    return ask(withQueued(statement), {});
}

QString Uploader::withQueued(const QString &statement)
{
    if (queued_.isEmpty())
        return statement;
    queuedCount_ = 0;
    return std::exchange(queued_, QString()) + u'\n' + statement;
}

// On the upload's connection a failed statement fails the server
// transaction: a read the upload may go past runs under a savepoint of its
// own, taken back when the read fails.
QString Uploader::query(const QString &statement)
{
    const bool guarded = inTransaction_ && !s.current().statementRollback;
    QString value;
    if (!guarded) {
        value = ask(statement, {});
    } else {
        const QString ahead = (readSavepoint_ ? QStringLiteral("RELEASE SAVEPOINT zev_leitura;\n") : QString())
                              + QStringLiteral("SAVEPOINT zev_leitura;\n");
        readSavepoint_ = true;
        value = ask(statement, ahead);
        if (failed_)
            s.connection().exec(QStringLiteral("ROLLBACK TO SAVEPOINT zev_leitura;"));
    }
    if (failed_)
        failedReads_ << serverErrorText(s.sql().lastError());
    return value;
}

QString Uploader::ask(const QString &statement, const QString &ahead)
{
    const QString value = s.sql().executaSql(statement, ahead);
    row_ = s.sql().row();
    failed_ = s.sql().lastError().isSet();
    return value;
}

namespace {

// Enough for the products of a long run; a bigger catalogue is read again.
constexpr qsizetype kKeptRows = 20000;

quint64 pair(int32_t a, int32_t b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

} // namespace

bool Uploader::product(int32_t company, int32_t id, Produto *out)
{
    const quint64 key = pair(company, id);
    auto known = products_.constFind(key);
    if (known == products_.cend()) {
        if (products_.size() >= kKeptRows)
            products_.clear();
        Table<Produto> t(s.local());
        t.clear();
        t.rec.id_empresa = company;
        t.rec.id = id;
        known = products_.insert(key, t.get(Produto::KEYID) ? std::optional<Produto>(t.rec) : std::nullopt);
    }
    if (!known->has_value())
        return false;
    *out = **known;
    return true;
}

PauxPro Uploader::priceListProduct(int32_t priceList, int32_t product)
{
    const quint64 key = pair(priceList, product);
    auto known = priceListProducts_.constFind(key);
    if (known == priceListProducts_.cend()) {
        if (priceListProducts_.size() >= kKeptRows)
            priceListProducts_.clear();
        Table<PauxPro> t(s.local());
        t.rec.id_pauta = priceList;
        t.rec.id_prod = product;
        if (!t.get(PauxPro::KEYPRODUTO))
            t.clear();
        known = priceListProducts_.insert(key, t.rec);
    }
    return *known;
}

int64_t Uploader::queryNumber(const QString &statement)
{
    return query(statement).trimmed().toLongLong();
}

QString Uploader::reference(const QString &statement)
{
    if (const auto known = references_.constFind(statement); known != references_.cend()) {
        row_ = known->row;
        failed_ = false;
        return known->value;
    }
    const QString value = query(statement);
    if (!failed_)
        references_.insert(statement, {value, row_});
    return value;
}

int64_t Uploader::referenceNumber(const QString &statement)
{
    return reference(statement).trimmed().toLongLong();
}

QString Uploader::queryDecimal(const QString &statement, int places)
{
    const auto v = Decimal::fromString(query(statement).trimmed().toStdString());
    return numberText(v ? *v : Decimal(), places);
}

bool Uploader::send(const QString &statement)
{
    append(statement);
    return sendQueued();
}

void Uploader::append(const QString &statement)
{
    if (!queued_.isEmpty())
        queued_ += u'\n';
    queued_ += statement;
    ++queuedCount_;
}

bool Uploader::queue(const QString &statement)
{
    // A batch of a few dozen statements keeps a failure's message readable.
    constexpr int kBatch = 50;
    append(statement);
    return queuedCount_ < kBatch || sendQueued();
}

void Uploader::dropQueued()
{
    queued_.clear();
    queuedCount_ = 0;
}

bool Uploader::sendQueued()
{
    if (queued_.isEmpty())
        return true;
    const QString batch = std::exchange(queued_, QString());
    queuedCount_ = 0;
    OdbcError e;
    return s.send(batch, &e) || failServer(e);
}

bool Uploader::fail(const QString &reason)
{
    if (failure_.isEmpty())
        failure_ = QString(reason).replace(u'|', u' ');
    return false;
}

bool Uploader::failServer(const OdbcError &e, const QString &what)
{
    if (failure_.isEmpty() && isConnectionFailure(e))
        stopsRun_ = true;
    const QString text = serverErrorText(e);
    return fail(what.isEmpty() ? text : what + QStringLiteral(": ") + text);
}

bool Uploader::failRun(const QString &reason)
{
    if (failure_.isEmpty())
        stopsRun_ = true;
    return fail(reason);
}

void Uploader::stay(const Order &o, const QString &reason)
{
    const QString text = QStringLiteral("# ") + num(o.vda.numer) + QStringLiteral(": ") + reason;
    tally_.stayed << text;
    s.log(QStringLiteral("Pedido ") + text + QStringLiteral(" Permanece liberado..."));
}

// Steps 5 to 8 of the loop: the rows the order is sent with. False when the
// order stays released (its box shown).
bool Uploader::prepare(Order &o)
{
    Table<Vendas> v(s.local());
    if (!v.reget(o.position) || v.rec.situa != OrderStatus::Released || v.rec.id_empresa != c.activeCompany)
        return false; // changed since the list was read
    o.vda = o.stored = v.rec;
    s.log(QStringLiteral("Transferindo Pedido # ") + num(o.vda.numer) + QStringLiteral("..."));
    if (const QString problem = storedOrderProblem(s.local(), o.vda.id); !problem.isEmpty()) {
        stay(o, problem);
        return false;
    }
    Table<Empresa> emp(s.local());
    emp.rec.id_empresa = o.vda.id_empresa;
    if (emp.get(Empresa::KEYID))
        o.emp = emp.rec;
    o.vda.clien = idChanges.value(o.vda.clien, o.vda.clien);
    Table<Clientes> cli(s.local());
    cli.rec.id = o.vda.clien;
    if (!cli.get(Clientes::KEYID)) {
        s.notice(QStringLiteral("Cliente inválido!|Pedido # ") + num(o.vda.numer));
        stay(o, QStringLiteral("Cliente inválido!"));
        return false;
    }
    o.cli = cli.rec;
    Table<Municip> mun(s.local());
    mun.rec.id = o.cli.id_municipio;
    if (!mun.get(Municip::KEYID)) {
        s.notice(QStringLiteral("Município inválido!|Cliente # ") + num(o.cli.id));
        stay(o, QStringLiteral("Município inválido! Cliente # ") + num(o.cli.id));
        return false;
    }
    o.mun = mun.rec;
    if (sig()) {
        Table<ZevTipoPed> tipo(s.local());
        tipo.rec.id = o.vda.tipov;
        if (tipo.get(ZevTipoPed::KEYID))
            o.tipo = tipo.rec;
        Table<FormaPag> fp(s.local());
        fp.rec.id_empresa = o.vda.id_empresa;
        fp.rec.codigo = o.vda.cod_formapag;
        if (fp.get(FormaPag::KEYCODIGO))
            o.forpag = fp.rec;
    }
    Table<Vendedor> ven(s.local());
    ven.rec.codigo = o.vda.cod_vendedor;
    ven.rec.id_empresa = c.cfg.id_empresa;
    if (ven.get(Vendedor::KEYCODIGO))
        o.ven = ven.rec;
    o.identity = orderIdentity(o.vda.cod_vendedor, c.cfg.ponto_instalacao.value(), o.vda.numer);
    return true;
}

bool Uploader::run()
{
    Table<Vendedor> seller(s.local());
    seller.rec.codigo = c.cfg.cod_vendedor;
    seller.rec.id_empresa = c.cfg.id_empresa;
    if (!seller.get(Vendedor::KEYCODIGO)) {
        const QString text = QStringLiteral("Representante Inválido (") + num(c.cfg.id_empresa) + u'/'
                             + num(c.cfg.cod_vendedor) + QStringLiteral(")!|Pedidos não serão transmitidos.");
        s.notice(text);
        s.log(QString(text).replace(u'|', u' '));
        return true;
    }
    idChanges.clear();
    references_.clear();
    products_.clear();
    priceListProducts_.clear();
    tally_ = Tally();
    // The released orders of the active company, in the order of VDA:KEYSITUA.
    Table<Vendas> orders(s.local());
    std::vector<int64_t> released;
    if (const Result r =
            orders.positions({QStringLiteral("situa = ? AND id_empresa = ?"),
                              {SqlValue::integer(OrderStatus::Released), SqlValue::integer(c.activeCompany)}},
                             &released);
        !r) {
        s.error(errorText(r, QStringLiteral("ao ler pedidos!|")) + r.text());
        return false;
    }
    // Each order reads a few single rows (the driver's cursors would cost two
    // more round trips for each) and writes in batches.
    if (!released.empty() && !reconnectRun(s, ConnectionUse::Upload)) {
        report(false, released);
        return false;
    }
    premark_ = {};
    // The statements' own boxes would show the server's words and the
    // statement; the log says once, in Portuguese, why an order stayed.
    s.setStatementBoxes(false);
    s.nameStep(QStringLiteral("Transferindo Pedidos..."));
    s.setExpected(int64_t(released.size()), QStringLiteral("pedidos"));
    for (size_t i = 0; i < released.size(); ++i, s.countRows()) {
        if (s.cancelled()) { // between two orders: each went whole or stays released
            forgetPremark();
            s.setStatementBoxes(true);
            report(false, std::vector<int64_t>(released.begin() + int64_t(i), released.end()));
            return false;
        }
        Order o;
        o.position = released[i];
        nextPosition_ = i + 1 < released.size() ? released[i + 1] : 0;
        failure_.clear();
        stopsRun_ = false;
        failedReads_.clear();
        if (!prepare(o)) {
            forgetPremark(o);
            continue;
        }
        if (uploadOne(o))
            continue;
        if (!stopsRun_) { // the order's own fault: the others go on
            stay(o, failure_);
            continue;
        }
        s.setStatementBoxes(true);
        s.log(QStringLiteral("Pedido # ") + num(o.vda.numer) + QStringLiteral(" não transmitido: ") + failure_);
        report(false, std::vector<int64_t>(released.begin() + int64_t(i), released.end()));
        return false;
    }
    s.setStatementBoxes(true);
    report(true, {});
    return true;
}

// What the step did, in the progress log: how many orders and customers
// went, and which orders stayed released and why.
void Uploader::report(bool completed, const std::vector<int64_t> &left)
{
    s.log(QStringLiteral("Enviados %1 Pedido(s) e %2 Cliente(s)...").arg(tally_.ordersSent).arg(tally_.customersSent));
    if (tally_.ordersFound > 0)
        s.log(QStringLiteral("%1 Pedido(s) de comunicação interrompida já estavam no servidor e foram marcados como "
                             "transmitidos...")
                  .arg(tally_.ordersFound));
    QStringList stayed = tally_.stayed;
    if (!completed) {
        Table<Vendas> v(s.local());
        QStringList numbers;
        for (int64_t pos : left)
            if (v.reget(pos) && v.rec.situa == OrderStatus::Released)
                numbers << QStringLiteral("# ") + num(v.rec.numer);
        if (!numbers.isEmpty())
            stayed << numbers.join(QStringLiteral(", ")) + QStringLiteral(": comunicação interrompida");
    }
    if (!stayed.isEmpty())
        s.log(QStringLiteral("Pedidos que permanecem liberados: ") + stayed.join(QStringLiteral("; ")) + u'.');
}

} // namespace upload

bool uploadOrders(RunSession &s, const RunContext &c, Handover &h)
{
    upload::Uploader u(s, c);
    const bool completed = u.run();
    h.ordersSent += u.tally().ordersSent;
    h.customersSent += u.tally().customersSent;
    return completed && reconnectRun(s, ConnectionUse::Downloads);
}

} // namespace zev::sync
