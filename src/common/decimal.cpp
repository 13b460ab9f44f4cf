/*
 * Fixed-point decimal numbers held as a 128-bit mantissa m_ and a decimal scale s_, with value m_
 * / 10^s_. Rounding is half away from zero, done through divRound. Parsing, scaled() and
 * multiplication cap the scale at kMaxScale. When a result does not fit, addition and
 * multiplication drop one place from the finer operand and retry. Division lowers the number of
 * places it aims for. A result that cannot fit even at scale 0 becomes zero. Conversion to double
 * goes through text.
 */
#include "common/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zev {
namespace {

using i128 = __int128;

// 10^38 is the largest power of ten below 2^127, about 1.7e38, so it is the last one a signed
// 128-bit value holds.
constexpr int kMaxPow = 38;

// Built at compile time, so pow10 is a table lookup valid for n in 0…kMaxPow.
struct Pow10Table {
    i128 v[kMaxPow + 1];
    constexpr Pow10Table() : v()
    {
        v[0] = 1;
        for (int i = 1; i <= kMaxPow; ++i)
            v[i] = v[i - 1] * 10;
    }
};
constexpr Pow10Table kPow10;

i128 pow10(int n)
{
    return kPow10.v[n];
}

// q = n / d rounded half away from zero (d > 0).
i128 divRound(i128 n, i128 d)
{
    // Rounds by the magnitude of the remainder: 7/2 gives q 3 and r 1, and since 1 >= 2-1 the
    // result becomes 4; -7/2 gives -4. Comparing r with d-r avoids computing 2r.
    i128 q = n / d;
    i128 r = n % d;
    if (r < 0)
        r = -r;
    if (r >= d - r)
        q += (n < 0) ? -1 : 1;
    return q;
}

bool mulOverflows(i128 a, i128 b, i128 *out)
{
    return __builtin_mul_overflow(a, b, out);
}

// Raises the scale of (m, s) to `target` (> s); false on overflow.
bool rescaleUp(i128 m, int s, int target, i128 *out)
{
    // This guard comes before pow10, whose table ends at 10^38.
    if (target - s > kMaxPow)
        return false;
    return !mulOverflows(m, pow10(target - s), out);
}

} // namespace

Decimal Decimal::scaled(__int128 mantissa, int scale)
{
    Decimal d;
    d.m_ = mantissa;
    d.s_ = scale;
    // A negative scale means m·10^-scale: (5, -2) becomes 500 at scale 0, and a product that
    // overflows becomes zero.
    if (scale < 0) {
        d.s_ = 0;
        i128 r;
        d.m_ = mulOverflows(mantissa, pow10(-scale), &r) ? 0 : r;
    } else if (scale > kMaxScale) {
        d = d.rounded(kMaxScale);
    }
    return d;
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Zero always gets scale 0, so every zero has the same form.
    if (d.m_ == 0) {
        d.s_ = 0;
        return d;
    }
    // Strips trailing zeros: 1500 at scale 3 (1.500) becomes 15 at scale 1.
    while (d.s_ > 0 && d.m_ % 10 == 0) {
        d.m_ /= 10;
        --d.s_;
    }
    return d;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v) || v == 0.0)
        return Decimal();
    char buf[64];
    // The shortest text that round-trips: 0.1 gives "0.1", which parses to exactly 1 at scale 1
    // instead of the binary expansion; the text may carry an exponent such as "1e-07".
    auto res = std::to_chars(buf, buf + sizeof buf, v); // shortest round trip
    auto parsed = fromString(std::string_view(buf, res.ptr - buf));
    // Text that fromString rejects gives zero; for example "1e+300" is too large to fit.
    return parsed ? *parsed : Decimal();
}

