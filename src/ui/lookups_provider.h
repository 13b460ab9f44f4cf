#pragma once

#include "store/database.h"
#include "ui/lookups.h"

#include <functional>
#include <memory>

class QWidget;

namespace zev::ui {

// Where the windows get their lookups: the program sets the provider once
// (app/windows.cpp, over the active company); a window without one (a test
// of a single window) has none, and a code that is not found is refused.
using LookupsProvider = std::function<std::unique_ptr<Lookups>(store::Database &db, QWidget *parent)>;
void setLookupsProvider(LookupsProvider provider);
std::unique_ptr<Lookups> lookupsFor(store::Database &db, QWidget *parent);

} // namespace zev::ui
