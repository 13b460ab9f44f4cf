#include "ui/lookup_registry.h"

#include <QHash>

namespace zev::ui {

namespace {
QHash<QString, BrowseOpener> &registry()
{
    static QHash<QString, BrowseOpener> r;
    return r;
}
} // namespace

void registerLookup(const QString &browse, BrowseOpener open)
{
    registry().insert(browse, std::move(open));
}

bool hasLookup(const QString &browse)
{
    return registry().contains(browse);
}

bool WidgetLookups::has(const QString &browse) const
{
    return hasLookup(browse);
}

Response WidgetLookups::select(const QString &browse, void *buffer)
{
    const auto it = registry().constFind(browse);
    if (it == registry().constEnd())
        return Response::Cancelled;
    return (*it)(db_, buffer, parent_);
}

} // namespace zev::ui
