#pragma once

#include "catalogue/browse_controls.h"
#include "store/tables.h"
#include "ui/browse.h"

namespace zev::catalogue {

// "Vendedores" (BrowseVendedor): the active sellers of every company by
// code or name; the lookup of the orders browse, the representative form
// and the reports. No close button: the window's own close box closes it.
class SellerBrowse : public ui::Browse<store::Vendedor> {
    Q_OBJECT
public:
    enum Tab { ByCode, ByName };
    SellerBrowse(store::Database &db, store::Vendedor &buffer);
    ui::FormModel &controlsModel() { return controls_.model(); }

private:
    struct Vars {
        int32_t codigo = 0;
        Str<30> nome;
    } v_;
    BrowseControls controls_;
};

} // namespace zev::catalogue
