/*
 * Shared building blocks for the listings. Columns turns one column list into a heads band, a
 * detail row and cells placed under a column. framedLayout draws the common page header and
 * footer, and frameValues fills their named cells from the representative, the company and the
 * frame. ReadSnapshot wraps a report's statements in one read transaction, and countOf, decimalAt,
 * dayAt and isoDay move counts, decimals and dates between SQL and the report's types. ValueSlots
 * keeps a band's values in one container and writes them through cached iterators.
 */
#include "reports/listings/listing.h"

#include "common/installation.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "reports/image_files.h"
#include "store/handle.h"
#include "store/tables.h"

#include <sqlite3.h>

#include <charconv>

namespace zev::reports::listings {

// Iterators are taken only after every name is inserted, so none is taken while the container is
// still growing. A repeated name shares one entry and one value.
ValueSlots::ValueSlots(std::initializer_list<QString> names) : names_(names)
{
    for (const QString &n : names_)
        values_.insert(n, Value());
    for (const QString &n : names_)
        slots_.push_back(values_.find(n));
}

Value &ValueSlots::operator[](size_t i)
{
    // While a sink still holds a copy of values(), writing through the old iterators would change
    // that shared copy. Detaching gives this object its own data, and the iterators must then be
    // found again in it. i must be below the number of names, and it is not checked.
    if (!values_.isDetached()) {
        values_.detach();
        for (size_t k = 0; k < names_.size(); ++k)
            slots_[k] = values_.find(names_[k]);
    }
    return slots_[i].value();
}

QString issueLine(int32_t today, int32_t now, const QString &timePicture)
{
    return QStringLiteral("Emitido em ") + formatDate(today, u"@d06b") + QStringLiteral(" às ")
           + formatTime(now, timePicture);
}

QString periodLine(int32_t from, int32_t to)
{
    return QStringLiteral("Período de ") + formatDate(from, u"@d06b") + QStringLiteral(" até ")
           + formatDate(to, u"@d06b");
}

Columns::Columns(std::vector<Column> cols) : cols_(std::move(cols))
{
    // Each column starts where the previous one ends: widths 13, 92 and 50 give x 0, 13 and 105.
    double x = 0;
    for (const Column &c : cols_) {
        x_.push_back(x);
        x += c.width;
    }
}

Band Columns::heads(const QString &name) const
{
    Row r;
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Column &c = cols_[i];
        // With a second head line the two labels are stacked in the column's box, and the loop
        // below gives each part the same weight, size and alignment as the whole cell.
        Cell head = c.head2.isEmpty() ? label(x_[i], c.width, c.head)
                                      : stacked(x_[i], c.width, {label(0, 0, c.head), label(0, 0, c.head2)});
        head.bold().pt(7);
        for (Cell &part : head.stack)
            part.bold().pt(7).align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        if (c.right)
            head.right();
        r.cells.push_back(head);
    }
    r.ruledBelow();
    return Band(name, {r});
}

Row Columns::row() const
{
    Row r;
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Column &c = cols_[i];
        Cell cell = value(x_[i], c.width, c.field, c.picture).pt(7).shrinking();
        if (c.right)
            cell.right();
        r.cells.push_back(cell);
    }
    return r;
}

// Returns the x of the first column with that field, or 0 when none matches. So under() and
// labelAt() for an unknown field give a cell at x 0 with width 0.
double Columns::xOf(const QString &field) const
{
    for (size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].field == field)
            return x_[i];
    return 0;
}

double Columns::widthOf(const QString &field) const
{
    for (const Column &c : cols_)
        if (c.field == field)
            return c.width;
    return 0;
}

Cell Columns::under(const QString &field, const QString &shown, const QString &picture) const
{
    return value(xOf(field), widthOf(field), shown, picture).right().bold().pt(7).shrinking();
}

Cell Columns::labelAt(const QString &field, const QString &text) const
{
    return label(xOf(field), widthOf(field), text).bold().pt(7).shrinking();
}

Layout framedLayout(const Frame &frame)
{
    Layout l;
    l.name = frame.title;
    l.orientation = frame.orientation;
    l.margins = {10, 8, 10, 8};
    // In the header the logo takes the first 28 mm, the representative block sits at 30 for 95 mm,
    // and the titles are right-aligned in the rest of the body width. In the footer the issue line
    // takes the first 40%, the credit line is centred in the next 40%, and "Página" and the number
    // take 10% each.
    const double w = l.bodyWidth();
    const double info = 95;
    l.pageHeader = Band(
        {},
        {Row({image(0, 28, QStringLiteral("LOGO"), 14),
              stacked(30, info,
                      {value(0, 0, QStringLiteral("REP:NOME")).bold().pt(9),
                       value(0, 0, QStringLiteral("REP:ENDER")).pt(7), value(0, 0, QStringLiteral("REP:LOCAL")).pt(7),
                       value(0, 0, QStringLiteral("REP:FONES")).pt(7)}),
              stacked(30 + info, w - 30 - info,
                      {value(0, 0, QStringLiteral("TITULO")).right().bold().pt(12),
                       value(0, 0, QStringLiteral("SUBTITULO")).right().pt(7),
                       value(0, 0, QStringLiteral("PERIODO")).right().pt(8),
                       value(0, 0, QStringLiteral("EMP:NOME")).right().pt(8)})})
             .ruledBelow()});
    l.pageFooter = Band({}, {Row({value(0, w * 0.4, QStringLiteral("EMITIDO")).pt(6.5),
                                  label(w * 0.4, w * 0.4, kCreditLine).centred().pt(6).italic(),
                                  label(w * 0.8, w * 0.1, QStringLiteral("Página")).right().pt(6.5),
                                  value(w * 0.9, w * 0.1, kPageNumber, QStringLiteral("@n-5")).pt(6.5)})
                                 .ruledAbove()});
    return l;
}

