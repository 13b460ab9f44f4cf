/*
 * Builds two landscape reports over the ctr titles and streams them to a ReportSink.
 * receivablesListing goes customer by customer: it adds a customer header before that customer's
 * first title with an open balance, one row per such title, a per-customer subtotal and a grand
 * total, and it computes commissions only when they are selected. commissionListing lists the
 * titles received in the period whose balance is settled, optionally only for one seller's
 * customers, with each title's commission to three places and final totals. In both reports,
 * out.begin must succeed before any band is added.
 */
#include "reports/listings/receivables_listing.h"

namespace zev::reports::listings {

// Prefers the financial number and falls back to the main phone when the first is blank after
// trimming. The area code is padded to four characters but not cut, and the whole text is cut to
// 30. Example: "11", blank, "1234-5678" gives "(11  ) 1234-5678".
QString financialPhone(const QString &ddd, const QString &financial, const QString &phone)
{
    QString number = financial.trimmed();
    if (number.isEmpty())
        number = phone.trimmed();
    return (QStringLiteral("(") + ddd.leftJustified(4, u' ') + QStringLiteral(") ") + number).left(30);
}

// Divides base × rate by 100, then rounds once. Example: base 123.45 at rate 2.25 gives 2.777625,
// which is 2.78 with two places and 2.778 with three.
Decimal commissionOf(const Decimal &base, const Decimal &rate, int places)
{
    return (base * rate / Decimal(100)).rounded(places);
}

namespace {

// Money picture for the value, balance and received columns and the total bands of both reports
// here.
const QString kMoney = QStringLiteral("@n12.`2");
// Threshold that both reports compare title balances against, in opposite directions.
const Decimal kCent = Decimal::scaled(1, 2);

// Built once and reused on every call. The commission column's heading is the placeholder
// COMISSAO_CAB, which receivablesLayout replaces.
const Columns &titleColumns()
{
    static const Columns c(
        {{QStringLiteral("Número"), QStringLiteral("CTR:NUMER"), {}, 16},
         {QStringLiteral("Docto"), QStringLiteral("CTR:DOCTO"), QStringLiteral("@s10"), 20},
         {QStringLiteral("Emissão"), QStringLiteral("CTR:EMISS"), QStringLiteral("@d06b"), 18},
         {QStringLiteral("Vencto"), QStringLiteral("CTR:VECTO"), QStringLiteral("@d06b"), 18},
         {QStringLiteral("Valor"), QStringLiteral("CTR:VALOR"), kMoney, 24, true},
         {QStringLiteral("Juros"), QStringLiteral("CTR:JUROS"), QStringLiteral("@n10.`2"), 20, true},
         {QStringLiteral("Saldo"), QStringLiteral("CTR:SALDO"), kMoney, 24, true},
         {QStringLiteral("Recebido"), QStringLiteral("CTR:RECBT"), kMoney, 24, true},
         {QStringLiteral("COMISSAO_CAB"), QStringLiteral("VLR_COMISS"), QStringLiteral("@n9.`2b"), 20, true},
         {QStringLiteral("Des Cobrança"), QStringLiteral("CTR:DESP_COBRANCA"), QStringLiteral("@n10.`2"), 22, true},
         {QStringLiteral("Dias"), QStringLiteral("DIAS"), QStringLiteral("@n-5"), 14, true}});
    return c;
}

// Heads, customer line, title row and two total bands. Each total band puts its caption in the
// number column and places the saldo and commission sums under their own columns.
Layout receivablesLayout(const Frame &f, bool commission)
{
    Layout l = framedLayout(f);
    const Columns &c = titleColumns();
    // Copied so the placeholder can be edited; only the first row of the heads band is searched.
    Band heads = c.heads(QStringLiteral("cab"));
    // "Comissão" heads its column only when the commission is printed.
    for (Cell &cell : heads.rows[0].cells)
        if (cell.text == QStringLiteral("COMISSAO_CAB"))
            cell.text = commission ? QStringLiteral("Comissão") : QString();
    l.bands.push_back(heads);
    l.bands.push_back(
        Band(QStringLiteral("cliente"),
             {Row({label(0, 14, QStringLiteral("Cliente:")).bold(),
                   value(14, 16, QStringLiteral("CLI:ID"), QStringLiteral("@n06")).bold(),
                   value(30, 92, QStringLiteral("CLI:RAZAO")).bold(),
                   label(122, 30, QStringLiteral("Contato Financeiro:")), value(152, 45, QStringLiteral("CLI:CON_F")),
                   label(197, 10, QStringLiteral("Fone:")), value(207, 60, QStringLiteral("FIN_FONE"))})
                  .spaced(3)})
            .withNext()
            .headedBy(QStringLiteral("cab")));
    l.bands.push_back(Band(QStringLiteral("titulo"), {c.row()}).headedBy(QStringLiteral("cab")));
    // Both total bands are built from one template and differ only in band name and caption.
    for (const auto &[band, caption] : {std::pair{QStringLiteral("total_cliente"), QStringLiteral("Total do Cliente:")},
                                        std::pair{QStringLiteral("total_geral"), QStringLiteral("Total Geral:")}})
        l.bands.push_back(Band(band, {Row({c.labelAt(QStringLiteral("CTR:NUMER"), caption),
                                           c.under(QStringLiteral("CTR:SALDO"), QStringLiteral("TOTAL_SALDO"), kMoney),
                                           c.under(QStringLiteral("VLR_COMISS"), QStringLiteral("TOTAL_COMISSAO"),
                                                   QStringLiteral("@n15.`2B"))})
                                          .ruledAbove()})
                              .headedBy(QStringLiteral("cab")));
    // Only the grand total's row, the last band pushed, gets the extra spacing.
    l.bands.back().rows[0].spaced(2);
    return l;
}

} // namespace

Outcome receivablesListing(const ListingContext &ctx, const ReceivablesListingSelection &sel, ReportSink &out)
{
    const ReadSnapshot snapshot(ctx.db);
    const Frame f =
        Frame::forPeriod(QStringLiteral("Relatório de Contas a Receber"), sel.from, sel.to, Orientation::Landscape);
    if (!out.begin(receivablesLayout(f, sel.commission), f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    // The progress counts against the titles due in the period (the key alone).
    const int64_t total = countOf(
        ctx, QStringLiteral("SELECT count(*) FROM ctr WHERE ifnull(vecto, '') >= ?1 AND ifnull(vecto, '') <= ?2"),
        {store::SqlValue::text(isoDay(sel.from)), store::SqlValue::text(isoDay(sel.to))});
    // Customer by customer in name order, each one's titles of the period
    // through its key: nothing is sorted.
    store::Stmt customers = ctx.db.prepare(QStringLiteral(
        "SELECT id, razao, con_f, ddd, f_fone, telef FROM clientes WHERE ?1 = 0 OR id = ?1 ORDER BY _ci_razao"));
    // Prepared once and rebound for each customer. A missing due date compares as empty text in
    // both the filter and the ordering.
    store::Stmt titles = ctx.db.prepare(
        QStringLiteral("SELECT numer, docto, emiss, vecto, valor, juros, saldo, recbt, bcomis, comis, desp_cobranca"
                       " FROM ctr WHERE deved = ?1 AND ifnull(vecto, '') >= ?2 AND ifnull(vecto, '') <= ?3"
                       " AND id_empresa = ?4 ORDER BY ifnull(vecto, ''), rowid"));
    if (!customers.valid() || !titles.valid())
        return Outcome::Failed;
    // A customer of 0 selects every customer.
    customers.bind(1, int64_t(sel.customer));
    // The period bounds are turned into day text once, for all customers.
    const QByteArray from = isoDay(sel.from), to = isoDay(sel.to);
    ProgressCount progress(ctx, total);
    Decimal custSaldo, custCommission, grandSaldo, grandCommission;
    const auto totals = [&](const QString &band, const Decimal &saldo, const Decimal &commission) {
        out.add(band, {{QStringLiteral("TOTAL_SALDO"), number(saldo)},
                       {QStringLiteral("TOTAL_COMISSAO"), number(commission)}});
    };
    Values v;
    while (customers.row()) {
        titles.bind(1, customers.int64(0));
        titles.bind(2, from);
        titles.bind(3, to);
        titles.bind(4, int64_t(ctx.company));
        bool printed = false;
        // Subtotals restart for each customer, while the grand totals run across all of them.
        custSaldo = custCommission = Decimal();
        while (titles.row()) {
            // Every title read counts as a progress step, including titles then skipped for a
            // small balance.
            if (!progress.step())
                return Outcome::Cancelled;
            const Decimal saldo = decimalAt(titles, 6);
            if (saldo < kCent)
                continue;
            // The customer line is added just before its first open title, so a customer without
            // one prints neither a header nor a subtotal.
            if (!printed) {
                printed = true;
                out.add(QStringLiteral("cliente"),
                        {{QStringLiteral("CLI:ID"), number(customers.int64(0))},
                         {QStringLiteral("CLI:RAZAO"), customers.text(1)},
                         {QStringLiteral("CLI:CON_F"), customers.text(2)},
                         {QStringLiteral("FIN_FONE"),
                          financialPhone(customers.text(3), customers.text(4), customers.text(5))}});
            }
            v.insert(QStringLiteral("CTR:NUMER"), titles.text(0));
            v.insert(QStringLiteral("CTR:DOCTO"), titles.text(1));
            v.insert(QStringLiteral("CTR:EMISS"), Value::date(dayAt(titles, 2)));
            const int32_t due = dayAt(titles, 3);
            v.insert(QStringLiteral("CTR:VECTO"), Value::date(due));
            v.insert(QStringLiteral("CTR:VALOR"), number(decimalAt(titles, 4)));
            v.insert(QStringLiteral("CTR:JUROS"), number(decimalAt(titles, 5)));
            v.insert(QStringLiteral("CTR:SALDO"), number(saldo));
            v.insert(QStringLiteral("CTR:RECBT"), number(decimalAt(titles, 7)));
            v.insert(QStringLiteral("CTR:DESP_COBRANCA"), number(decimalAt(titles, 10)));
            // Difference of day numbers: a title due five days ago shows 5, and one due in five
            // days shows -5.
            v.insert(QStringLiteral("DIAS"), number(int64_t(ctx.today - due)));
            // Stays zero when commission is off, so VLR_COMISS is still set and no earlier title's
            // value lingers in the reused v.
            Decimal commission;
            if (sel.commission) {
                commission = commissionOf(decimalAt(titles, 8), decimalAt(titles, 9), 2);
                addRounded(custCommission, commission);
                addRounded(grandCommission, commission);
            }
            v.insert(QStringLiteral("VLR_COMISS"), number(commission));
            addRounded(custSaldo, saldo);
            addRounded(grandSaldo, saldo);
            out.add(QStringLiteral("titulo"), v);
        }
        // The outcome is read before reset, which readies the statement for the next customer's
        // binds.
        const bool ok = titles.result().ok();
        titles.reset();
        if (!ok)
            return Outcome::Failed;
        if (printed)
            totals(QStringLiteral("total_cliente"), custSaldo, custCommission);
    }
    if (!customers.result().ok())
        return Outcome::Failed;
    // The grand total is added even when no title was printed.
    totals(QStringLiteral("total_geral"), grandSaldo, grandCommission);
    return Outcome::Done;
}

// Lists the titles received in the period whose balance is at most kCent, with their base, rate
// and three-place commission, followed by totals of base, commission and value.
Outcome commissionListing(const ListingContext &ctx, const CommissionListingSelection &sel, ReportSink &out)
{
    const ReadSnapshot snapshot(ctx.db);
    Frame f = Frame::forPeriod(QStringLiteral("Relatório de Comissão"), sel.from, sel.to, Orientation::Landscape);
    // With a seller, the subtitle reads "Vendedor: " then the code and the trimmed name; the name
    // stays empty when no seller with that code exists for this company.
    if (sel.seller) {
        store::Stmt who =
            ctx.db.prepare(QStringLiteral("SELECT nome FROM vendedor WHERE codigo = ?1 AND id_empresa = ?2"));
        who.bind(1, int64_t(sel.seller));
        who.bind(2, int64_t(ctx.company));
        f.subtitle =
            QStringLiteral("Vendedor: %1 %2").arg(sel.seller).arg(who.row() ? who.text(0).trimmed() : QString());
    }
    Layout l = framedLayout(f);
    const Columns c({{QStringLiteral("Número"), QStringLiteral("CTR:NUMER"), {}, 16},
                     {QStringLiteral("Docto"), QStringLiteral("CTR:DOCTO"), QStringLiteral("@s10"), 20},
                     {QStringLiteral("Pagto"), QStringLiteral("CTR:DATA_RECBTO"), QStringLiteral("@d06b"), 18},
                     {QStringLiteral("Vencto"), QStringLiteral("CTR:VECTO"), QStringLiteral("@d06b"), 18},
                     {QStringLiteral("Valor CTR"), QStringLiteral("CTR:VALOR"), kMoney, 24, true},
                     {QStringLiteral("% Com"), QStringLiteral("CTR:COMIS"), QStringLiteral("@n6.`2"), 14, true},
                     {QStringLiteral("Base Calc."), QStringLiteral("CTR:BCOMIS"), kMoney, 24, true},
                     {QStringLiteral("Comissão"), QStringLiteral("VLR_COMISS"), QStringLiteral("@n10.`3b"), 22, true},
                     {QStringLiteral("Cliente"), QStringLiteral("CLI:RAZAO"), QStringLiteral("@s65"), 100}});
    l.bands.push_back(c.heads(QStringLiteral("cab")));
    l.bands.push_back(Band(QStringLiteral("titulo"), {c.row()}).headedBy(QStringLiteral("cab")));
    l.bands.push_back(
        Band(QStringLiteral("total"),
             {Row({c.labelAt(QStringLiteral("CTR:NUMER"), QStringLiteral("Total:")),
                   c.under(QStringLiteral("CTR:BCOMIS"), QStringLiteral("TOTAL_BASE"), kMoney),
                   c.under(QStringLiteral("VLR_COMISS"), QStringLiteral("TOTAL_COMISSAO"), QStringLiteral("@n12.`2B")),
                   c.under(QStringLiteral("CTR:VALOR"), QStringLiteral("TOTAL_VALOR"), kMoney)})
                  .ruledAbove()})
            .headedBy(QStringLiteral("cab")));
    if (!out.begin(l, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    // The customer join is LEFT, so a title without a matching customer is still returned, with an
    // empty name. The seller filter applies to the customer's seller, and 0 turns it off.
    const QString where = QStringLiteral(" FROM ctr t LEFT JOIN clientes c ON c.id = t.deved WHERE t.id_empresa = ?1"
                                         " AND t.data_recbto >= ?2 AND t.data_recbto <= ?3"
                                         " AND (?4 = 0 OR c.cod_vendedor = ?4)");
    const auto bind = [&](store::Stmt &s) {
        s.bind(1, int64_t(ctx.company));
        s.bind(2, isoDay(sel.from));
        s.bind(3, isoDay(sel.to));
        s.bind(4, int64_t(sel.seller));
    };
    const int64_t total =
        countOf(ctx, QStringLiteral("SELECT count(*) FROM ctr WHERE data_recbto >= ?1 AND data_recbto <= ?2"),
                {store::SqlValue::text(isoDay(sel.from)), store::SqlValue::text(isoDay(sel.to))});
    // Ordered by customer name and then title number, or by title number alone; rowid settles
    // equal keys.
    store::Stmt s = ctx.db.prepare(
        QStringLiteral("SELECT t.numer, t.docto, t.data_recbto, t.vecto, t.valor, t.comis, t.bcomis, t.saldo, c.razao")
        + where
        + (sel.byName ? QStringLiteral(" ORDER BY c._ci_razao, t._ci_numer, t.rowid")
                      : QStringLiteral(" ORDER BY t._ci_numer, t.rowid")));
    if (!s.valid())
        return Outcome::Failed;
    bind(s);
    ProgressCount progress(ctx, total);
    Decimal base, commission, valor;
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        // Opposite threshold to receivablesListing: titles with a balance above kCent are skipped
        // here, so a balance exactly equal to kCent appears in both reports.
        if (decimalAt(s, 7) > kCent) // still owed
            continue;
        Values v;
        v.insert(QStringLiteral("CTR:NUMER"), s.text(0));
        v.insert(QStringLiteral("CTR:DOCTO"), s.text(1));
        v.insert(QStringLiteral("CTR:DATA_RECBTO"), Value::date(dayAt(s, 2)));
        v.insert(QStringLiteral("CTR:VECTO"), Value::date(dayAt(s, 3)));
        const Decimal value = decimalAt(s, 4), rate = decimalAt(s, 5), b = decimalAt(s, 6);
        // Three places per title; the commission total adds up these three-place values.
        const Decimal c3 = commissionOf(b, rate, 3);
        v.insert(QStringLiteral("CTR:VALOR"), number(value));
        v.insert(QStringLiteral("CTR:COMIS"), number(rate));
        v.insert(QStringLiteral("CTR:BCOMIS"), number(b));
        v.insert(QStringLiteral("VLR_COMISS"), number(c3));
        v.insert(QStringLiteral("CLI:RAZAO"), s.text(8));
        addRounded(base, b);
        addRounded(commission, c3);
        addRounded(valor, value);
        out.add(QStringLiteral("titulo"), v);
    }
    if (!s.result().ok())
        return Outcome::Failed;
    // Added once after all rows, even when no title was listed.
    out.add(QStringLiteral("total"), {{QStringLiteral("TOTAL_BASE"), number(base)},
                                      {QStringLiteral("TOTAL_COMISSAO"), number(commission)},
                                      {QStringLiteral("TOTAL_VALOR"), number(valor)}});
    return Outcome::Done;
}

} // namespace zev::reports::listings
