#pragma once

#include "reports/layout.h"
#include "reports/report_data.h"
#include "reports/report_output.h"
#include "store/database.h"
#include "store/handle.h"

#include <atomic>
#include <cstdint>
#include <functional>

// What every report of the representative shares: where it reads, the
// heading and footer of its pages, its progress and its cancel.
namespace zev::reports::listings {

struct ListingContext {
    ListingContext(store::Database &d, int32_t c, int32_t t, int32_t n) : db(d), company(c), today(t), now(n) {}
    store::Database &db;
    int32_t company = 0; // the active company: the rows a report reads are its own
    int32_t today = 0;   // day number of the issue
    int32_t now = 0;     // standard time of the issue
    // Set from another thread to stop the report between rows.
    const std::atomic<bool> *cancel = nullptr;
    // The share done, 0 to 100, whenever it changes.
    std::function<void(int percent)> progress;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Counts rows read towards a known total and tells the share when it moves.
class ProgressCount {
public:
    ProgressCount(const ListingContext &ctx, int64_t total) : ctx_(ctx), total_(total) {}
    // False when the report was cancelled.
    bool step()
    {
        ++done_;
        if (ctx_.progress && total_ > 0) {
            const int p = int(std::min<int64_t>(100, done_ * 100 / total_));
            if (p != shown_)
                ctx_.progress(shown_ = p);
        }
        return (done_ & 255) != 0 || !ctx_.cancelled();
    }

private:
    const ListingContext &ctx_;
    int64_t total_;
    int64_t done_ = 0;
    int shown_ = 0;
};

// A report reads one state of the store: its statements share one read
// transaction (a write committed meanwhile is not half seen). Nothing is
// begun when the connection is already inside a transaction.
class ReadSnapshot {
public:
    explicit ReadSnapshot(store::Database &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    store::Database &db_;
    bool begun_ = false;
};

// The values a report gives band after band under the same names, each
// name looked up once: a band's values are written in place. While a sink
// still holds the last band's values (a band kept with the next one, the
// bands recorded), they are copied first.
class ValueSlots {
public:
    explicit ValueSlots(std::initializer_list<QString> names);
    Value &operator[](size_t i);
    const Values &values() const { return values_; }

private:
    Values values_;
    std::vector<QString> names_;
    std::vector<Values::iterator> slots_;
};

// How a report ended.
enum class Outcome { Done, Cancelled, Failed };

// --- the page heading and footer shared by the reports

// The heading: the representative's name and address (first representative
// record), the logo, the report's title and, when given, the period line;
// the footer: "Página N" and the issue line.
struct Frame {
    QString title;
    QString subtitle;         // a second title line, when the report has one
    bool period = false;      // the period line
    int32_t from = 0, to = 0; // its dates
    bool company = false;     // the active company's name (EMP:NOME)
    Orientation orientation = Orientation::Portrait;

    // A report of a period: the period line under the title.
    static Frame forPeriod(QString title, int32_t from, int32_t to, Orientation o = Orientation::Portrait)
    {
        Frame f;
        f.title = std::move(title);
        f.period = true;
        f.from = from;
        f.to = to;
        f.orientation = o;
        return f;
    }
};
Layout framedLayout(const Frame &frame);
Values frameValues(const ListingContext &ctx, const Frame &frame);
// "Emitido em 14/12/2026 às 10:15:00"
QString issueLine(int32_t today, int32_t now, const QString &timePicture = QStringLiteral("@t04"));
// "Período de 01/12/2026 até 14/12/2026"
QString periodLine(int32_t from, int32_t to);

// The fixed line of the maker on every report.
inline const QString kCreditLine = QStringLiteral("ZEV+ - Sistema de Pedidos para Representantes");

// The columns of a listing declared once: the heads band and the detail
// row are made from the same list, and totals stand under their columns.
struct Column {
    Column(QString h, QString f, QString p, double w, bool r = false, QString h2 = {})
        : head(std::move(h)), field(std::move(f)), picture(std::move(p)), width(w), right(r), head2(std::move(h2))
    {
    }
    QString head;
    QString field;
    QString picture;
    double width = 20; // mm
    bool right = false;
    QString head2; // a second head line under the first ("Valor" over "Unitário")
};
class Columns {
public:
    explicit Columns(std::vector<Column> cols);
    // The heads as a band (bold, ruled below).
    Band heads(const QString &name) const;
    // The detail row: every column's field through its picture.
    Row row() const;
    // A cell in the column of `field` (its x and width), showing `shown`.
    Cell under(const QString &field, const QString &shown, const QString &picture) const;
    Cell labelAt(const QString &field, const QString &text) const;
    double xOf(const QString &field) const;
    double widthOf(const QString &field) const;

private:
    std::vector<Column> cols_;
    std::vector<double> x_;
};

// --- reading the store with SQL

// The number a counting statement answers (0 when it fails), for the
// progress.
int64_t countOf(const ListingContext &ctx, const QString &sql, const std::vector<store::SqlValue> &args = {});
// A decimal column (stored as text); zero for NULL.
Decimal decimalAt(store::Stmt &s, int column);
// A date column (stored as "AAAA-MM-DD") as a day number; 0 for none.
int32_t dayAt(store::Stmt &s, int column);
// A day number as the store keeps dates; "" for 0.
QByteArray isoDay(int32_t day);

// Sums and figures kept as the reports keep them: each addition rounded to
// its places; a division by zero is zero.
inline void addRounded(Decimal &total, const Decimal &v, int places = 2)
{
    total = (total + v).rounded(places);
}
inline Decimal dividedOrZero(const Decimal &a, const Decimal &b, int places = 2)
{
    return b.isZero() ? Decimal() : (a / b).rounded(places);
}

// Values for a band: the store's fields by the names the layouts use.
inline Value number(const Decimal &d)
{
    return Value(d);
}
inline Value number(int64_t n)
{
    return Value(Decimal(static_cast<long long>(n)));
}

} // namespace zev::reports::listings