Values frameValues(const ListingContext &ctx, const Frame &frame)
{
    Values v;
    store::Table<store::Representante> rep(ctx.db);
    rep.set(store::Representante::KEYID);
    // Reads the first representative record by KEYID. When none is read, the record is cleared so
    // that every REP field is blank.
    if (rep.next() != store::NoError)
        rep.clear();
    const store::Representante &r = rep.rec;
    v.insert(QStringLiteral("REP:NOME"), r.nome.value());
    v.insert(QStringLiteral("REP:ENDER"), r.ender.value());
    QString place = r.cep.value();
    const QString town = r.munic.value() + (r.uf.isEmpty() ? QString() : QStringLiteral(" - ") + r.uf.value());
    // Two spaces separate the postal code and "town - UF" only when both are present, as in "CEP
    // Town - UF".
    place += (place.isEmpty() || town.trimmed().isEmpty() ? QString() : QStringLiteral("  ")) + town.trimmed();
    v.insert(QStringLiteral("REP:LOCAL"), place);
    v.insert(QStringLiteral("REP:FONES"),
             QStringLiteral("Fone: ") + r.fone.value() + QStringLiteral("   Fax: ") + r.fax.value());
    v.insert(QStringLiteral("TITULO"), frame.title);
    v.insert(QStringLiteral("SUBTITULO"), frame.subtitle);
    v.insert(QStringLiteral("PERIODO"), frame.period ? periodLine(frame.from, frame.to) : QString());
    store::Table<store::Empresa> emp(ctx.db);
    emp.rec.id_empresa = ctx.company;
    // The company name shows only when the frame asks for it and the active company is found;
    // otherwise it is blank.
    if (!frame.company || emp.get(store::Empresa::KEYID) != store::NoError)
        emp.clear();
    v.insert(QStringLiteral("EMP:NOME"), emp.rec.nome.value());
    v.insert(QStringLiteral("EMITIDO"), issueLine(ctx.today, ctx.now));
    v.insert(QStringLiteral("LOGO"), findImage(install::programDir() + QStringLiteral("/tmp/logo2.wmf")));
    return v;
}

ReadSnapshot::ReadSnapshot(store::Database &db) : db_(db)
{
    // Begins only when the connection is in autocommit mode, that is, outside any transaction.
    // begun_ then makes the destructor commit only the transaction this object began. DEFERRED
    // takes no lock until the first read.
    if (sqlite3_get_autocommit(db.handle()))
        begun_ = sqlite3_exec(db.handle(), "BEGIN DEFERRED", nullptr, nullptr, nullptr) == SQLITE_OK;
}

ReadSnapshot::~ReadSnapshot()
{
    if (begun_)
        sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

int64_t countOf(const ListingContext &ctx, const QString &sql, const std::vector<store::SqlValue> &args)
{
    store::Stmt s = ctx.db.prepare(sql);
    for (size_t i = 0; i < args.size(); ++i)
        store::bindValue(s, int(i) + 1, args[i]);
    // Arguments bind from parameter 1. Returns the first column of the first row, or 0 when no row
    // comes back.
    return s.row() ? s.int64(0) : 0;
}

Decimal decimalAt(store::Stmt &s, int column)
{
    // NULL and text that does not parse as a decimal both give zero.
    if (s.isNull(column))
        return {};
    const auto d = Decimal::fromString(s.view(column));
    return d ? *d : Decimal();
}

int32_t dayAt(store::Stmt &s, int column)
{
    const std::string_view t = s.view(column);
    // Reads fixed positions of "YYYY-MM-DD": the year at 0-3, the month at 5-6 and the day at 8-9,
    // and anything after the tenth character is ignored. A failed parse leaves 0, and an
    // impossible date makes fromYmd give none, so the result is 0.
    if (t.size() < 10)
        return 0;
    int y = 0, m = 0, d = 0;
    std::from_chars(t.data(), t.data() + 4, y);
    std::from_chars(t.data() + 5, t.data() + 7, m);
    std::from_chars(t.data() + 8, t.data() + 10, d);
    return stddate::fromYmd(y, m, d).value_or(0);
}

QByteArray isoDay(int32_t day)
{
    // Zero and negative days give an empty array; any other day gives the zero-padded form that
    // dayAt reads back.
    if (day <= 0)
        return {};
    const Ymd d = stddate::toYmd(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return QByteArray(buf);
}

} // namespace zev::reports::listings
