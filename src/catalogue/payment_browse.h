#pragma once

#include "catalogue/browse_controls.h"
#include "store/tables.h"
#include "ui/browse.h"

namespace zev::catalogue {

// "Formas de Pagamento" (BrowseFORMAPAG): the payment methods of the active
// company by description or code; the order form's payment-method lookup.
// No close button: the window's own close box closes it.
class PaymentBrowse : public ui::Browse<store::FormaPag> {
    Q_OBJECT
public:
    enum Tab { ByDescription, ByCode };
    PaymentBrowse(store::Database &db, store::FormaPag &buffer, int32_t company);
    ui::FormModel &controlsModel() { return controls_.model(); }

private:
    struct Vars {
        Str<30> descr;
        int32_t codigo = 0;
    } v_;
    BrowseControls controls_;
};

// "Bancaria" for a collection through the bank, else "Carteira".
QString collectionText(const store::FormaPag &p);

} // namespace zev::catalogue
