/*
 * Implements the report sinks that start, add each band and finish: a recorder keeping bands as
 * data, a collector paginating into in-memory Pages, a stream painting each page on a paged device
 * as PageFlow completes it, and a PDF stream running that device stream over a QPdfWriter into a
 * SafeDevice file. After painting, the PDF stream appends an information update and commits the
 * file only when all of it was written; on any failure, or when destroyed before finishing, it
 * discards the file.
 */
#include "reports/report_output.h"

#include "reports/page_painter.h"
#include "reports/paginate.h"
#include "reports/safe_device.h"

#include <QFile>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

namespace zev::reports {

using detail::notWritten;
using detail::SafeDevice;

// --- the bands themselves

bool BandRecorder::start(const Layout &, const QString &title, const Values &common)
{
    // Reset so that a second start does not keep the bands of an earlier run.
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
    // The values of every band with that name, in the order they were added.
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
    // PageFlow calls back with each finished page; the collector always accepts it.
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
    // The page size and orientation are set before the painter begins on the device.
    setUpPage(device_, emptyPages(layout, title));
    if (!d_->painter.begin(&device_))
        return false;
    d_->started = true;
    const double dpi = device_.logicalDpiX();
    d_->flow = std::make_unique<PageFlow>(layout, common, [this, dpi](Page &&p) {
        // The first page exists once the painter has begun, so newPage is called only before the
        // second and later pages; a failed newPage returns false to the flow.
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
    // Short-circuits: without a successful start the flow, which is then null, is never touched.
    const bool ok = d_->started && d_->flow->finish() && d_->painter.end();
    if (!ok && error)
        *error = QStringLiteral("Não foi possível imprimir o relatório.");
    return ok;
}

int DeviceStream::pageCount() const
{
    return d_->painted;
}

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
    // A file still held here was not committed, so it is abandoned.
    if (d_->file)
        abandon();
}

bool PdfStream::start(const Layout &layout, const QString &title, const Values &common)
{
    d_->file = std::make_unique<SafeDevice>(path_, files::Options{files::Use::Output});
    // The error is kept for finish, and the file is reset so finish reports it instead of writing.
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
    if (!d_->file)
        return detail::notWritten(d_->error, error);
    // The painter's own error text is not used here; the pages go before the writer so painting
    // ends while the writer still exists.
    const bool painted = d_->pages->finish(nullptr);
    d_->pages.reset();
    d_->writer.reset(); // the document is finished when its writer goes
    // The information dictionary, appended as an update of the file.
    const QByteArray update =
        painted && !d_->file->failed() ? pdfInfoUpdate(d_->file->tail(), d_->file->written(), info_) : QByteArray();
    // An empty update means painting failed or no update could be built, and the file is
    // abandoned; when the file had already failed, commitFile reports it instead.
    if (!d_->file->failed() && (update.isEmpty() || d_->file->write(update) != update.size())) {
        abandon();
        return notWritten(QStringLiteral("Não foi possível gerar o PDF de %1.").arg(path_), error);
    }
    return detail::commitFile(d_->file, error);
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
    // Returns 0 once finish or abandon has released the page stream.
    return d_->pages ? d_->pages->pageCount() : 0;
}

} // namespace zev::reports
