#pragma once

#include "common/picture.h"
#include "store/handle.h"

#include <QAbstractTableModel>

#include <deque>
#include <functional>
#include <memory>

namespace zev::ui {

// One column of a browse: a header and the text of a record for it.
struct BrowseColumn {
    QString header;
    // A text with "\n" fills a cell of two lines (see `lines`).
    std::function<QString(const void *record)> text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 0; // in characters; 0: fit the header
    // The description of the row: it takes the width the other columns
    // leave, its text cut with "…" when longer.
    bool stretch = false;
    int lines = 1; // lines of text a cell holds
    // A header over this column and the neighbours of the same group
    // ("Número Pedido" over "ZEV" and "ERP").
    QString group;
    // Colours of a cell of its own (QColor); an invalid value keeps the
    // platform's. A highlighted row keeps the cell's own background unless
    // `selectedBackground` says otherwise.
    using Colour = std::function<QVariant(const void *record)>;
    Colour background, foreground, selectedBackground, selectedForeground;
};

// A text column wider than this is the row's description (stretch).
inline constexpr int kDescriptionWidth = 30;
// The characters a value shown through the picture takes.
int pictureWidth(const Picture &p);

// A column showing one field with its picture: as wide as the picture, a
// wide text the row's description.
template <class R, class T>
BrowseColumn fieldColumn(const QString &header, const QString &picture, T R::*member, int width = 0);

// The rows of a table in the order of a key (or an order given at run time)
// and under a filter, read a page at a time from a key value: never the
// whole table. Each row keeps its record's position, so the record can be
// read again exactly. Rows are added at the end as the view scrolls down
// (canFetchMore / fetchMore) and at the top as it scrolls up (fetchPrevious).
class BrowseRows : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 50;
    static constexpr int PositionRole = Qt::UserRole + 1;
    // A cell's colours when its row is highlighted; a column's group (header).
    static constexpr int SelectedBackgroundRole = Qt::UserRole + 2;
    static constexpr int SelectedForegroundRole = Qt::UserRole + 3;
    static constexpr int GroupRole = Qt::UserRole + 4;

    BrowseRows(store::Database &db, const store::TableDef &def, QObject *parent = nullptr);
    ~BrowseRows() override;

    void setColumns(QList<BrowseColumn> columns);
    const QList<BrowseColumn> &columns() const { return columns_; }
    // Program-written SQL over the table's columns, with its values.
    void setView(const store::ScanOrder &order, const QString &filter = {}, std::vector<store::SqlValue> args = {});

    // Reads the first page. 0, or the error code of the read.
    int reload();
    // Reads from the first row whose key is not less than the values
    // `fillKey` sets in a record buffer of the table (and, when that leaves
    // less than a page, the rows before it); returns that row's index (-1
    // when no row is that far).
    int locate(const std::function<void(void *buffer)> &fillKey);
    // Reads around a known record (after a tab change or an edit); its row
    // index, or -1 when it is no longer listed.
    int locatePosition(int64_t position);

    int64_t position(int row) const;
    int rowOfPosition(int64_t position) const;
    // Reads a row's record into `buffer` (a record of the table).
    store::Result reget(int row, void *buffer) const;

    bool canFetchPrevious() const { return !atStart_; }
    int fetchPrevious();

    // The filter could not be used: it is dropped and the list read without it.
    bool filterWasDropped() const { return filterDropped_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A read failed with something other than the end of the rows.
    void readError(const store::Result &error);
    // The filter or order could not be used ("View Open Error").
    void viewOpenError(const store::Result &error);

private:
    struct Colours {
        QVariant background, foreground, selectedBackground, selectedForeground;
    };
    struct Row {
        int64_t position;
        QStringList texts;
        std::vector<Colours> colours; // by column, only when a column has its own
    };
    Row rowFromBuffer(const store::TableHandle &h) const;
    store::Result readForward(int max, std::vector<Row> *out);
    bool failed(const store::Result &r);
    void finishReset();
    int prependPage();
    struct Busy;
    void applyView(store::TableHandle &h) const;

    store::Database &db_;
    const store::TableDef &def_;
    std::unique_ptr<void, void (*)(void *)> buffer_;
    std::unique_ptr<void, void (*)(void *)> backBuffer_;
    std::unique_ptr<store::TableHandle> forward_;
    std::unique_ptr<store::TableHandle> backward_;
    QList<BrowseColumn> columns_;
    store::ScanOrder order_;
    QString filter_;
    std::vector<store::SqlValue> args_;
    std::deque<Row> rows_;
    bool atEnd_ = true;
    bool atStart_ = true;
    bool filterDropped_ = false;
    bool busy_ = false;
};

// --- field columns

QString formatField(const Picture &p, const Decimal &v);
QString formatField(const Picture &p, int32_t v);
QString formatField(const Picture &p, double v);
QString formatField(const Picture &p, const QString &v);
QString formatField(const Picture &p, const store::Date &v);
template <int D, int P>
QString formatField(const Picture &p, const Dec<D, P> &v)
{
    return formatField(p, v.value());
}
template <int N>
QString formatField(const Picture &p, const Str<N> &v)
{
    return formatField(p, v.value());
}
inline QString formatField(const Picture &p, int16_t v)
{
    return formatField(p, int32_t(v));
}
inline QString formatField(const Picture &p, uint8_t v)
{
    return formatField(p, int32_t(v));
}

template <class R, class T>
BrowseColumn fieldColumn(const QString &header, const QString &picture, T R::*member, int width)
{
    const Picture p(picture);
    BrowseColumn c;
    c.header = header;
    c.text = [p, member](const void *rec) { return formatField(p, static_cast<const R *>(rec)->*member); };
    if (p.kind() == Picture::Kind::Number)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.stretch = p.kind() == Picture::Kind::Text && p.width() > kDescriptionWidth;
    c.width = width ? width : c.stretch ? kDescriptionWidth : pictureWidth(p);
    return c;
}

} // namespace zev::ui
