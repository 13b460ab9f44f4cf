#pragma once

#include "reports/layout.h"
#include "reports/pages.h"
#include "reports/pdf_output.h"
#include "reports/report_data.h"

#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;

// Where a report goes while it is produced, a band at a time: pages for the
// preview, a PDF file, a printer, a CSV file, or the bands themselves (tests,
// figures). A long report is never held whole by the file outputs.
namespace zev::reports {

class ReportSink {
public:
    virtual ~ReportSink() = default;
    // The report's layout (the sink keeps its own copy), title and the
    // values of its heading and footer; before the first band.
    bool begin(const Layout &layout, const QString &title, const Values &common)
    {
        layout_ = layout;
        return start(layout_, title, common);
    }
    virtual void add(const QString &band, const Values &values) = 0;
    // The report is whole: false with *error in Portuguese when it could
    // not be written.
    virtual bool finish(QString *error) = 0;
    // The report was given up half-way: nothing of it is left behind.
    virtual void abandon() {}
    const Layout &layout() const { return layout_; }

protected:
    virtual bool start(const Layout &layout, const QString &title, const Values &common) = 0;

private:
    Layout layout_;
};

// The bands as they came, with the title and heading values.
class BandRecorder : public ReportSink {
public:
    bool start(const Layout &layout, const QString &title, const Values &common) override;
    void add(const QString &band, const Values &values) override;
    bool finish(QString *) override { return true; }
    const ReportData &data() const { return data_; }
    // The bands of one kind, in order.
    std::vector<Values> bands(const QString &name) const;

private:
    ReportData data_;
};

// Every page held, for the preview (which shows any page at any time).
class PageFlow;

class PagesCollector : public ReportSink {
public:
    PagesCollector();
    ~PagesCollector() override;
    bool start(const Layout &layout, const QString &title, const Values &common) override;
    void add(const QString &band, const Values &values) override;
    bool finish(QString *error) override;
    void abandon() override { pages_.pages.clear(); }
    Pages &pages() { return pages_; }

private:
    Pages pages_;
    std::unique_ptr<PageFlow> flow_;
};

// Pages painted on a device (a printer) as each is laid out.
class DeviceStream : public ReportSink {
public:
    explicit DeviceStream(QPagedPaintDevice &device);
    ~DeviceStream() override;
    bool start(const Layout &layout, const QString &title, const Values &common) override;
    void add(const QString &band, const Values &values) override;
    bool finish(QString *error) override;
    int pageCount() const;

private:
    struct State;
    QPagedPaintDevice &device_;
    std::unique_ptr<State> d_;
};

// A PDF written through the safe writer as its pages are laid out: the file
// appears whole at finish(), and nothing is left when the report is
// abandoned or fails.
class PdfStream : public ReportSink {
public:
    PdfStream(QString path, PdfInfo info);
    ~PdfStream() override;
    bool start(const Layout &layout, const QString &title, const Values &common) override;
    void add(const QString &band, const Values &values) override;
    bool finish(QString *error) override;
    void abandon() override;
    int pageCount() const;

private:
    struct State;
    QString path_;
    PdfInfo info_;
    std::unique_ptr<State> d_;
};

// The report's lines as CSV for a spreadsheet: UTF-8 with its mark, ";"
// between fields, numbers with a decimal comma and no thousands points,
// dates as dd/mm/aaaa. The column heads come once, at the top; every band
// is one line per row, its cells under the head whose column they start
// in, so totals fall under the figures they add. Page headings and footers
// are not lines of the report.
class CsvStream : public ReportSink {
public:
    explicit CsvStream(QString path);
    ~CsvStream() override;
    bool start(const Layout &layout, const QString &title, const Values &common) override;
    void add(const QString &band, const Values &values) override;
    bool finish(QString *error) override;
    void abandon() override;

private:
    struct State;
    QString path_;
    std::unique_ptr<State> d_;
};

// One CSV field: quoted when it holds ";", a quote or a line break.
QString csvField(const QString &text);
// A value as a spreadsheet reads it: numbers through their picture without
// thousands points, dates through theirs, text without trailing blanks.
QString csvValue(const Value &value, const QString &picture);

} // namespace zev::reports
