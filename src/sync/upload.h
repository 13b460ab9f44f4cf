#pragma once

#include "common/decimal.h"
#include "store/handle.h"
#include "store/tables.h"
#include "sync/run_context.h"
#include "sync/run_session.h"
#include "sync/sql_helpers.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Steps 7 and 8 of the communication run: the released orders of the active
// company go to the central database one by one, each in a server
// transaction and a local one, with the customers registered here that they
// name. The two back offices ("sig", "orvane") differ in their statements;
// what they share lives here.
namespace zev::sync::upload {

// A decimal field as the statements write it: with its own places.
template <int D, int P>
QString dec(const Dec<D, P> &v)
{
    return numberText(v.value(), P);
}
// A decimal that the server sent as text ("" and NULL give 0).
Decimal decimalOf(const QString &text);

// One order on its way: the rows it is sent with and what the server gave it.
struct Order {
    store::Vendas vda;    // the order as it will be written (VDA:CLIEN may change)
    store::Vendas stored; // as it was read
    int64_t position = 0;
    store::Clientes cli;
    store::Municip mun;
    store::Empresa emp;
    store::ZevTipoPed tipo; // "sig"
    store::FormaPag forpag; // "sig"
    store::Vendedor ven;    // the order's seller
    store::Pauta pauta;     // the order's price list
    QString identity;       // num_ped_zev
    bool inFlight = false;  // an earlier run may have committed it on the server
    int32_t number = 0;     // central order number
    int32_t dayNumber = 0;  // "orvane": numero_dia
    // Reads that went with the numbering lock (empty when they did not):
    // the customer's second seller ("sig": a found mark, then its columns),
    // the seller's flex balance ("sig") and the day's last order number
    // ("orvane").
    QStringList aheadSecondSeller;
    std::optional<QString> aheadBalance;
    std::optional<int32_t> aheadLastOfDay;
    bool usesCommissionGroups = false;
    // "sig": the order's TES and the second seller of the customer.
    int32_t tesId = 0;
    QString tesCode;
    bool tesExclusiveSt = false;
    int32_t tesCompany = 0;
    int32_t secondSeller = 0;
    QString secondSellerRate = QStringLiteral("0.00");
    QString secondSellerKind;
};

// How the step went, for the log and the closing row.
struct Tally {
    int ordersSent = 0;
    int ordersFound = 0; // already on the server from an interrupted run
    int customersSent = 0;
    QStringList stayed; // "# 12: Cliente inválido!"
};

class Uploader {
public:
    Uploader(RunSession &session, const RunContext &context);

    // The order loop; false when an order failed and the run must stop.
    bool run();
    const Tally &tally() const { return tally_; }

    // --- for the flavours and the customer upload
    RunSession &s;
    const RunContext &c;
    bool sig() const { return c.sig(); }
    // The id the order's header took, as the statements queued after it
    // name it.
    QString headerId() const
    {
        return QStringLiteral("currval('") + c.flavour() + QStringLiteral(".pedidos_id_pedido_seq')");
    }
    int32_t headCompany() const { return c.headCompany(); }
    // ExecutaSQL: the first column of the first row, "" for none or a failure.
    // It runs at once: queued statements stay queued (what it reads does not
    // depend on them), and its failure may be one the upload goes past (the
    // order's server transaction goes on).
    QString query(const QString &statement);
    // The same, with the statements queued before it in the same round trip:
    // a failure of any of them is the query's failure, and fails the order.
    QString queryWithQueued(const QString &statement);
    // The statements queued, then `statement`, as one text; the queue is
    // emptied.
    QString withQueued(const QString &statement);
    // The same read as a whole number ("" gives 0) or as a decimal with
    // `places` places.
    int64_t queryNumber(const QString &statement);
    QString queryDecimal(const QString &statement, int places);
    // A read of the back office's reference tables (ST, TES, products),
    // which nothing changes during a run: asked once per run, then answered
    // from memory. Failures are not kept.
    QString reference(const QString &statement);
    int64_t referenceNumber(const QString &statement);
    // The row of the last query or reference (empty when there was none).
    const QStringList &row() const { return row_; }
    // Whether the last query failed (its box was shown).
    bool queryFailed() const { return failed_; }
    // Sends a statement without rows, in one round trip with the statements
    // queued before it; a failure shows the driver's message with them.
    bool send(const QString &statement);
    // A statement without rows that waits to go to the server together with
    // the ones queued after it (an order's items): one round trip for many.
    // Queued statements go before anything else the upload sends; a query
    // that must see them calls sendQueued() first or carries them
    // (queryWithQueued). False when a batch that went on its own (it was
    // full) failed.
    bool queue(const QString &statement);
    bool sendQueued();
    // Forgets what is queued (the order is abandoned).
    void dropQueued();
    // Marks the order failed, with the reason the log gives; returns false.
    // The order stays released and the loop goes on with the next one.
    bool fail(const QString &reason);
    // The same for a statement the server refused: the reason in
    // Portuguese (`what` before it), never the statement. A lost connection
    // or a server down stops the run.
    bool failServer(const OdbcError &e, const QString &what = {});
    // A failure no later order can get past (the local store, the company's
    // numbering on the server): the run stops.
    bool failRun(const QString &reason);
    // Local rows the items read, kept for the run (the upload changes
    // neither table): the product (false when there is none) and the price
    // list's row of a product (cleared when there is none).
    bool product(int32_t company, int32_t id, store::Produto *out);
    store::PauxPro priceListProduct(int32_t priceList, int32_t product);
    // The customer id changes of this run: (local id, central id).
    QHash<int32_t, int32_t> idChanges;
    Tally &tally() { return tally_; }

private:
    QString ask(const QString &statement, const QString &ahead);
    void append(const QString &statement);
    bool prepare(Order &o);
    bool uploadOne(Order &o);
    static constexpr int kNumbersAtATime = 100; // numbers the server holds, read at a time
    bool lockNumbering(Order &o, int32_t *last, QStringList *used);
    QString numberingStatement(const QString &columns, const QString &joins) const;
    bool readNumbering(const QString &text, std::vector<QStringList> *rows, OdbcError *e);
    bool findSent(Order &o, bool *found);
    bool beginOrder(Order &o);
    bool takeNumber(Order &o, int32_t last, QStringList used);
    bool finish(Order &o, store::Transaction &tx, bool found);
    bool abandon(Order &o, store::Transaction *tx);
    void markNext();
    void forgetPremark(const Order &skipped);
    void forgetPremark(); // whichever order holds it
    void stay(const Order &o, const QString &reason);
    void report(bool completed, const std::vector<int64_t> &left);

