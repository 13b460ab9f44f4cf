#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Release codes: eight digits, a six-digit check part followed by a two-digit
// flag. The commercial department issues a code for one order; the check
// part is an HMAC-SHA-256 of the flag, the order number, the customer id and
// the order total in cents under the company's key, reduced to six digits.
// A code fits only the order and total it was issued for.
namespace zev::orders {

// The company's key: setting "Chave" + company id of section "Liberação" in
// the configuration file given (zev.cfg); empty when there is none.
QByteArray releaseKey(const QString &cfgPath, int32_t company);

// Total in cents, the real total rounded half away from zero; none for a
// total no order can have (negative, not a number, or beyond
// kMaxOrderTotalCents), so that a code fits only the total it was issued for.
inline constexpr int64_t kMaxOrderTotalCents = 999'999'999'999'999; // 9.999.999.999.999,99
std::optional<int64_t> totalInCents(double total);

// The eight-digit code for these values; nullopt without a key or with a
// flag outside 0..99.
std::optional<int64_t> releaseCode(const QByteArray &key, int flag, int32_t orderNumber, int32_t customer,
                                   int64_t totalCents);

// The flag part of a code (its last two digits).
inline int releaseFlag(int64_t code)
{
    return int(code % 100);
}

// True when `code` fits the order.
bool releaseCodeFits(const QByteArray &key, int64_t code, int32_t orderNumber, int32_t customer, double total);

} // namespace zev::orders
