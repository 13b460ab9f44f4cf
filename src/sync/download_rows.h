// How the download steps read a statement's rows: the driver reads the next
// rows on a thread of its own while the step writes the ones before, so
// nothing else may use the run's connection until the statement is done.
#pragma once

#include "sync/communication_run.h"
#include "sync/prefetch.h"
#include "sync/server_table.h"

#include <QStringList>

#include <functional>

namespace zev::sync {

// A row of a download statement, each column as text.
class FetchedRow {
public:
    FetchedRow() = default;
    explicit FetchedRow(QStringList columns) : columns_(std::move(columns)) {}
    const QStringList &row() const { return columns_; }
    // Column c, from 1; "" for NULL and for a column the row does not have.
    QString text(int c) const { return c >= 1 && c <= columns_.size() ? columns_.at(c - 1) : QString(); }

private:
    QStringList columns_;
};

// The next row of a statement into `f`, as prefetch() reads.
ReadAhead readRow(OdbcStatement &s, FetchedRow &f);

// Sends a statement and hands its rows, in their order, to `row`. A
// statement the driver refuses, or a row it cannot deliver, shows the
// driver's message with the statement and ends with false (after the rows
// before it were handed over), as does `row` returning false.
bool eachRow(CommunicationRun &r, const QString &statement, const std::function<bool(const FetchedRow &)> &row);

// The same for a declared server table: each row read into its record.
template <class R, class F>
bool eachRecord(CommunicationRun &r, const QString &statement, F &&row)
{
    ServerCursor<R> c(r.conn);
    if (!c.open(statement)) {
        r.statementError(c.error(), statement);
        return false;
    }
    const Prefetched done = prefetch<R>(
        [&](R &rec) {
            switch (c.next()) {
            case ServerQuery::Result::Row:
                rec = c.rec;
                return ReadAhead::Item;
            case ServerQuery::Result::End:
                return ReadAhead::End;
            case ServerQuery::Result::Error:
                break;
            }
            return ReadAhead::Error;
        },
        row);
    if (done == Prefetched::Failed)
        r.statementError(c.error(), statement);
    return done == Prefetched::Done;
}

} // namespace zev::sync