std::optional<Decimal> Decimal::fromString(std::string_view t)
{
    size_t i = 0, n = t.size();
    // Spaces and tabs are ignored at both ends, and all-blank text fails.
    while (i < n && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    while (n > i && (t[n - 1] == ' ' || t[n - 1] == '\t'))
        --n;
    if (i == n)
        return std::nullopt;
    bool neg = false;
    if (t[i] == '+' || t[i] == '-') {
        neg = t[i] == '-';
        ++i;
    }
    // The digits gather in 64 bits while they fit (most numbers), then in
    // 128.
    uint64_t small = 0;
    i128 m = 0;
    int scale = 0, digits = 0, sigDigits = 0;
    bool seenPoint = false;
    int dropped = 0; // fraction digits beyond kMaxScale (rounded below)
    int firstDropped = -1;
    // Scanning stops at the first character that is neither a digit nor a point; only an exponent
    // may follow.
    for (; i < n; ++i) {
        const char c = t[i];
        if (c == '.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        ++digits;
        // Beyond kMaxScale fraction digits nothing more is stored; only the first dropped digit
        // takes part in rounding.
        if (seenPoint && scale >= kMaxScale) {
            if (firstDropped < 0)
                firstDropped = c - '0';
            ++dropped;
            continue;
        }
        // Leading zeros are not significant: "0.005" counts one significant digit but three places
        // of scale.
        if (sigDigits > 0 || c != '0')
            ++sigDigits;
        // 37 significant digits always stay below 10^37, well inside the 128-bit range.
        if (sigDigits > 37)
            return std::nullopt; // beyond the range we carry
        if (sigDigits <= 18)
            small = small * 10 + uint64_t(c - '0');
        else
            m = (sigDigits == 19 ? i128(small) : m) * 10 + (c - '0');
        if (seenPoint)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    // This applies only when the 128-bit path was never taken.
    if (sigDigits <= 18)
        m = i128(small);
    int exp = 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) {
            eneg = t[i] == '-';
            ++i;
        }
        int ed = 0;
        // An exponent has at most three digits, so exp stays within ±999.
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
            exp = exp * 10 + (t[i] - '0');
            if (++ed > 3)
                return std::nullopt;
        }
        if (ed == 0)
            return std::nullopt;
        if (eneg)
            exp = -exp;
    }
    // Anything left after the number or its exponent rejects the text: "12abc" gives nullopt.
    if (i != n)
        return std::nullopt;
    // A first dropped digit of 5 or more rounds the magnitude up; the sign is applied afterwards,
    // which makes the rounding half away from zero.
    if (firstDropped >= 5)
        ++m; // half away from zero on the magnitude
    (void)dropped;
    // The exponent shifts the scale: "1.5e2" is m 15, scale 1, exp 2, so s is -1 and m becomes 150
    // at scale 0.
    int s = scale - exp;
    Decimal d;
    if (s < 0) {
        i128 r;
        if (-s > kMaxPow || mulOverflows(m, pow10(-s), &r))
            return std::nullopt;
        d.m_ = r;
        d.s_ = 0;
    } else if (s > kMaxScale) {
        // Too many places after the exponent are rounded down to kMaxScale; a shift of more than
        // 38 places gives zero.
        if (s - kMaxScale > kMaxPow)
            d.m_ = 0;
        else
            d.m_ = divRound(m, pow10(s - kMaxScale));
        d.s_ = kMaxScale;
    } else {
        d.m_ = m;
        d.s_ = s;
    }
    if (neg)
        d.m_ = -d.m_;
    return d;
}

double Decimal::toDouble() const
{
    // Going through the text lets strtod round correctly once.
    return std::strtod(toString().c_str(), nullptr);
}

long long Decimal::toInt64() const
{
    // The integer part, truncated toward zero (-2.7 gives -2) and held at the long long limits.
    const i128 q = m_ / pow10(s_);
    if (q > std::numeric_limits<long long>::max())
        return std::numeric_limits<long long>::max();
    if (q < std::numeric_limits<long long>::min())
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(q);
}

std::string Decimal::toString() const
{
    // Normalizing first means no trailing zeros are printed: 1.500 prints as "1.5".
    const Decimal n = normalized();
    return n.toString(n.s_);
}

std::string Decimal::toString(int places) const
{
    char buf[64];
    return std::string(buf, size_t(toChars(buf, places)));
}

