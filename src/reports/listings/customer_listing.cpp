/*
 * Builds three customer reports into a ReportSink. Each one opens a ReadSnapshot so that its count
 * and its rows come from one state of the store. Each declares its columns once, for both the
 * heads band and the detail row, and calls out.begin with the layout and its values. It then adds
 * one "cliente" band per customer while ProgressCount steps and can cancel. customerListing
 * filters the joined customer and municipality rows in code, inactiveCustomersListing first loads
 * each customer's latest order of the active company into a map and then walks the customers, and
 * customerDataListing draws its own plain page header and footer instead of framedLayout.
 */
#include "reports/listings/customer_listing.h"

#include "common/picture.h"
#include "store/codes.h"

#include <unordered_map>

namespace zev::reports::listings {

// A short area code is padded with spaces to four characters, a longer one is kept whole, and only
// the joined text is cut to 20. Example: ddd "11" and phone " 3333-4444 " give "(11  ) 3333-4444",
// which is 16 characters.
QString customerPhone(const QString &ddd, const QString &phone)
{
    return (QStringLiteral("(") + ddd.leftJustified(4, u' ') + QStringLiteral(") ") + phone.trimmed()).left(20);
}

// The first character of the name that store::backOfficeStatusName gives for the situation; an
// empty name gives an empty letter.
QString backOfficeStatusLetter(int situacao)
{
    return store::backOfficeStatusName(situacao).left(1);
}

Outcome customerListing(const ListingContext &ctx, const CustomerListingSelection &sel, ReportSink &out)
{
    // Held until return, so the count for the progress and the rows below read the same state of
    // the store.
    const ReadSnapshot snapshot(ctx.db);
    Frame f;
    f.title = QStringLiteral("Relatório de Clientes");
    f.orientation = Orientation::Landscape;
    Layout l = framedLayout(f);
    const Columns c({{QStringLiteral("Código"), QStringLiteral("CLI:ID"), QStringLiteral("@n06"), 13, true},
                     {QStringLiteral("Nome/Razão Social"), QStringLiteral("CLI:RAZAO"), QStringLiteral("@s65"), 92},
                     {QStringLiteral("Município"), QStringLiteral("MUNICIPIO"), QStringLiteral("@s35"), 50},
                     {QStringLiteral("CNPJ/CPF:"), QStringLiteral("CLI:CGCPF"), QStringLiteral("@s18"), 32},
                     {QStringLiteral("Contato Comercial"), QStringLiteral("CLI:CONTA"), QStringLiteral("@s25"), 42},
                     {QStringLiteral("Fone"), QStringLiteral("FONE"), QStringLiteral("@s20"), 48}});
    l.bands.push_back(c.heads(QStringLiteral("cab")));
    l.bands.push_back(Band(QStringLiteral("cliente"), {c.row()}).headedBy(QStringLiteral("cab")));
    if (!out.begin(l, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    // The total is every customer, and step() runs for each row before the filters, so the share
    // reaches 100 even when most rows are skipped.
    ProgressCount progress(ctx, countOf(ctx, QStringLiteral("SELECT count(*) FROM clientes")));
    // The LEFT JOIN keeps customers without a municipality, and "m.id <> 0" makes id 0 match
    // nothing, so their town and state come back NULL and read as empty text. The trailing c.id
    // orders customers with equal _ci_razao.
    store::Stmt s = ctx.db.prepare(QStringLiteral(
        "SELECT c.id, c.razao, m.nome, m.estado, c.cgcpf, c.conta, c.ddd, c.telef, c.cod_vendedor, c.id_municipio,"
        " c.ativo FROM clientes c LEFT JOIN municip m ON m.id = c.id_municipio AND m.id <> 0 ORDER BY c._ci_razao, "
        "c.id"));
    if (!s.valid())
        return Outcome::Failed;
    // Blank means no state filter; otherwise both sides are trimmed and upper-cased before
    // comparing, so "sp " matches "SP".
    const QString state = sel.state.trimmed().toUpper();
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        // A zero seller or municipality turns that filter off; ActiveFilter::Every turns off the
        // active test, otherwise the c.ativo column must equal sel.active.
        if (sel.seller && s.int64(8) != sel.seller)
            continue;
        if (sel.municipality && s.int64(9) != sel.municipality)
            continue;
        if (sel.active != store::ActiveFilter::Every && s.int64(10) != sel.active)
            continue;
        const QString uf = s.text(3).trimmed();
        if (!state.isEmpty() && uf.toUpper() != state)
            continue;
        Values v;
        v.insert(QStringLiteral("CLI:ID"), number(s.int64(0)));
        v.insert(QStringLiteral("CLI:RAZAO"), s.text(1));
        const QString town = s.text(2).trimmed();
        // Blank when both parts are empty; otherwise "town - UF", which shows " - SP" when only
        // the state is known.
        v.insert(QStringLiteral("MUNICIPIO"),
                 town.isEmpty() && uf.isEmpty() ? QString() : town + QStringLiteral(" - ") + uf);
        v.insert(QStringLiteral("CLI:CGCPF"), s.text(4));
        v.insert(QStringLiteral("CLI:CONTA"), s.text(5));
        v.insert(QStringLiteral("FONE"), customerPhone(s.text(6), s.text(7)));
        out.add(QStringLiteral("cliente"), v);
    }
    // row() returns false both at the end and on an error, so the statement's result tells them
    // apart.
    return s.result().ok() ? Outcome::Done : Outcome::Failed;
}

Outcome inactiveCustomersListing(const ListingContext &ctx, const InactiveCustomersSelection &sel, ReportSink &out)
{
    const ReadSnapshot snapshot(ctx.db);
    const Frame f = Frame::forPeriod(QStringLiteral("Clientes Inativos"), sel.from, sel.to);
    Layout l = framedLayout(f);
    const Columns c({{QStringLiteral("Código"), QStringLiteral("CLI:ID"), QStringLiteral("@n06"), 13, true},
                     {QStringLiteral("Cliente"), QStringLiteral("CLI:RAZAO"), QStringLiteral("@s65"), 70},
                     {QStringLiteral("Pedido"), QStringLiteral("Q1:NUMERO"), QStringLiteral("@n08"), 16, true},
                     {QString(), QStringLiteral("Q1:SIT"), {}, 5},
                     {QStringLiteral("Data Ped."), QStringLiteral("Q1:DATA"), QStringLiteral("@d06b"), 18},
                     {QStringLiteral("Dias"), QStringLiteral("Q1:DIAS"), QStringLiteral("@n-6"), 12, true},
                     {QStringLiteral("Valor"), QStringLiteral("Q1:VALOR"), QStringLiteral("@n12`2"), 22, true},
                     {QStringLiteral("Prazo"), QStringLiteral("Q1:PRAZO"), QStringLiteral("@s20"), 34}});
    l.bands.push_back(c.heads(QStringLiteral("cab")));
    l.bands.push_back(Band(QStringLiteral("cliente"), {c.row()}).headedBy(QStringLiteral("cab")));
    if (!out.begin(l, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    // Progress counts only the customer pass below; the order pass checks cancellation on each row
    // but reports no share.
    ProgressCount progress(ctx, countOf(ctx, QStringLiteral("SELECT count(*) FROM clientes")));
    // The last-order queue: each customer's most recent order of the active
    // company (the first read in customer, latest date order).
    struct LastOrder {
        int64_t number = 0;
        int situation = 0;
        // A day number from dayAt: 0 when the stored date is missing or is not a valid date.
        int32_t date = 0;
        Decimal value;
        QString prazo;
    };
    std::unordered_map<int64_t, LastOrder> last;
    {
        // With this order the first row of each customer has the latest date, and among orders of
        // the same date the lowest id_pedcon wins. The later rows of that customer are skipped at
        // the count() test.
        store::Stmt q = ctx.db.prepare(QStringLiteral(
            "SELECT id_cliente, numero, situacao, data_pedido, valor_total, prazo FROM pedcon WHERE id_empresa = ?1"
            " ORDER BY id_cliente, data_pedido DESC, id_pedcon"));
        q.bind(1, int64_t(ctx.company));
        while (q.row()) {
            if (ctx.cancelled())
                return Outcome::Cancelled;
            if (last.count(q.int64(0)))
                continue;
            last[q.int64(0)] = {q.int64(1), int(q.int64(2)), dayAt(q, 3), decimalAt(q, 4), q.text(5)};
        }
        if (!q.result().ok())
            return Outcome::Failed;
    }
    store::Stmt s = ctx.db.prepare(QStringLiteral("SELECT id, razao FROM clientes ORDER BY id"));
    if (!s.valid())
        return Outcome::Failed;
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        const auto it = last.find(s.int64(0));
        if (it == last.end()) // never ordered: not inactive
            continue;
        const LastOrder &o = it->second;
        // The period is inclusive at both ends, so a last order dated exactly from or to counts as
        // active. An order without a date (0) falls inside only when from is 0 or less.
        if (o.date >= sel.from && o.date <= sel.to)
            continue;
        Values v;
        v.insert(QStringLiteral("CLI:ID"), number(s.int64(0)));
        v.insert(QStringLiteral("CLI:RAZAO"), s.text(1));
        v.insert(QStringLiteral("Q1:NUMERO"), number(o.number));
        v.insert(QStringLiteral("Q1:SIT"), backOfficeStatusLetter(o.situation));
        v.insert(QStringLiteral("Q1:DATA"), Value::date(o.date));
        // Days since the last order: with today 45900 and an order on 45870 this gives 30; it
        // gives 0 when the order has no date.
        v.insert(QStringLiteral("Q1:DIAS"), number(int64_t(o.date ? ctx.today - o.date : 0)));
        v.insert(QStringLiteral("Q1:VALOR"), number(o.value));
        v.insert(QStringLiteral("Q1:PRAZO"), o.prazo);
        out.add(QStringLiteral("cliente"), v);
    }
    return s.result().ok() ? Outcome::Done : Outcome::Failed;
}

Outcome customerDataListing(const ListingContext &ctx, ReportSink &out)
{
    const ReadSnapshot snapshot(ctx.db);
    Layout l;
    l.name = QStringLiteral("Report clientes file");
    const Columns c({{QStringLiteral("ID"), QStringLiteral("CLI:ID"), QStringLiteral("@n06"), 14, true},
                     {QStringLiteral("CGCPF"), QStringLiteral("CLI:CGCPF"), QStringLiteral("@s18"), 34},
                     {QStringLiteral("INSCR"), QStringLiteral("CLI:INSCR"), QStringLiteral("@s18"), 34},
                     {QStringLiteral("RAZAO"), QStringLiteral("CLI:RAZAO"), QStringLiteral("@s65"), 108}});
    Band heads = c.heads(QStringLiteral("cab"));
    // The header holds only the fixed title, and the footer shows the DATA and HORA values set
    // below plus the page number.
    l.pageHeader = Band({}, {Row({label(0, 190, QStringLiteral("Report clientes file")).bold().pt(12)})});
    l.bands.push_back(heads);
    l.bands.push_back(Band(QStringLiteral("cliente"), {c.row()}).headedBy(QStringLiteral("cab")));
    l.pageFooter = Band({}, {Row({label(0, 10, QStringLiteral("Date:")).pt(7),
                                  value(10, 50, QStringLiteral("DATA"), QStringLiteral("@d17")).pt(7),
                                  label(60, 10, QStringLiteral("Time:")).pt(7),
                                  value(70, 30, QStringLiteral("HORA"), QStringLiteral("@t7")).pt(7),
                                  label(150, 20, QStringLiteral("Página")).right().pt(7),
                                  value(170, 20, kPageNumber, QStringLiteral("@n-5")).pt(7)})
                                 .ruledAbove()});
    Values common;
    common.insert(QStringLiteral("DATA"), Value::date(ctx.today));
    common.insert(QStringLiteral("HORA"), formatTime(ctx.now, u"@t04"));
    if (!out.begin(l, l.name, common))
        return Outcome::Failed;
    ProgressCount progress(ctx, countOf(ctx, QStringLiteral("SELECT count(*) FROM clientes")));
    // Ordered by _ci_razao, then by id for equal keys.
    store::Stmt s =
        ctx.db.prepare(QStringLiteral("SELECT id, cgcpf, inscr, razao FROM clientes ORDER BY _ci_razao, id"));
    if (!s.valid())
        return Outcome::Failed;
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        out.add(QStringLiteral("cliente"), {{QStringLiteral("CLI:ID"), number(s.int64(0))},
                                            {QStringLiteral("CLI:CGCPF"), s.text(1)},
                                            {QStringLiteral("CLI:INSCR"), s.text(2)},
                                            {QStringLiteral("CLI:RAZAO"), s.text(3)}});
    }
    return s.result().ok() ? Outcome::Done : Outcome::Failed;
}

} // namespace zev::reports::listings
