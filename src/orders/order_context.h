#pragma once

#include "common/message.h"
#include "store/database.h"
#include "store/tables.h"

#include <functional>

// What the order rules work on: the order being edited and the records it
// refers to, read as the order form has them. Missing records count as
// cleared (zero, blank).
namespace zev::orders {

using namespace zev::store;

// Values the order form keeps besides the record fields (V:...).
struct FormValues {
    Dec<7, 2> txDescPauta; // V:TX_DESC_PAUTA, the price-list tier discount
    Decimal flexOutrosCre; // V:FLEX_OUTROS_CRE
    Decimal flexOutrosDeb; // V:FLEX_OUTROS_DEB
    Decimal vlFlex;        // V:VL_FLEX
    Decimal saldoFlex;     // V:SALDO_FLEX
    bool commissionExcess = false;
    Dec<7, 2> excessDiscount, excessLimit; // the discount and the sharing limit when there is an excess
    Dec<7, 2> paymentSurcharge;            // surcharge percentage the item prices contain
    Dec<15, 3> totalQuantity;              // V:TOT_QTDADE, sum of the item quantities (order recompute)
};

// The queries the order form leads to, for the windows that show them to
// wire. One that is not set is not offered: no question leads to it and no
// button opens it.
struct OrderQueries {
    // The receivables of a customer, its open titles (ConsultaCTR with "2").
    std::function<void(int32_t customer)> receivables;
    // The back office's orders of a customer (ConsultaPedido).
    std::function<void(int32_t customer)> backOfficeOrders;
};

class OrderContext {
public:
    OrderContext(Database &db, Presenter *presenter, int32_t activeCompany);

    Database &db;
    Presenter *presenter;
    int32_t activeCompany;
    ZevCfg cfg;   // the active company's configuration row
    Vendas order; // the order buffer of the form
    FormValues form;

    // Records the order refers to, read by refresh().
    Clientes customer;
    Vendedor seller;
    FormaPag payment;
    Municip customerMunicipality;
    Empresa company;
    Pauta priceList; // cleared when the order has none or it is missing
    bool hasPriceList = false;

    // Re-reads customer, seller, payment method, the customer's
    // municipality, the company and the price list from the order's fields.
    void refresh();
    QString customerState() const { return customerMunicipality.estado; }

    // Reads the product of the order's company; cleared when missing.
    Produto product(int32_t id) const;
    // The product's first row in the order's price list (cleared when none).
    bool priceListRow(int32_t productId, PauxPro *row) const;

    // Shows a message; without a presenter the default button answers.
    Button show(const Message &m) const { return presenter ? presenter->show(m) : m.defaultButton; }
    Button notice(const QString &text) const { return show(Message::notice(text)); }

    // The company's release-code key (zev.cfg, section "Liberação").
    QByteArray releaseKey;
    // Today's day number; tests set another day.
    int32_t today;

    OrderQueries queries;
};

} // namespace zev::orders
