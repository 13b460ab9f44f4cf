#pragma once

#include "store/order_status.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

// The domain's codes, named once: what the numbers in the tables mean.
namespace zev::store {

// "Pendente", "Liberado", "Transmitido", "Cancelado"; "" for another value.
QString orderStatusName(int status);
// "P", "L", "T", "C"; a blank for another value.
QString orderStatusLetter(int status);
// The statuses as a drop list's items (name, code), and "Todas" after them
// when `withEvery`.
std::vector<std::pair<QString, QString>> orderStatusChoices(bool withEvery);

// --- VDA:TIPOV, the order's type (or the id of a zevtipoped row)
struct OrderType {
    static constexpr uint8_t Normal = 1; // "Venda Normal"
    static constexpr uint8_t Bonus = 2;  // "Bonificação"
};
// Types whose payment method is not chosen by the representative.
bool orderTypeLocksPayment(int type);
// Types whose unit price and discounts are not typed.
bool orderTypeLocksPrice(int type);

// --- ZEVCFG:BLOQUEIOS1, the company's restrictions
struct Restriction {
    static constexpr uint8_t MinimumPrice = 1;    // an item's price is checked against its minimum
    static constexpr uint8_t DiscountsLocked = 2; // discounts are not typed
    static constexpr uint8_t CreditLimit = 4;     // the credit limit is checked at release
    static constexpr uint8_t NoNewCustomers = 8;  // new customers cannot be registered
};
inline bool restricted(int restrictions, uint8_t bit)
{
    return (restrictions & bit) != 0;
}

// --- ZEVCFG:SISTEMA, the back office the central database serves
enum class BackOffice { Unknown, Sig, Orvane };
BackOffice backOfficeOf(const QString &sistema);
// "sig", "orvane" (the schema of its tables); "" for Unknown.
QString backOfficeSchema(BackOffice b);

// --- CLI:ID: customers registered on this computer and not yet uploaded
// have ids above 900000; the rest are the central database's.
inline constexpr int32_t kLocalCustomerBase = 900000;
inline bool isLocalCustomer(int64_t id)
{
    return id > kLocalCustomerBase;
}
// The id of a new customer from highest id + 1: numbers not above 900000
// move into the local range as 900000 + (n mod 100000), never 900000 itself
// (a central id).
int64_t localCustomerId(int64_t next);

// --- CLI:ATIVO, PRO:ATIVO, and the lists' "Situação:" filter over them
struct ActiveFilter {
    static constexpr uint8_t Inactive = 0;
    static constexpr uint8_t Active = 1;
    static constexpr uint8_t Every = 2; // not a value of the field: the filter's "Todos"
};
// " Ativos", " Inativos", " Todos" as a drop list's items (name, code).
std::vector<std::pair<QString, QString>> activeFilterChoices();
// The filter over a table's "ativo": its SQL, which takes the choice twice.
QString activeFilterSql();

// --- PEDCON: the back office's orders, as the queries and the printout show them
// PEDCON:SITUACAO
struct BackOfficeStatus {
    static constexpr uint8_t Pending = 1;   // "Pendente"
    static constexpr uint8_t Released = 2;  // "Liberado"
    static constexpr uint8_t Invoiced = 3;  // "Faturado"
    static constexpr uint8_t Cancelled = 4; // "Cancelado"
    // Not a status: the reports' choice " Todos" (every status).
    static constexpr uint8_t Every = 5;
};
// PEDCON:SITUACAO: "Pendente", "Liberado", "Faturado", "Cancelado"; "" else.
QString backOfficeStatusName(int situacao);
// PEDCON:SIT_PED: "FP", "FT", "CA"; "" else.
QString backOfficeInvoiceStatus(int sitPed);
// PEDCON:TIPO: "Normal", "Devolução", "Orçamento"; "" else.
QString saleTypeName(const QString &tipo);

} // namespace zev::store
