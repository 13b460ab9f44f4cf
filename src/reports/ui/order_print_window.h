#pragma once

#include "reports/order_print_model.h"
#include "ui/form_model.h"
#include "ui/form_view.h"
#include "ui/message_box.h"

class QWidget;

namespace zev::reports {

namespace detail {
struct WaitingPresenter : zev::ui::WidgetPresenter {
    using WidgetPresenter::WidgetPresenter;
    Button show(const Message &m) override;
};

// The window's rules and their declaration, made before its dialog.
struct OrderPrintForm {
    OrderPrintForm(store::Database &db, int32_t company, const store::Vendas &order, QWidget *parent,
                   PrintOutputs outputs);
    WaitingPresenter messages;
    OrderPrintModel print;
    zev::ui::FormModel form;
};
} // namespace detail

// The window "Pedido" (ImpPedido): the layout, the mail address and the item
// order, then "&Visualizar", "&Imprimir", "&Enviar e-mail" or "&PDF", each of
// which runs and closes the window. Closing by any means remembers the
// choices and keeps the address in the customer.
class OrderPrintWindow : private detail::OrderPrintForm, public zev::ui::FormView {
public:
    // `outputs`: the preview, printer and file opener (the report writer's
    // widgets and the desktop's viewer when not given).
    OrderPrintWindow(store::Database &db, int32_t company, const store::Vendas &order, QWidget *parent = nullptr,
                     PrintOutputs outputs = {});
    // False after "Pedido sem itens!" (the window does not open).
    bool run();
    OrderPrintModel &printModel() { return print; }
};

// Prints the order `orderId` through the window "Pedido", modally: after an
// order is saved, and from the orders browse. Nothing happens when the order
// does not exist.
void runOrderPrint(store::Database &db, int32_t company, int32_t orderId, QWidget *parent);

} // namespace zev::reports
