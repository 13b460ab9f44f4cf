#pragma once

#include "catalogue/browse_controls.h"
#include "store/tables.h"
#include "ui/browse.h"

namespace zev::catalogue {

// "Municípios" (BrowseMunic): every municipality by name or id; the lookup
// of the customer windows, the delivery address and the customer report.
class MunicipalityBrowse : public ui::Browse<store::Municip> {
    Q_OBJECT
public:
    enum Tab { ByName, ById };
    MunicipalityBrowse(store::Database &db, store::Municip &buffer);
    ui::FormModel &controlsModel() { return controls_.model(); }

private:
    struct Vars {
        Str<30> nome;
        int32_t id = 0;
    } v_;
    BrowseControls controls_;
};

} // namespace zev::catalogue
