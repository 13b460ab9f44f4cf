/*
 * Derives and checks eight-digit release codes. The company's key is read from the configuration
 * file, and the real total is turned into whole cents. releaseCode reduces an HMAC-SHA-256 of the
 * flag, order number, customer and cents to six digits, then appends the flag. releaseCodeFits
 * takes the flag from the given code's last two digits, recomputes the code from it and compares
 * the two.
 */
#include "orders/release_code.h"

#include "common/decimal.h"
#include "common/profile.h"

#include <QMessageAuthenticationCode>

#include <cmath>

namespace zev::orders {

QByteArray releaseKey(const QString &cfgPath, int32_t company)
{
    return ProfileFile(cfgPath)
        .readString(QStringLiteral("Liberação"), QStringLiteral("Chave") + QString::number(company))
        .trimmed()
        .toUtf8();
}

std::optional<int64_t> totalInCents(double total)
{
    // The half-cent slack lets a total just above the maximum round down onto it; the check after
    // rounding rejects one that rounds past.
    if (!std::isfinite(total) || total < 0 || total > double(kMaxOrderTotalCents) / 100 + 0.005)
        return std::nullopt;
    // Through the shortest decimal text of the real: 1234.565 is 123457 cents.
    const int64_t cents = (Decimal::fromDouble(total) * 100).rounded(0).toInt64();
    if (cents < 0 || cents > kMaxOrderTotalCents)
        return std::nullopt;
    return cents;
}

std::optional<int64_t> releaseCode(const QByteArray &key, int flag, int32_t orderNumber, int32_t customer,
                                   int64_t totalCents)
{
    if (key.isEmpty() || flag < 0 || flag > 99)
        return std::nullopt;
    // The flag is always written with two digits, so flag 5 goes into the message as "05|…".
    const QByteArray message = QStringLiteral("%1|%2|%3|%4")
                                   .arg(flag, 2, 10, QChar(u'0'))
                                   .arg(orderNumber)
                                   .arg(customer)
                                   .arg(totalCents)
                                   .toUtf8();
    const QByteArray mac = QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
    // Dynamic truncation as one-time passwords do it: 31 bits from an offset
    // the last byte chooses.
    const int offset = uchar(mac[mac.size() - 1]) & 0x0f;
    // The offset is at most 15, so offset + 3 stays inside the 32-byte MAC.
    const uint32_t bits = (uint32_t(uchar(mac[offset])) & 0x7f) << 24 | uint32_t(uchar(mac[offset + 1])) << 16
                          | uint32_t(uchar(mac[offset + 2])) << 8 | uint32_t(uchar(mac[offset + 3]));
    // 31 bits modulo a million give the check part; times 100 leaves the last two digits for the
    // flag, so check 123456 with flag 7 gives 12345607.
    const int64_t check = bits % 1000000;
    return check * 100 + flag;
}

bool releaseCodeFits(const QByteArray &key, int64_t code, int32_t orderNumber, int32_t customer, double total)
{
    const std::optional<int64_t> cents = totalInCents(total);
    if (code <= 0 || code > 99999999 || !cents)
        return false;
    const auto expected = releaseCode(key, releaseFlag(code), orderNumber, customer, *cents);
    return expected && *expected == code;
}

} // namespace zev::orders