int Decimal::toChars(char *out, int places) const
{
    // places is brought into 0…kMaxScale.
    if (places < 0)
        places = 0;
    if (places > kMaxScale)
        places = kMaxScale;
    if (m_ == 0) { // most stored amounts: no arithmetic to do
        int n = 0;
        out[n++] = '0';
        if (places > 0) {
            out[n++] = '.';
            std::memset(out + n, '0', size_t(places));
            n += places;
        }
        return n;
    }
    const Decimal r = rounded(places);
    i128 m = r.m_;
    // rounded() may keep a smaller scale; bring it to `places`.
    if (r.s_ < places)
        m *= pow10(places - r.s_);
    const bool neg = m < 0;
    // Negating as -(m+1)+1 in unsigned arithmetic keeps the most negative mantissa from
    // overflowing.
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-(m + 1)) + 1 : static_cast<unsigned __int128>(m);
    char digits[48];
    int len = 0;
    if (u <= std::numeric_limits<uint64_t>::max()) {
        // The usual case: 64-bit division is many times faster.
        uint64_t v = static_cast<uint64_t>(u);
        do {
            digits[len++] = char('0' + int(v % 10));
            v /= 10;
        } while (v != 0);
    } else {
        do {
            digits[len++] = char('0' + int(u % 10));
            u /= 10;
        } while (u != 0);
    }
    // Pads with zeros so that a digit always comes before the point: 5 at 2 places gives the
    // digits 5, 0, 0 and prints "0.05".
    while (len <= places)
        digits[len++] = '0';
    int n = 0;
    if (neg)
        out[n++] = '-';
    // Digits were collected lowest first; the point goes right after the digit at index places.
    for (int i = len - 1; i >= 0; --i) {
        out[n++] = digits[i];
        if (i == places && places > 0)
            out[n++] = '.';
    }
    return n;
}

Decimal Decimal::rounded(int places) const
{
    if (places < 0)
        places = 0;
    // Never adds places: a value with fewer places comes back unchanged, so s_ may end up below
    // places.
    if (s_ <= places)
        return *this;
    Decimal d;
    const int drop = s_ - places;
    // 1.25 rounded to 1 place is divRound(125, 10), which gives 13 at scale 1; dropping more than
    // 38 places gives zero.
    d.m_ = drop > kMaxPow ? 0 : divRound(m_, pow10(drop));
    d.s_ = places;
    return d;
}

Decimal Decimal::truncated() const
{
    Decimal d;
    // Truncates toward zero like toInt64, but without the clamp.
    d.m_ = m_ / pow10(s_);
    d.s_ = 0;
    return d;
}

Decimal Decimal::roundTo(const Decimal &order) const
{
    if (order.isZero())
        return *this;
    const Decimal o = order.abs();
    // The nearest multiple of |order|: 17 to order 5 gives 3.4, rounded to 3, times 5, which is
    // 15.
    const Decimal q = (*this / o).rounded(0);
    return q * o;
}

