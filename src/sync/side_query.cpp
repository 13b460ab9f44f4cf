#include "sync/side_query.h"

#include <utility>

namespace zev::sync {

SideQuery::SideQuery(OdbcConnection &from, const ConnectionSettings &settings, QString sql)
{
    from.tellObserver(sql);
    thread_ = std::thread([this, settings, sql = std::move(sql)] {
        OdbcConnection db;
        if (!db.open(settings)) {
            error_ = db.error();
            return;
        }
        OdbcStatement s(db);
        if (!s.execute(sql)) {
            error_ = s.error();
            return;
        }
        for (;;) {
            switch (s.fetch()) {
            case OdbcStatement::Fetch::Row:
                rows_.push_back(s.row());
                continue;
            case OdbcStatement::Fetch::End:
                ok_ = true;
                return;
            case OdbcStatement::Fetch::Error:
                error_ = s.error();
                rows_.clear();
                return;
            }
        }
    });
}

SideQuery::~SideQuery()
{
    if (thread_.joinable())
        thread_.join();
}

bool SideQuery::wait()
{
    if (thread_.joinable())
        thread_.join();
    return ok_;
}

} // namespace zev::sync
