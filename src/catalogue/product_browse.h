#pragma once

#include "catalogue/product_rules.h"
#include "store/codes.h"
#include "store/tables.h"
#include "ui/browse.h"
#include "ui/form_model.h"

namespace zev::catalogue {

// "Produtos" (browseprodutos): the products of the active company by code,
// name (the name contains what is typed), reference, under the situation
// filter, with the prices of any price list. Products are only consulted
// here (UpdProduto, read-only). In select mode it is the item form's
// product lookup; it opens on the product chosen or highlighted last.
class ProductBrowse : public ui::Browse<store::Produto> {
    Q_OBJECT
public:
    enum Tab { ByCode, ByName, ByNameFilter, ByReference };

    // `priceList`: the code of the price list whose prices are shown at first
    // (the order's, for the item form; 0: the products' own prices).
    ProductBrowse(store::Database &db, store::Produto &buffer, int32_t company, int32_t priceList = 0);
    ~ProductBrowse() override;

    ui::FormModel &controlsModel() { return controls_; }
    // V:COD_PAUTA and V:PRECO_ITEM as the window shows them.
    int32_t priceListCode() const { return v_.codPauta; }
    QString unitPriceText() const;

private:
    void declareColumns();
    void declareTabs();
    void declareControls();
    void declareLocators();
    bool priceListAccepted();
    void highlightedMoved();
    void openProductForm(ui::Request r);
    void positionOnRemembered();
    void rememberHighlighted();

    struct Vars {
        uint8_t ativo = store::ActiveFilter::Active;
        int32_t codPauta = 0;
        Str<14> codigo;
        Str<40> nome;
        Str<40> nomeProd;
        Str<20> refer;
    } v_;
    int32_t company_;
    mutable ListPrices prices_;
    store::Table<store::Pauta> lookupPauta_; // where BrowsePauta leaves its choice
    store::Table<store::Produto> shown_;     // the highlighted product
    bool hasShown_ = false;
    ui::FormModel controls_;
};

} // namespace zev::catalogue
