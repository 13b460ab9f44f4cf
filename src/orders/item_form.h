#pragma once

#include "orders/accessories.h"
#include "orders/item_rules.h"
#include "orders/order_context.h"
#include "ui/form.h"

#include <memory>

namespace zev::orders {

// "Item do pedido" (UpdatePED_ITEN): one item of the order in the context.
// The product by code, six-digit code, bar code, list or characteristics;
// its price from the price list and payment method; quantities by pieces and
// length for the products sold so; accessories on a second tab; the item
// recomputed at every change; after a new item is saved the form primes the
// next one.
class ItemForm {
public:
    enum Page { ItemPage, AccessoriesPage };

    // `item`: the handle whose buffer holds the item (for an insert, cleared
    // with VDAI:ID_VENDA set). `priceListDiscount`: the order has one.
    ItemForm(OrderContext &ctx, Table<VendasI> &item, ui::Request request, bool priceListDiscount, ui::FormRunner run);
    ~ItemForm();

    ui::Form<VendasI> &model() { return *form_; }
    const Produto &product() const { return product_; }
    // The product code as the "Produto:" entry holds it.
    QString productCode() const { return code_.value(); }

private:
    void declareProduct();
    void declareQuantities();
    void declareValues();
    void declareAccessories();
    void declareHistory();
    void prime();
    void opened();
    void refresh();
    bool productRule(bool okPass);
    bool quantityRule(bool okPass);
    bool saveChecks();
    void recompute();
    bool readProduct();
    bool typesLockPrice() const;
    ui::Response runCharacteristics();
    const AccessoryChoice *chosenAccessory() const;

    OrderContext &ctx_;
    Table<VendasI> &item_;
    VendasI &rec_;
    bool priceListDiscount_;
    ui::FormRunner run_;
    Produto product_;
    PauxPro listRow_;
    Str<20> code_; // the product code typed
    QList<PriceHistoryRow> history_;
    QList<SubgroupChoice> subgroups_;
    QList<AccessoryChoice> accessories_;
    QList<ItemAccessory> itemAccessories_;
    int32_t subgroup_ = 0;  // the subgroup chosen on the accessories tab
    int32_t accessory_ = 0; // the accessory chosen
    Dec<13, 2> value_;      // V:VALOR
    // The fields the checks move the focus to.
    ui::FieldRef productField_, piecesField_, quantityField_, priceField_;
    ui::FieldRef itemAccessoriesField_; // L9
    std::unique_ptr<ui::Form<VendasI>> form_;
};

// "Consulta Característica" (ConsultaCaracteristica): a product found by up
// to five characteristics, with its accessories chosen in one step.
class CharacteristicsForm {
public:
    CharacteristicsForm(OrderContext &ctx, int32_t itemId, const QString &productCode, Presenter *presenter);
    ui::FormModel &model() { return form_; }
    // The product chosen, after a completed response.
    const Produto &product() const { return product_; }

private:
    void chooseProduct();
    bool ok();

    OrderContext &ctx_;
    int32_t itemId_;
    QString carac_[5];
    int32_t productId_ = 0;
    int32_t accessory_[3] = {0, 0, 0};
    ui::FieldRef accessoryFields_[3];
    QList<Produto> products_;
    Produto product_;
    ui::FormModel form_;
};

} // namespace zev::orders
