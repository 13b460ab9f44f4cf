// One order on its way to the server, in both flavours: the server
// transaction and the local one, the central number, an order that an
// interrupted run left on the server, and the two commits.
//
// An order is sent exactly once. Before its server transaction begins the
// order gets a mark here (table rex), on its own or in the local commit of
// the order before it, that only its own local commit removes.
// When a run dies between the server's commit and the local one, the next
// run finds the mark, looks the order up on the server by its name
// (num_ped_zev) while it holds the company's numbering row, and adopts the
// central number instead of sending the order again. Orders without a mark
// are never looked up, so an old central order that happens to carry the
// same name (another computer of the seller, a reinstalled one) is never
// taken for this one.
#include "sync/download.h"
#include "sync/server_errors.h"
#include "sync/sql_helpers.h"
#include "sync/upload.h"
#include "sync/upload_rules.h"

#include "store/table_rules.h"

namespace zev::sync::upload {

using namespace zev::store;

bool Uploader::uploadOne(Order &o)
{
    Database &db = s.local();
    const QString startError = QStringLiteral("Erro (%1) ao iniciar transação!");
    bool wasMarked = false;
    const Premark premark = std::exchange(premark_, {});
    if (premark.orderId != 0 && premark.orderId == o.vda.id) {
        wasMarked = premark.wasMarked;
    } else if (const Result r = markOrderInFlight(db, o.vda.id, &wasMarked); !r) {
        if (sig())
            s.notice(startError.arg(r.code()));
        return failRun(startError.arg(r.code()) + u' ' + r.text());
    }
    o.inFlight = wasMarked;
    queue(QStringLiteral("begin;")); // goes with the numbering row's lock
    inTransaction_ = true;
    readSavepoint_ = false;
    Transaction tx(db, std::chrono::seconds(1));
    if (!tx.started()) {
        if (sig())
            s.notice(startError.arg(tx.result().code()));
        failRun(startError.arg(tx.result().code()) + u' ' + tx.result().text());
        return abandon(o, nullptr);
    }
    int32_t last = 0;
    QStringList used;
    bool found = false;
    if (!lockNumbering(o, &last, &used) || (o.inFlight && !findSent(o, &found)))
        return abandon(o, &tx);
    if (!found
        && ((isLocalCustomer(o.vda.clien) && !uploadCustomer(*this, o)) || !beginOrder(o) || !takeNumber(o, last, used)
            || !(sig() ? sendSigOrder(*this, o) : sendOrvaneOrder(*this, o))))
        return abandon(o, &tx);
    return finish(o, tx, found);
}

// The common start after the customer: the price list, the current action
// and, for "orvane", the order's number of the day.
bool Uploader::beginOrder(Order &o)
{
    Table<Pauta> p(s.local());
    p.rec.id_empresa = o.vda.id_empresa;
    p.rec.codigo = o.vda.cod_pauta;
    if (p.get(Pauta::KEYCODIGO))
        o.pauta = p.rec;
    s.action(QStringLiteral("Gravando Pedido # ") + num(o.vda.numer) + QStringLiteral("..."));
    if (!sig())
        o.dayNumber =
            (o.aheadLastOfDay ? *o.aheadLastOfDay
                              : int32_t(queryNumber(QStringLiteral("SELECT MAX(numero_dia) FROM orvane.pedidos WHERE "
                                                                   "id_empresa=")
                                                    + num(o.vda.id_empresa) + QStringLiteral(" AND data=")
                                                    + sqlData(o.vda.data) + u';')))
            + 1;
    return true;
}

// The local write and the two commits. A refused server commit undoes both
// sides; a local commit that fails after the server's leaves the order
// released with its mark, and the next run adopts the server's copy.
bool Uploader::finish(Order &o, Transaction &tx, bool found)
{
    Database &db = s.local();
    Table<Vendas> v(db);
    Result r = v.reget(o.position);
    if (r) {
        const Vendas before = v.rec;
        v.rec.situa = OrderStatus::Transmitted;
        v.rec.num_erp = o.number;
        v.rec.clien = o.vda.clien;
        r = v.putChanged(&before);
    }
    if (r)
        r = clearOrderInFlight(db, o.vda.id);
    if (r)
        markNext();
    if (!r) {
        s.error(errorText(r, QStringLiteral("ao gravar pedido!")));
        failRun(errorText(r, QStringLiteral("ao gravar pedido! ")) + r.text());
        return abandon(o, &tx);
    }
    // The order's log row, queued last, goes with the commit. A server
    // transaction that failed on the way would refuse it, so a "commit;" that
    // answers without error did commit (alone it would answer a failed
    // transaction with a silent rollback).
    const bool committed = queryWithQueued(QStringLiteral("commit;")) == QStringLiteral("1");
    inTransaction_ = false;
    if (!committed) {
        const OdbcError e = s.sql().lastError();
        // The order's rows travel with the commit. A row the server refused
        // leaves the transaction open and failed, refusing what follows;
        // a refused commit ends it. Only a failure costs this question.
        if (!e.isSet())
            fail(QStringLiteral("O servidor não confirmou o pedido."));
        else if (!isConnectionFailure(e) && s.connection().exec(QStringLiteral("SELECT 1;")))
            failServer(e, QStringLiteral("O servidor não confirmou o pedido"));
        else
            failServer(e);
        return abandon(o, &tx);
    }
    if (const Result rc = tx.commit(); !rc) {
        premark_ = {};
        s.error(errorText(rc, QStringLiteral("ao gravar pedido!")));
        return failRun(errorText(rc, QStringLiteral("ao gravar pedido! ")) + rc.text()
                       + QStringLiteral(" O pedido está no servidor com o número ") + num(o.number)
                       + QStringLiteral(" e será marcado como transmitido na próxima comunicação."));
    }
    if (found) {
        ++tally_.ordersFound;
        s.log(QStringLiteral("Pedido # ") + num(o.vda.numer) + QStringLiteral(" já estava no servidor com o número ")
              + num(o.number) + QStringLiteral(": marcado como transmitido..."));
    } else {
        ++tally_.ordersSent;
        s.log(QStringLiteral("Pedido # ") + num(o.vda.numer) + QStringLiteral(" transmitido com o número ")
              + num(o.number) + QStringLiteral("..."));
    }
    for (const QString &read : std::as_const(failedReads_))
        s.log(QStringLiteral("Aviso: no pedido # ") + num(o.vda.numer)
              + QStringLiteral(" uma leitura do servidor falhou e o envio seguiu sem ela: ") + read + u'.');
    return true;
}

// A failed order is undone on both sides. Its mark goes only when the server
// said it rolled back and nothing of an earlier run can be there.
bool Uploader::abandon(Order &o, Transaction *tx)
{
    dropQueued();
    premark_ = {};
    inTransaction_ = false;
    const bool serverClean = s.connection().exec(QStringLiteral("rollback;"));
    if (!serverClean) // nothing more can go on this connection
        stopsRun_ = true;
    if (tx)
        tx->rollback();
    if (serverClean && !o.inFlight)
        clearOrderInFlight(s.local(), o.vda.id).ignore();
    return false;
}

// The next order's mark, written in this order's local transaction, is on
// disk before the next order's server transaction begins, as if that order
// had written it itself. Best effort: without it the next order marks
// itself.
void Uploader::markNext()
{
    premark_ = {};
    Table<Vendas> v(s.local());
    if (nextPosition_ == 0 || !v.reget(nextPosition_) || v.rec.situa != OrderStatus::Released
        || v.rec.id_empresa != c.activeCompany)
        return;
    bool wasMarked = false;
    if (markOrderInFlight(s.local(), v.rec.id, &wasMarked))
        premark_ = {v.rec.id, wasMarked};
}

// An order left out of the run loses the mark the order before it gave it.
void Uploader::forgetPremark(const Order &skipped)
{
    if (premark_.orderId == skipped.vda.id)
        forgetPremark();
    premark_ = {};
}

void Uploader::forgetPremark()
{
    if (premark_.orderId != 0 && !premark_.wasMarked)
        clearOrderInFlight(s.local(), premark_.orderId).ignore();
    premark_ = {};
}

// Locks the company's numbering row for the order's transaction and reads
// the last number given, with the first numbers after it the server holds
// already. While the row is held no other installation sends an order of
// the company, so what the server holds cannot change under us. One round
// trip: the transaction's start, the lock (a statement without rows) and the
// read travel together; the read runs after the lock is taken, and sees
// what was committed before. The order's other reads go with it; should
// one of them fail, the transaction starts again without them and they are
// read on their own later, as reads the upload may go past.
bool Uploader::lockNumbering(Order &o, int32_t *last, QStringList *used)
{
    QString columns, joins;
    if (sig()) {
        if (!isLocalCustomer(o.vda.clien)) { // a new customer's central id comes later
            columns += QStringLiteral(", c.achou, c.cod_vendedor2, c.com_ven, c.com_rec");
            joins += QStringLiteral(" LEFT JOIN LATERAL (SELECT 1 AS achou, cod_vendedor2, com_ven, com_rec FROM "
                                    "sig.corrent A LEFT OUTER JOIN gestao.vendedor B ON (a.cod_vendedor2=b.codigo AND "
                                    "b.id_empresa=1) WHERE id_corrent=")
                     + num(o.vda.clien) + QStringLiteral(" LIMIT 1) c ON true");
        }
        columns += QStringLiteral(", f.saldo_flex");
        joins += QStringLiteral(" LEFT JOIN LATERAL (SELECT saldo_flex FROM gestao.flex WHERE id_empresa=")
                 + num(o.vda.id_empresa) + QStringLiteral(" AND id_vendedor=") + num(o.ven.id_vendedor)
                 + QStringLiteral(" LIMIT 1) f ON true");
    } else {
        columns += QStringLiteral(", d.ultimo");
        joins += QStringLiteral(" LEFT JOIN LATERAL (SELECT MAX(numero_dia) AS ultimo FROM orvane.pedidos WHERE "
                                "id_empresa=")
                 + num(o.vda.id_empresa) + QStringLiteral(" AND data=") + sqlData(o.vda.data)
                 + QStringLiteral(") d ON true");
    }
    std::vector<QStringList> rows;
    OdbcError e;
    if (!readNumbering(withQueued(numberingStatement(columns, joins)), &rows, &e)) {
        if (isConnectionFailure(e) || !s.connection().exec(QStringLiteral("rollback;")))
            return failServer(e);
        rows.clear();
        if (!readNumbering(QStringLiteral("begin;\n") + numberingStatement({}, {}), &rows, &e))
            return failServer(e);
    } else if (!rows.empty()) {
        const QStringList &r = rows.front();
        if (sig()) {
            if (!isLocalCustomer(o.vda.clien))
                o.aheadSecondSeller = r.mid(2, 4);
            o.aheadBalance = numberText(decimalOf(r.value(r.size() - 1)), 2);
        } else {
            o.aheadLastOfDay = int32_t(r.value(2).trimmed().toLongLong());
        }
    }
    if (rows.empty())
        return failRun(QStringLiteral("Empresa %1 sem numeração de pedidos no servidor!").arg(c.activeCompany));
    *last = int32_t(rows.front().value(0).trimmed().toLongLong());
    for (const QStringList &r : rows)
        if (!r.value(1).isEmpty())
            *used << r.value(1);
    if (*last == 0) {
        const QString text =
            QStringLiteral("Falta definir número do pedido para comunicação no cadastro de empresas (ERP)!");
        if (sig())
            s.notice(text);
        return failRun(text);
    }
    return true;
}

// The lock and the numbering read, with `columns` and `joins` of reads that
// go with it.
QString Uploader::numberingStatement(const QString &columns, const QString &joins) const
{
    const QString company = num(c.activeCompany);
    return QStringLiteral("DO $$BEGIN PERFORM 1 FROM gestao.zevcfg WHERE id_empresa=") + company
           + QStringLiteral(" FOR UPDATE; END$$;\nSELECT z.numped_gestao, n.numero") + columns
           + QStringLiteral(" FROM gestao.zevcfg z LEFT JOIN LATERAL (SELECT numero FROM ") + c.flavour()
           + QStringLiteral(".pedidos WHERE id_empresa=") + company
           + (sig() ? QStringLiteral(" AND tipo='P'") : QString())
           + QStringLiteral(" AND numero>z.numped_gestao ORDER BY numero LIMIT ") + num(kNumbersAtATime)
           + QStringLiteral(") n ON true") + joins + QStringLiteral(" WHERE z.id_empresa=") + company
           + QStringLiteral(" ORDER BY n.numero;");
}

bool Uploader::readNumbering(const QString &text, std::vector<QStringList> *rows, OdbcError *e)
{
    return eachRow(
        s.connection(), text,
        [&](const QStringList &row) {
            rows->push_back(row);
            return true;
        },
        e);
}

// An order whose upload began in an interrupted run may have reached the
// server: the server's copy is looked for by the order's name.
bool Uploader::findSent(Order &o, bool *found)
{
    const QString statement =
        QStringLiteral("SELECT numero, clien FROM ") + c.flavour() + QStringLiteral(".pedidos WHERE id_empresa=")
        + num(o.vda.id_empresa) + QStringLiteral(" AND cod_vendedor=") + num(o.vda.cod_vendedor)
        + QStringLiteral(" AND num_ped_zev=") + sqlTexto(o.identity)
        + (sig() ? QStringLiteral(" AND tipo='P'") : QString()) + QStringLiteral(" ORDER BY id_pedido DESC LIMIT 1;");
    const QString number = query(statement);
    if (queryFailed())
        return failServer(s.sql().lastError());
    *found = !row_.isEmpty();
    o.inFlight = *found; // nothing of an earlier run is on the server otherwise
    if (!*found)
        return true;
    o.number = int32_t(number.trimmed().toLongLong());
    const int32_t clien = int32_t(row_.value(1).trimmed().toLongLong());
    if (isLocalCustomer(o.vda.clien) && clien > 0 && !isLocalCustomer(clien))
        return renumberCustomer(*this, o, clien);
    return true;
}

// The central number: the one after the last given, past the numbers the
// back office has used since (`used`: the first of them, read with the lock).
bool Uploader::takeNumber(Order &o, int32_t last, QStringList used)
{
    int32_t candidate = last + 1;
    for (;;) {
        bool gap = false;
        candidate = skipUsedNumbers(candidate, used, &gap);
        if (gap || used.size() < kNumbersAtATime)
            break;
        // A long run of numbers taken: the next ones.
        const QString statement = QStringLiteral("SELECT numero FROM ") + c.flavour()
                                  + QStringLiteral(".pedidos WHERE id_empresa=") + num(c.activeCompany)
                                  + (sig() ? QStringLiteral(" AND tipo='P'") : QString())
                                  + QStringLiteral(" AND numero>=") + num(candidate)
                                  + QStringLiteral(" ORDER BY numero LIMIT ") + num(kNumbersAtATime) + u';';
        used.clear();
        OdbcError e;
        if (!eachRow(
                s.connection(), statement,
                [&](const QStringList &row) {
                    used << row.value(0);
                    return true;
                },
                &e))
            return failServer(e);
    }
    // The new last number goes with the order's header, whose insert fails
    // the order when either statement fails.
    o.number = candidate;
    return queue(QStringLiteral("UPDATE gestao.zevcfg SET numped_gestao=") + num(candidate)
                 + QStringLiteral(" WHERE id_empresa=") + num(c.activeCompany) + u';');
}

} // namespace zev::sync::upload
