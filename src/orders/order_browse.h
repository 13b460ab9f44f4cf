#pragma once

#include "store/tables.h"
#include "ui/browse.h"
#include "ui/form_model.h"
#include "ui/message_box.h"

#include <QHash>

#include <functional>

namespace zev::orders {

// How the windows open the printout of an order (the "Pedido" window).
using PrintOrder = std::function<void(store::Database &db, int32_t company, int32_t orderId, QWidget *parent)>;

// "Pedidos" (BrowsePEDIDO): the orders of the active company by number,
// customer or seller, under the status filter remembered in "zev.ini"; the
// door to the order form, the printout and duplicates.
class OrderBrowse : public ui::Browse<store::Vendas> {
    Q_OBJECT
public:
    enum Tab { ByNumber, ByCustomer, BySeller };

    OrderBrowse(store::Database &db, store::Vendas &buffer, int32_t company, PrintOrder print,
                QWidget *parent = nullptr);
    ~OrderBrowse() override;

    ui::FormModel &controlsModel() { return controls_; }
    void duplicate();
    void print();

protected:
    void closeEvent(QCloseEvent *e) override;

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
    store::Table<store::Clientes> customer_;
    store::Table<store::Vendedor> seller_;
    store::Table<store::Clientes> rowCustomer_;
    QHash<int32_t, QString> names_;
    ui::WidgetPresenter presenterForControls_;
    ui::FormModel controls_;
};

// The order list opened from the menu: it keeps its own record buffer.
namespace detail {
struct OwnOrderBuffer {
    store::Vendas ownBuffer;
};
} // namespace detail
class OrderListWindow : private detail::OwnOrderBuffer, public OrderBrowse {
public:
    OrderListWindow(store::Database &db, int32_t company, PrintOrder print, QWidget *parent = nullptr)
        : OrderBrowse(db, ownBuffer, company, std::move(print), parent)
    {
    }
};

// Runs the order form in its dialog over the order at `position` (for an
// insert, `buffer` holds the presets); `buffer` gets the order it ends on.
ui::Response runOrderForm(store::Database &db, store::Vendas &buffer, int64_t position, ui::Request r,
                          int32_t company, const PrintOrder &print, QWidget *parent);

} // namespace zev::orders
