/*
 * Reads a statement's rows one at a time through OdbcStatement and hands them to prefetch(), which
 * passes each to the caller's callback; a statement the driver refuses, or a failed fetch, is
 * reported with the statement's text.
 */
#include "sync/download_rows.h"

namespace zev::sync {

ReadAhead readRow(OdbcStatement &s, FetchedRow &f)
{
    switch (s.fetch()) {
    case OdbcStatement::Fetch::Row:
        f = FetchedRow(s.row());
        return ReadAhead::Item;
    case OdbcStatement::Fetch::End:
        return ReadAhead::End;
    // A driver error becomes ReadAhead::Error, so prefetch() ends with Failed.
    case OdbcStatement::Fetch::Error:
        break;
    }
    return ReadAhead::Error;
}

bool eachRow(CommunicationRun &r, const QString &statement, const std::function<bool(const FetchedRow &)> &row)
{
    OdbcStatement s(r.conn);
    if (!s.execute(statement)) {
        r.statementError(s.error(), statement);
        return false;
    }
    const Prefetched done = prefetch<FetchedRow>([&](FetchedRow &f) { return readRow(s, f); }, row);
    if (done == Prefetched::Failed)
        r.statementError(s.error(), statement);
    return done == Prefetched::Done;
}

} // namespace zev::sync
