#pragma once

#include "store/tables.h"
#include "ui/request.h"

#include <cstdint>
#include <functional>

namespace zev::ui {

// The lists that forms and browses open in select mode to choose a row,
// each with the record it fills and what it takes: a lookup that does not
// exist, or that fills another record, does not build. The program opens
// them over the active company (LookupsProvider); tests script the choice.
// Completed leaves the chosen row in `chosen`.
class Lookups {
public:
    virtual ~Lookups() = default;
    virtual Response customer(store::Clientes &chosen) = 0;
    virtual Response municipality(store::Municip &chosen) = 0;
    // The products, priced by the price list `priceList` (0: the company's default).
    virtual Response product(store::Produto &chosen, int32_t priceList) = 0;
    virtual Response priceList(store::Pauta &chosen) = 0;
    virtual Response paymentMethod(store::FormaPag &chosen) = 0;
    virtual Response seller(store::Vendedor &chosen) = 0;
};

// How a field or a window opens its lookup.
using LookupCall = std::function<Response(Lookups &)>;

} // namespace zev::ui
