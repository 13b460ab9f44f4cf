/*
 * Writes report bands as lines of semicolon-separated fields in a UTF-8 file. start opens the
 * output and writes the byte order mark. Each add finds the named band in the layout, places its
 * cells under the columns of its heads band when it names one, and writes a line per printed row.
 * finish commits the file, while abandon or the destructor discards it. State keeps the device,
 * the common values and the columns between calls, and add does nothing without an open device.
 */
#include "reports/report_output.h"

#include "reports/safe_device.h"

#include <map>

namespace zev::reports {

using detail::SafeDevice;

// Quotes a field only when it holds the separator, a quote or a line break, doubling each quote
// inside: a"b becomes "a""b", while plain text is returned unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Numbers are trimmed and lose every '.', dates are trimmed on both sides, and text loses only
// trailing spaces, so its leading spaces stay in the field.
QString csvValue(const Value &value, const QString &picture)
{
    switch (value.kind()) {
    case Value::Kind::Number:
        return value.formatted(picture).trimmed().remove(u'.');
    case Value::Kind::Date:
        return value.formatted(picture).trimmed();
    case Value::Kind::Text:
        break;
    }
    QString t = value.formatted(picture);
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

namespace {

// The cells of a row as they stand on the line, parts of stacked cells in turn.
void flatten(const Cell &c, std::vector<const Cell *> *out)
{
    if (c.stack.empty()) {
        out->push_back(&c);
        return;
    }
    for (const Cell &part : c.stack)
        out->push_back(&part);
}

struct Column {
    double x = 0; // where the column starts, mm
    QString head;
};

} // namespace

struct CsvStream::State {
    std::unique_ptr<SafeDevice> file;
    const Layout *layout = nullptr;
    Values common;
    QString error;
    QString headsWritten;                       // the heads band of the columns in use
    std::vector<Column> columns;                // of that band
    std::map<QString, std::vector<Column>> all; // every heads band met

    void write(const QStringList &fields)
    {
        QString line;
        for (qsizetype i = 0; i < fields.size(); ++i)
            line += (i ? QStringLiteral(";") : QString()) + csvField(fields[i]);
        line += QStringLiteral("\r\n");
        file->write(line.toUtf8());
    }

    // Groups the heads band into columns keyed by each outer cell's x in tenths of a millimetre,
    // rounded (16.04 gives key 160). Stacked parts and cells at the same x share one heading,
    // joined with spaces. The map's order makes the columns run left to right, and a cell with no
    // text still makes an empty column.
    std::vector<Column> columnsOf(const Band &heads)
    {
        std::map<int, QString> byX; // tenths of a millimetre
        for (const Row &r : heads.rows)
            for (const Cell &c : r.cells) {
                std::vector<const Cell *> cells;
                flatten(c, &cells);
                for (const Cell *part : cells) {
                    QString &h = byX[int(c.x * 10 + 0.5)];
                    const QString t = part->text.trimmed();
                    if (!t.isEmpty())
                        h += (h.isEmpty() ? QString() : QStringLiteral(" ")) + t;
                }
            }
        std::vector<Column> out;
        for (const auto &[x, head] : byX)
            out.push_back({x / 10.0, head});
        return out;
    }

    // Image cells give nothing. Otherwise the cell gives its fixed text, or its field looked up
    // first in the band's values and then in the common ones, empty when neither has it.
    QString cellText(const Cell &c, const Values &values) const
    {
        if (c.imageHeight > 0)
            return {};
        if (c.field.isEmpty())
            return c.text.trimmed();
        if (const auto it = values.constFind(c.field); it != values.constEnd())
            return csvValue(*it, c.picture);
        if (const auto it = common.constFind(c.field); it != common.constEnd())
            return csvValue(*it, c.picture);
        return {};
    }

    void line(const Row &row, const Values &values)
    {
        // A guarded row is skipped when its value, from the band's values or else the common ones,
        // is blank.
        if (!row.onlyWith.isEmpty()) {
            const Value v = values.value(row.onlyWith, common.value(row.onlyWith));
            if (v.isBlank())
                return;
        }
        QStringList fields;
        if (columns.empty()) {
            for (const Cell &c : row.cells) {
                std::vector<const Cell *> cells;
                flatten(c, &cells);
                for (const Cell *part : cells)
                    fields << cellText(*part, values);
            }
        } else {
            for (size_t i = 0; i < columns.size(); ++i)
                fields << QString();
            for (const Cell &c : row.cells) {
                // The cell goes to the last column starting no more than 0.05 mm right of it, or
                // to the first column when it lies left of all: with columns at 0, 16 and 46, a
                // cell at 30 lands in column 1.
                size_t col = 0;
                while (col + 1 < columns.size() && columns[col + 1].x <= c.x + 0.05)
                    ++col;
                std::vector<const Cell *> cells;
                flatten(c, &cells);
                for (const Cell *part : cells) {
                    const QString t = cellText(*part, values);
                    if (t.isEmpty())
                        continue;
                    QString &f = fields[qsizetype(col)];
                    f += (f.isEmpty() ? QString() : QStringLiteral(" ")) + t;
                }
            }
        }
        // Trailing empty fields are dropped, and a row with nothing left writes no line.
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        if (!fields.isEmpty())
            write(fields);
    }
};

CsvStream::CsvStream(QString path) : path_(std::move(path)), d_(std::make_unique<State>()) {}

CsvStream::~CsvStream()
{
    if (d_->file)
        abandon();
}

bool CsvStream::start(const Layout &layout, const QString &, const Values &common)
{
    d_->layout = &layout;
    d_->common = common;
    d_->file = std::make_unique<SafeDevice>(path_, files::Options{files::Use::Output});
    // On failure the error is kept for finish and the device dropped, so later adds are ignored.
    if (!d_->file->start()) {
        d_->error = d_->file->error();
        d_->file.reset();
        return false;
    }
    d_->file->write("\xEF\xBB\xBF"); // the mark spreadsheets look for to read UTF-8
    return true;
}

void CsvStream::add(const QString &name, const Values &values)
{
    if (!d_->file)
        return;
    const Band *band = d_->layout->band(name);
    if (!band)
        return;
    // Columns are worked out once per heads band, and its heading line is written only the first
    // time that band is met; switching back to heads already seen reuses the stored columns
    // without repeating the line.
    if (!band->heads.isEmpty() && band->heads != d_->headsWritten) {
        const Band *heads = d_->layout->band(band->heads);
        auto it = d_->all.find(band->heads);
        if (it == d_->all.end()) {
            it = d_->all.emplace(band->heads, d_->columnsOf(*heads)).first;
            QStringList line;
            for (const Column &c : it->second)
                line << c.head;
            d_->write(line);
        }
        d_->columns = it->second;
        d_->headsWritten = band->heads;
    }
    for (const Row &r : band->rows)
        d_->line(r, values);
}

bool CsvStream::finish(QString *error)
{
    if (!d_->file)
        return detail::notWritten(d_->error, error);
    return detail::commitFile(d_->file, error);
}

void CsvStream::abandon()
{
    if (d_->file)
        d_->file->discard();
    d_->file.reset();
}

} // namespace zev::reports
