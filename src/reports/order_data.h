#pragma once

#include "store/database.h"
#include "store/tables.h"

#include <QString>

#include <vector>

// Everything the order printout shows, read from the store in one go. Every
// read that finds nothing leaves its record cleared (printed blank).
namespace zev::reports {

struct PrintItem {
    store::VendasI item;
    store::Produto product;
    int productError = 0; // the store's error code when the product is missing
    QString accessories;  // "Subgrupo: Descrição, …"
};

struct PrintOrder {
    int32_t activeCompany = 0;
    store::Vendas order;
    store::Clientes customer;
    store::Municip municipality; // of the customer
    store::Empresa company;
    store::Vendedor seller;
    store::FormaPag payment;
    store::Pauta priceList;
    store::Transp carrier;
    QString orderType; // "Natureza Operação"
    std::vector<PrintItem> items;
};

// The order and what it refers to; items in entry order, or in product order.
PrintOrder loadPrintOrder(store::Database &db, const store::Vendas &order, int32_t activeCompany, bool productOrder);

// Whether the order has at least one item.
bool orderHasItems(store::Database &db, int32_t orderId);

// ZEVCFG:MODELO_PEDIDO of the company: the layouts it allows.
int32_t allowedLayouts(store::Database &db, int32_t company);

// The customer's order e-mail (CLI:EMAIL_ZEV) and general one (CLI:E_MAIL).
struct CustomerMail {
    bool found = false;
    QString orderMail;
    QString mail;
};
CustomerMail customerMail(store::Database &db, int32_t customerId);

// Stores `address` as the customer's order e-mail, or clears it when it is
// the customer's general address. Succeeds too when unchanged or when there
// is no such customer.
store::Result saveCustomerMail(store::Database &db, int32_t customerId, const QString &address);

// An order read by its number.
store::Result findOrder(store::Database &db, int32_t number, store::Vendas *order);

} // namespace zev::reports
