#pragma once

#include "store/database.h"
#include "ui/lookups.h"

#include <functional>

class QWidget;

namespace zev::ui {

// Opens a browse in select mode over `buffer` (a record of its table) and
// returns its response.
using BrowseOpener = std::function<Response(store::Database &db, void *buffer, QWidget *parent)>;

// The program's browses by procedure name, registered where the windows are
// joined (app/windows.cpp); forms find their lookups here.
void registerLookup(const QString &browse, BrowseOpener open);
bool hasLookup(const QString &browse);

// The lookups of a window: the registered browses, opened over its store.
class WidgetLookups : public Lookups {
public:
    WidgetLookups(store::Database &db, QWidget *parent) : db_(db), parent_(parent) {}
    bool has(const QString &browse) const override;
    Response select(const QString &browse, void *buffer) override;

private:
    store::Database &db_;
    QWidget *parent_;
};

} // namespace zev::ui
