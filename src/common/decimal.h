#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// Exact decimal number: an integer mantissa scaled by a power of ten.
// + - * are exact; / keeps kDivisionPlaces places (halves away from zero);
// division by zero gives 0. Rounding happens only where a value is stored
// (rounded(), or assignment to a Dec<d,p> field).
class Decimal {
public:
    static constexpr int kMaxScale = 30;
    static constexpr int kDivisionPlaces = 24;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_(v) {}
    constexpr Decimal(long v) : m_(v) {}
    constexpr Decimal(long long v) : m_(v) {}
    constexpr Decimal(unsigned v) : m_(v) {}

    // Scaled constructor: Decimal::scaled(12345, 2) == 123.45
    static Decimal scaled(__int128 mantissa, int scale);

    // Shortest decimal text that reads back as the same double ("0.1", not
    // 0.1000000000000000055...). NaN and infinities give 0.
    static Decimal fromDouble(double v);
    // Plain text: optional sign, digits, optional '.' and digits, optional
    // exponent. Surrounding blanks allowed. Anything else: nullopt.
    static std::optional<Decimal> fromString(std::string_view text);

    double toDouble() const;
    // Truncates towards zero, like INT(); saturates on overflow.
    long long toInt64() const;
    // Minimal text: "1234.5", "-0.01", "0".
    std::string toString() const;
    // Fixed number of places, rounded half away from zero: "1234.50".
    std::string toString(int places) const;
    // The same into `buf` (at least 48 bytes), without allocating; returns the length.
    int toChars(char *buf, int places) const;

    // Rounds to `places` places, halves away from zero.
    Decimal rounded(int places) const;
    // Drops the fraction (INT).
    Decimal truncated() const;
    // ROUND(x, order): the multiple of `order` nearest to x, halves away from
    // zero; an order of 0 leaves x as it is.
    Decimal roundTo(const Decimal &order) const;

    Decimal abs() const { return m_ < 0 ? -*this : *this; }
    int sign() const { return m_ > 0 ? 1 : (m_ < 0 ? -1 : 0); }
    bool isZero() const { return m_ == 0; }
    int scale() const { return s_; }
    // Number of digits before the decimal point (0 for |x| < 1).
    int integerDigits() const;

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &o);
    Decimal &operator-=(const Decimal &o);
    Decimal &operator*=(const Decimal &o);
    Decimal &operator/=(const Decimal &o);

    static int compare(const Decimal &a, const Decimal &b);

private:
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    friend Decimal operator/(const Decimal &a, const Decimal &b);
    Decimal normalized() const;

    __int128 m_ = 0;
    int s_ = 0;
};

// A decimal variable or field declared dec(D,P): every value stored into it is
// rounded to P places, halves away from zero.
template <int D, int P>
class Dec {
    static_assert(P >= 0 && P <= D, "dec(d,p) needs 0 <= p <= d");

public:
    static constexpr int digits = D;
    static constexpr int places = P;

    Dec() = default;
    Dec(const Decimal &v) : v_(v.rounded(P)) {}
    Dec(int v) : v_(v) {}
    Dec &operator=(const Decimal &v)
    {
        v_ = v.rounded(P);
        return *this;
    }
    Dec &operator=(int v)
    {
        v_ = Decimal(v);
        return *this;
    }
    operator const Decimal &() const { return v_; }
    const Decimal &value() const { return v_; }
    double toDouble() const { return v_.toDouble(); }
    bool isZero() const { return v_.isZero(); }
    std::string toString() const { return v_.toString(P); }

    Dec &operator+=(const Decimal &o)
    {
        Decimal t = v_;
        t += o;
        return *this = t;
    }
    Dec &operator-=(const Decimal &o)
    {
        Decimal t = v_;
        t -= o;
        return *this = t;
    }

private:
    Decimal v_;
};

// Free operators, so that Dec<d,p> fields and integers mix with decimals.
Decimal operator+(const Decimal &a, const Decimal &b);
Decimal operator-(const Decimal &a, const Decimal &b);
Decimal operator*(const Decimal &a, const Decimal &b);
Decimal operator/(const Decimal &a, const Decimal &b);
inline bool operator==(const Decimal &a, const Decimal &b)
{
    return Decimal::compare(a, b) == 0;
}
inline bool operator!=(const Decimal &a, const Decimal &b)
{
    return Decimal::compare(a, b) != 0;
}
inline bool operator<(const Decimal &a, const Decimal &b)
{
    return Decimal::compare(a, b) < 0;
}
inline bool operator<=(const Decimal &a, const Decimal &b)
{
    return Decimal::compare(a, b) <= 0;
}
inline bool operator>(const Decimal &a, const Decimal &b)
{
    return Decimal::compare(a, b) > 0;
}
inline bool operator>=(const Decimal &a, const Decimal &b)
{
    return Decimal::compare(a, b) >= 0;
}

} // namespace zev
