#include "sync/side_query.h"

#include "sync/download.h"

#include <malloc.h>

#include <utility>

namespace zev::sync {

SideQuery::SideQuery(OdbcConnection &from, const ConnectionSettings &settings, QString sql) : from_(from)
{
    from.tellObserver(sql);
    from.link(&db_);
    thread_ = std::thread([this, settings, sql = std::move(sql)] {
        if (!db_.open(settings)) {
            error_ = db_.error();
            return;
        }
        if (abandoned_ || from_.wasCut()) // before its sockets were known, a cut missed them
            return;
        ok_ = eachRow(
            db_, sql,
            [this](const QStringList &row) {
                rows_.push_back(row);
                return true;
            },
            &error_);
        if (!ok_)
            rows_.clear();
    });
}

SideQuery::~SideQuery()
{
    if (thread_.joinable()) {
        abandoned_ = true;
        db_.cut();
        thread_.join();
    }
    from_.unlink(&db_);
}

bool SideQuery::wait()
{
    if (thread_.joinable()) {
        thread_.join();
        // The thread's malloc arena outlives it, and the next threads of
        // the run may take it up while the arena they used before keeps the
        // memory they freed: give that memory back now (up to 20 MB more at
        // the peak of a Total run otherwise).
        malloc_trim(0);
    }
    return ok_;
}

} // namespace zev::sync
