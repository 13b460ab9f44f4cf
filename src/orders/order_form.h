#pragma once

#include "orders/analysis.h"
#include "orders/order_context.h"
#include "store/order_form_lock.h"
#include "ui/form.h"

#include <functional>
#include <memory>

namespace zev::orders {

// "Pedido" (UpdatePEDIDO): one order with its items. The header's rules run
// through the order rules; items are edited by the item form; "&OK" runs the
// checks of the order before it is saved.
class OrderForm {
public:
    enum Page { Order, Products, Other, Flex, DeliveryNotes, AnalysisTab };

    // `start`: for an insert, the caller's cleared buffer (customer or seller
    // preset); otherwise the order at `position`. `run` shows the forms this
    // one calls (items, delivery address); `afterSave` runs for the saved
    // order (the printout).
    OrderForm(Database &db, ui::Request request, const Vendas &start, int64_t position, int32_t company,
              Presenter *presenter, ui::FormRunner run, std::function<void(int32_t orderId)> afterSave = {});
    ~OrderForm();

    ui::Form<Vendas> &model() { return *form_; }
    // What the form works on; its `queries` are wired by the window that
    // can show them, and the form offers only those.
    OrderContext &context() { return ctx_; }
    ui::ChildRows &items() { return *items_; }
    // The order as the form leaves it (the caller positions its list on it).
    const Vendas &order() const { return ctx_.order; }
    // What the item form gets from the order form.
    bool priceListDiscount() const { return !ctx_.form.txDescPauta.isZero(); }
    // Recomputes the order and shows it again (after items changed).
    void recompute();

private:
    // Enter from the header on the first tab: the "Produtos" tab, at the bar
    // code entry when the reader is on, else at the item list.
    void enterProducts();
    void declareOrderPage();
    void declareCustomer();
    void declareTerms();
    void declareProductsPage();
    void declareItems();
    void declareOtherPages();
    void declareAnalysis();
    void declareFooter();
    void prime();
    void opened();
    void recomputeQuantities();
    void settleStoredTotals();
    QString itemsAsStored() const;
    void refresh();
    bool customerRule(bool okPass);
    bool paymentRule(bool okPass);
    bool beforeOkPass();
    void saved();
    bool mayAddItem();
    bool readCustomer();
    bool readPayment();
    bool readPriceList();
    QString carrierName(int32_t id) const;
    void loadOrderTypes();
    std::vector<ui::Choice> loadingPlaces() const;
    ui::Response runDeliveryAddress();
    ui::Response runItem(ui::Request r);

    OrderContext ctx_;
    TableHandle handle_;
    ui::FormRunner run_;
    std::function<void(int32_t)> afterSave_;
    std::unique_ptr<OrderFormInProgress> inProgress_;
    Table<VendasI> item_;
    Table<Produto> rowProduct_;
    std::unique_ptr<ui::Form<Vendas>> form_;
    std::shared_ptr<ui::ChildRows> items_;
    std::vector<ui::Choice> orderTypes_;
    bool typesFromTable_ = false;
    uint8_t shownSituation_ = 0;
    Analysis analysis_;
    Str<20> barCode_; // V:COD_BARRAS
    // The fields the rules move the focus to or ask about.
    ui::FieldRef paymentField_, freightPayerField_, discountField_, barCodeField_, itemsField_;
};

} // namespace zev::orders