    Tally tally_;
    QString failure_;
    bool stopsRun_ = false;   // the failure in hand stops the run
    QStringList failedReads_; // of the order in hand, which may go past them
    QString queued_;
    int queuedCount_ = 0;
    // The mark of the order after the one in hand goes into the local
    // commit of this one (one commit per order instead of two).
    struct Premark {
        int32_t orderId = 0;
        bool wasMarked = false; // an interrupted run had marked it
    };
    Premark premark_;
    int64_t nextPosition_ = 0;   // of the order after the one in hand; 0: none
    bool inTransaction_ = false; // the order's server transaction is open
    bool readSavepoint_ = false; // with a savepoint of query() in it
    QStringList row_;
    bool failed_ = false;
    struct Answer {
        QString value;
        QStringList row;
    };
    QHash<QString, Answer> references_;
    QHash<quint64, std::optional<store::Produto>> products_;
    QHash<quint64, store::PauxPro> priceListProducts_;
};

// The flavours: header, items and closing statements of an order whose
// central number is known.
bool sendSigOrder(Uploader &u, Order &o);
bool sendOrvaneOrder(Uploader &u, Order &o);

// Part of both: the items in the order the upload sends them, and what each
// needs from the local tables.
struct Item {
    store::VendasI vdai;
    store::Produto pro;
    int count = 0; // the item's order number, from 1
    std::vector<store::PedAcessorio> accessories;
};
// Inserts the order's header (`insert` without its ";"), with the
// statements queued before it, and reads back its central id, the column
// `idColumn`.
bool insertHeader(Uploader &u, const QString &insert);
// Calls `send` for each item of the order, then sends what the items
// queued; false stops (the order fails).
bool eachItem(Uploader &u, Order &o, const std::function<bool(Item &)> &send);
// The commission value of an item (the order's price list is in `o`).
QString commission(Uploader &u, Order &o, const Item &item);
// The values both back offices take in this order after the unit price:
// discounts, purchase order and its item, IPI, total, commission and note.
QStringList commonItemValues(const store::VendasI &d, const QString &commission);
// The accessories of an item, queued for `<schema>.pedacessorio` under the
// central item id, right after the item's own insert.
bool queueAccessories(Uploader &u, const Item &item, const QString &schema, const QString &itemSequence);

// The customer upload: the customer registered here that the order names goes to the
// server first (or is found there by document), and takes the central id.
bool uploadCustomer(Uploader &u, Order &o);
// The customer registered here takes the central id: renumbered, or
// replaced by the customer that has that id already; the orders that name
// it follow. The order in hand takes the central id as well.
bool renumberCustomer(Uploader &u, Order &o, int32_t centralId);

} // namespace zev::sync::upload
