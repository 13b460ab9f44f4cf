#pragma once

#include <cstdint>
#include <functional>

namespace zev::catalogue {

// Registers the catalogue's lists as the lookups forms open by procedure
// name, in select mode: "browseprodutos" (over the price list of a
// ProductLookupPriceList, when one lives), "BrowsePauta", "BrowseFORMAPAG",
// "BrowseVendedor", "BrowseMunic". `company`: the active company when a
// lookup opens.
void registerCatalogueLookups(std::function<int32_t()> company);

} // namespace zev::catalogue
