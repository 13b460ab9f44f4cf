#pragma once

#include "common/decimal.h"

// Arithmetic of the order rules. Decimal fields round where they are stored
// (Dec<d,p> assignment); expressions with a real operand are computed in
// binary floating point, as the rules say where that happens.
namespace zev::orders {

inline double real(const Decimal &d)
{
    return d.toDouble();
}
inline Decimal fromReal(double v)
{
    return Decimal::fromDouble(v);
}
// Real division that gives 0 for a zero divisor, like the decimal one.
inline double divide(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// x − x / 100 × pct
inline Decimal minusPercent(const Decimal &x, const Decimal &pct)
{
    return x - x / 100 * pct;
}

// `a` is a whole multiple of `b` (b not 0).
inline bool isWholeMultiple(const Decimal &a, const Decimal &b)
{
    if (b.isZero())
        return false;
    return (a / b).truncated() * b == a;
}

inline const Decimal &minOf(const Decimal &a, const Decimal &b)
{
    return b < a ? b : a;
}

} // namespace zev::orders
