#include "reports/report_output.h"

#include "reports/page_painter.h"
#include "reports/paginate.h"

#include "common/safe_file.h"

#include <QFile>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <map>

namespace zev::reports {

// --- the bands themselves

bool BandRecorder::start(const Layout &, const QString &title, const Values &common)
{
    data_ = {};
    data_.title = title;
    data_.common = common;
    return true;
}

void BandRecorder::add(const QString &band, const Values &values)
{
    data_.add(band, values);
}

std::vector<Values> BandRecorder::bands(const QString &name) const
{
    std::vector<Values> out;
    for (const BandData &b : data_.body)
        if (b.band == name)
            out.push_back(b.values);
    return out;
}

// --- pages in memory

namespace {

Pages emptyPages(const Layout &layout, const QString &title)
{
    Pages p;
    p.title = title;
    p.orientation = layout.orientation;
    p.width = layout.pageWidth();
    p.height = layout.pageHeight();
    return p;
}

} // namespace

PagesCollector::PagesCollector() = default;
PagesCollector::~PagesCollector() = default;

bool PagesCollector::start(const Layout &layout, const QString &title, const Values &common)
{
    pages_ = emptyPages(layout, title);
    flow_ = std::make_unique<PageFlow>(layout, common, [this](Page &&p) {
        pages_.pages.push_back(std::move(p));
        return true;
    });
    return true;
}

void PagesCollector::add(const QString &band, const Values &values)
{
    flow_->add(band, values);
}

bool PagesCollector::finish(QString *)
{
    return flow_->finish();
}

// --- pages painted as they come

struct DeviceStream::State {
    QPainter painter;
    std::unique_ptr<PageFlow> flow;
    int painted = 0;
    bool started = false;
};

DeviceStream::DeviceStream(QPagedPaintDevice &device) : device_(device), d_(std::make_unique<State>()) {}

DeviceStream::~DeviceStream()
{
    if (d_->painter.isActive())
        d_->painter.end();
}

bool DeviceStream::start(const Layout &layout, const QString &title, const Values &common)
{
    setUpPage(device_, emptyPages(layout, title));
    if (!d_->painter.begin(&device_))
        return false;
    d_->started = true;
    const double dpi = device_.logicalDpiX();
    d_->flow = std::make_unique<PageFlow>(layout, common, [this, dpi](Page &&p) {
        if (d_->painted > 0 && !device_.newPage())
            return false;
        paintPage(d_->painter, p, dpi);
        ++d_->painted;
        return true;
    });
    return true;
}

void DeviceStream::add(const QString &band, const Values &values)
{
    d_->flow->add(band, values);
}

bool DeviceStream::finish(QString *error)
{
    const bool ok = d_->started && d_->flow->finish() && d_->painter.end();
    if (!ok && error)
        *error = QStringLiteral("Não foi possível imprimir o relatório.");
    return ok;
}

int DeviceStream::pageCount() const
{
    return d_->painted;
}

// --- files through the safe writer

namespace {

// The safe writer as a device Qt's writers can write to; it keeps the last
// bytes written (a PDF's trailer).
class SafeDevice : public QIODevice {
public:
    SafeDevice(const QString &path, files::Options options) : file_(QFile::encodeName(path).toStdString(), options) {}

    bool start()
    {
        if (!file_.open())
            return false;
        return open(QIODevice::WriteOnly);
    }
    bool commit()
    {
        close();
        return file_.commit();
    }
    void discard()
    {
        close();
        file_.discard();
    }
    QString error() const { return QString::fromStdString(file_.error()); }
    const QByteArray &tail() const { return tail_; }
    qint64 written() const { return written_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed_ || !file_.write(std::string_view(data, size_t(size)))) {
            failed_ = true;
            return -1;
        }
        written_ += size;
        tail_.append(data, size);
        if (tail_.size() > 8192)
            tail_.remove(0, tail_.size() - 4096);
        return size;
    }

private:
    files::SafeFile file_;
    QByteArray tail_;
    qint64 written_ = 0;
    bool failed_ = false;
};

} // namespace

struct PdfStream::State {
    std::unique_ptr<SafeDevice> file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<DeviceStream> pages;
    QString error;
};

PdfStream::PdfStream(QString path, PdfInfo info)
    : path_(std::move(path)), info_(std::move(info)), d_(std::make_unique<State>())
{
}

PdfStream::~PdfStream()
{
    if (d_->file)
        abandon();
}

bool PdfStream::start(const Layout &layout, const QString &title, const Values &common)
{
    d_->file = std::make_unique<SafeDevice>(path_, files::Options{files::Use::Output});
    if (!d_->file->start()) {
        d_->error = d_->file->error();
        d_->file.reset();
        return false;
    }
    d_->writer = std::make_unique<QPdfWriter>(d_->file.get());
    d_->writer->setResolution(1200);
    d_->writer->setTitle(info_.title.isEmpty() ? title : info_.title);
    d_->writer->setCreator(info_.creator);
    d_->pages = std::make_unique<DeviceStream>(*d_->writer);
    return d_->pages->begin(layout, title, common);
}

void PdfStream::add(const QString &band, const Values &values)
{
    if (d_->pages)
        d_->pages->add(band, values);
}

bool PdfStream::finish(QString *error)
{
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        abandon();
        return false;
    };
    if (!d_->file)
        return failed(d_->error.isEmpty() ? QStringLiteral("O relatório não foi gerado.") : d_->error);
    const bool painted = d_->pages->finish(nullptr);
    d_->pages.reset();
    d_->writer.reset(); // the document is finished when its writer goes
    if (!painted || d_->file->failed())
        return failed(d_->file->failed() ? d_->file->error()
                                         : QStringLiteral("Não foi possível gerar o PDF de %1.").arg(path_));
    PdfInfo info = info_;
    const QByteArray update = pdfInfoUpdate(d_->file->tail(), d_->file->written(), info);
    if (update.isEmpty() || d_->file->write(update) != update.size())
        return failed(QStringLiteral("Não foi possível gerar o PDF de %1.").arg(path_));
    if (!d_->file->commit()) {
        const QString why = d_->file->error();
        d_->file.reset();
        return failed(why);
    }
    d_->file.reset();
    return true;
}

void PdfStream::abandon()
{
    d_->pages.reset();
    d_->writer.reset();
    if (d_->file)
        d_->file->discard();
    d_->file.reset();
}

int PdfStream::pageCount() const
{
    return d_->pages ? d_->pages->pageCount() : 0;
}

// --- CSV

QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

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
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        abandon();
        return false;
    };
    if (!d_->file)
        return failed(d_->error.isEmpty() ? QStringLiteral("O relatório não foi gerado.") : d_->error);
    if (d_->file->failed())
        return failed(d_->file->error());
    if (!d_->file->commit()) {
        const QString why = d_->file->error();
        d_->file.reset();
        return failed(why);
    }
    d_->file.reset();
    return true;
}

void CsvStream::abandon()
{
    if (d_->file)
        d_->file->discard();
    d_->file.reset();
}

} // namespace zev::reports
