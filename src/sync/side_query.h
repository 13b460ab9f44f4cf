// A SELECT read on a connection and a thread of its own while the caller
// goes on with its statements: the server works on both at once.
#pragma once

#include "sync/odbc.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

namespace zev::sync {

class SideQuery {
public:
    // Starts at once. The statement is told to `from`'s observer as if sent
    // through it (what a run sent is one list).
    SideQuery(OdbcConnection &from, const ConnectionSettings &settings, QString sql);
    // Waits for the thread; a query nobody waited for (the step failed or
    // was cancelled) has its connection cut first. Cutting `from` cuts it
    // too.
    ~SideQuery();
    SideQuery(const SideQuery &) = delete;
    SideQuery &operator=(const SideQuery &) = delete;

    // Waits for every row; false when the connection or the statement
    // failed (error() says why), and the caller reads another way. The rows
    // and the error are read after it.
    bool wait();
    const std::vector<QStringList> &rows() const { return rows_; }
    const OdbcError &error() const { return error_; }

private:
    OdbcConnection &from_;
    OdbcConnection db_;
    std::atomic<bool> abandoned_{false};
    std::thread thread_;
    std::vector<QStringList> rows_;
    OdbcError error_;
    bool ok_ = false;
};

} // namespace zev::sync