int Decimal::integerDigits() const
{
    // Counts the digits of the integer part: 0.5 gives 0 and 123.4 gives 3.
    i128 q = m_ / pow10(s_);
    if (q < 0)
        q = -q;
    int n = 0;
    while (q != 0) {
        q /= 10;
        ++n;
    }
    return n;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.m_ = -d.m_;
    return d;
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    // At the same scale the mantissas compare directly.
    if (a.s_ == b.s_)
        return a.m_ < b.m_ ? -1 : (a.m_ > b.m_ ? 1 : 0);
    // Differing signs decide at once, so rescaling only ever happens between values of the same
    // sign.
    if (a.sign() != b.sign())
        return a.sign() < b.sign() ? -1 : 1;
    i128 x = a.m_, y = b.m_;
    if (a.s_ < b.s_) {
        if (!rescaleUp(a.m_, a.s_, b.s_, &x)) // |a| is beyond anything b can be
            return a.sign();
    } else if (!rescaleUp(b.m_, b.s_, a.s_, &y)) {
        // If b cannot be raised to a's scale, |b| exceeds anything a can be, and the result is the
        // opposite of b's sign.
        return -b.sign();
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    Decimal x = a, y = b;
    for (;;) {
        // Adds at the finer scale: 1.5 + 0.25 raises 15 to 150 at scale 2 and gives 175, which is
        // 1.75.
        const int s = std::max(x.s_, y.s_);
        i128 mx, my, sum;
        if (rescaleUp(x.m_, x.s_, s, &mx) && rescaleUp(y.m_, y.s_, s, &my) && !__builtin_add_overflow(mx, my, &sum)) {
            Decimal r;
            r.m_ = sum;
            r.s_ = s;
            return r;
        }
        // Out of range at this scale: give up places of the finer operand.
        if (s == 0)
            return Decimal(); // beyond any field of the program
        // On overflow the operand with more places loses one place, with rounding, and the sum is
        // tried again; once the scale is 0, the result is zero.
        if (x.s_ >= y.s_)
            x = x.rounded(x.s_ - 1);
        else
            y = y.rounded(y.s_ - 1);
    }
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    // Normalizing first keeps trailing zeros from inflating the product's scale or causing an
    // overflow that could be avoided.
    Decimal x = a.normalized(), y = b.normalized();
    for (;;) {
        i128 p;
        if (!__builtin_mul_overflow(x.m_, y.m_, &p)) {
            Decimal r;
            r.m_ = p;
            // Scales add: 1.5 × 0.25 is 15 × 25, which is 375 at scale 3, or 0.375.
            r.s_ = x.s_ + y.s_;
            if (r.s_ > Decimal::kMaxScale)
                r = r.rounded(Decimal::kMaxScale);
            return r;
        }
        // When both are at scale 0 and the product still overflows, the result is zero.
        if (x.s_ == 0 && y.s_ == 0)
            return Decimal();
        if (x.s_ >= y.s_)
            x = x.rounded(x.s_ - 1).normalized();
        else
            y = y.rounded(y.s_ - 1).normalized();
    }
}

Decimal operator/(const Decimal &a, const Decimal &b)
{
    // A zero divisor, like a zero numerator, gives zero rather than failing.
    if (b.m_ == 0 || a.m_ == 0)
        return Decimal();
    const Decimal x = a.normalized(), y = b.normalized();
    // a/b = (xm / ym) * 10^(ys - xs). Scale the numerator so the quotient
    // carries kDivisionPlaces places, or as many as fit.
    int places = Decimal::kDivisionPlaces;
    for (;;) {
        // k raises the numerator so the quotient has `places` places: for 1/3 with both scales 0,
        // k equals places, and divRound(10^places, 3) gives threes at that scale.
        const int k = std::max(0, places - x.s_ + y.s_);
        i128 n;
        if (k <= kMaxPow && !mulOverflows(x.m_, pow10(k), &n)) {
            Decimal r;
            // Divides by |y.m_| and applies y's sign afterwards, since divRound needs a positive
            // divisor.
            r.m_ = divRound(n, y.m_ < 0 ? -y.m_ : y.m_);
            if (y.m_ < 0)
                r.m_ = -r.m_;
            r.s_ = x.s_ + k - y.s_;
            if (r.s_ < 0) {
                i128 t;
                r.m_ = mulOverflows(r.m_, pow10(-r.s_), &t) ? 0 : t;
                r.s_ = 0;
            }
            // Normalized, so 1/4 comes out as 25 at scale 2 without trailing zeros.
            return r.normalized();
        }
        // If the numerator cannot be raised that far, one place fewer is tried; below zero places
        // the result is zero.
        if (--places < 0)
            return Decimal();
    }
}

Decimal &Decimal::operator+=(const Decimal &o)
{
    // The compound forms reuse the binary operators, with the same overflow and rounding rules.
    return *this = *this + o;
}
Decimal &Decimal::operator-=(const Decimal &o)
{
    return *this = *this - o;
}
Decimal &Decimal::operator*=(const Decimal &o)
{
    return *this = *this * o;
}
Decimal &Decimal::operator/=(const Decimal &o)
{
    return *this = *this / o;
}

} // namespace zev
