#pragma once

#include "catalogue/browse_controls.h"
#include "store/tables.h"
#include "ui/browse.h"

namespace zev::catalogue {

// "Pauta de Preços" (BrowsePauta): the price lists, only ever a lookup (the
// order header, the customer form, the product list). The "Código" tab shows
// the active company's lists that are not reserved to customers; the
// "Descrição" tab every list.
class PriceListBrowse : public ui::Browse<store::Pauta> {
    Q_OBJECT
public:
    enum Tab { ByCode, ByDescription };
    PriceListBrowse(store::Database &db, store::Pauta &buffer, int32_t company);
    ui::FormModel &controlsModel() { return controls_.model(); }

private:
    struct Vars {
        int32_t codigo = 0;
        Str<50> descricao;
    } v_;
    BrowseControls controls_;
};

} // namespace zev::catalogue
