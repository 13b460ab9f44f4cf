#pragma once

#include "orders/order_context.h"
#include "store/tables.h"
#include "ui/browse.h"
#include "ui/form_model.h"

#include <QHash>

#include <functional>

namespace zev::orders {

// How the windows open the printout of an order (the "Pedido" window).
using PrintOrder = std::function<void(store::Database &db, int32_t company, int32_t orderId)>;

// "Pedidos" (BrowsePEDIDO): the orders of the active company by number,
// customer or seller, under the status filter remembered in "zev.ini"; the
// door to the order form, the printout and duplicates.
class OrderBrowse : public ui::Browse<store::Vendas> {
    Q_OBJECT
public:
    enum Tab { ByNumber, ByCustomer, BySeller };

    // `queries`: the queries the order form offers (none when not set).
    OrderBrowse(store::Database &db, store::Vendas &buffer, int32_t company, PrintOrder print,
                OrderQueries queries = {});
    ~OrderBrowse() override;

    ui::FormModel &controlsModel() { return controls_; }
    void duplicate();
    void print();

private:
    void declareTabs();
    void declareControls();
    std::vector<store::SqlValue> situationArgs() const;
    QString customerName(int32_t id);

    struct Vars {
        uint8_t qsit = 5;
        int32_t number = 0;
        int32_t customer = 0; // the "Cliente" tab's customer
        int32_t seller = 0;   // the "Vendedor" tab's seller code
    } v_;
    int32_t company_;
    PrintOrder print_;
    OrderQueries queries_;
    store::Table<store::Clientes> customer_;
    store::Table<store::Vendedor> seller_;
    store::Table<store::Clientes> rowCustomer_;
    QHash<int32_t, QString> names_;
    ui::FormModel controls_;
};

// The order list opened from the menu: it keeps its own record buffer.
using OrderList = ui::WithOwnBuffer<OrderBrowse, store::Vendas>;

// Runs the order form over the order at `position` (for an insert, `buffer`
// holds the presets); `buffer` gets the order it ends on.
ui::Response runOrderForm(store::Database &db, store::Vendas &buffer, int64_t position, ui::Request r, int32_t company,
                          const PrintOrder &print, const ui::FormRunner &run, const OrderQueries &queries = {});

} // namespace zev::orders
