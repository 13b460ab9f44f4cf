#pragma once

#include "ui/request.h"

#include <QString>

namespace zev::ui {

// Opens the browses that code fields look up, by their procedure name
// ("BrowseMunic"), in select mode. The windows register theirs; tests script
// the choice.
class Lookups {
public:
    virtual ~Lookups() = default;
    virtual bool has(const QString &browse) const = 0;
    // Completed leaves the chosen row in `buffer`, a record of the browse's table.
    virtual Response select(const QString &browse, void *buffer) = 0;
};

} // namespace zev::ui
