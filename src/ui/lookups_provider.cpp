#include "ui/lookups_provider.h"

namespace zev::ui {
namespace {
LookupsProvider &provider()
{
    static LookupsProvider p;
    return p;
}
} // namespace

void setLookupsProvider(LookupsProvider p)
{
    provider() = std::move(p);
}

std::unique_ptr<Lookups> lookupsFor(store::Database &db, QWidget *parent)
{
    return provider() ? provider()(db, parent) : nullptr;
}

} // namespace zev::ui
