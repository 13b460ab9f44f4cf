#pragma once

#include "catalogue/flex_balance.h"
#include "ui/form_model.h"
#include "ui/form_view.h"

namespace zev::catalogue {

namespace detail {
// The window's values and their declaration, made before its dialog.
struct FlexBalanceForm {
    FlexBalanceForm(store::Database &db, int32_t company);
    FlexBalance balance;
    ui::FormModel form;
};
} // namespace detail

// "Consulta Saldo Flex" (ConsultaSaldoFlex): the flex balance of the active
// company, computed once when the window opens.
class FlexBalanceWindow : private detail::FlexBalanceForm, public ui::FormView {
public:
    FlexBalanceWindow(store::Database &db, int32_t company, QWidget *parent = nullptr);
    const FlexBalance &values() const { return balance; }
};

} // namespace zev::catalogue
