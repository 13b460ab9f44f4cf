/*
 * Links each C++ type that a table declaration uses to a field kind, a size and a number of
 * decimal places, all known at compile time through FieldTraits. Date wraps a day number so a date
 * field can be told apart from a Long that merely holds days. The macros at the end are the
 * spellings declarations use for these types.
 */
#pragma once

#include "common/decimal.h"
#include "common/text.h"

#include <QString>

#include <cstdint>

namespace zev::store {

// A date-typed field: holds the standard day number (0 = no date) and is
// stored as "YYYY-MM-DD" (NULL for no date). Long fields that hold day
// numbers stay plain integers.
class Date {
public:
    Date() = default;
    // Converts implicitly both ways, so a Date reads and assigns like its day number; 0 means no
    // date.
    Date(int32_t day) : day_(day) {}
    operator int32_t() const { return day_; }
    int32_t day() const { return day_; }

private:
    int32_t day_ = 0;
};

enum class FieldType { Long, Short, Byte, Real, Decimal, String, Date, Memo };

template <class T>
struct FieldTraits;
template <>
struct FieldTraits<int32_t> {
    static constexpr FieldType type = FieldType::Long;
    static constexpr int size = 0, places = 0;
};
template <>
struct FieldTraits<int16_t> {
    static constexpr FieldType type = FieldType::Short;
    static constexpr int size = 0, places = 0;
};
template <>
struct FieldTraits<uint8_t> {
    static constexpr FieldType type = FieldType::Byte;
    static constexpr int size = 0, places = 0;
};
template <>
struct FieldTraits<double> {
    static constexpr FieldType type = FieldType::Real;
    static constexpr int size = 0, places = 0;
};
template <int D, int P>
struct FieldTraits<Dec<D, P>> {
    // Dec<9, 2> gives size 9 and places 2.
    static constexpr FieldType type = FieldType::Decimal;
    static constexpr int size = D, places = P;
};
template <int N>
struct FieldTraits<Str<N>> {
    static constexpr FieldType type = FieldType::String;
    static constexpr int size = N, places = 0;
};
template <>
struct FieldTraits<Date> {
    static constexpr FieldType type = FieldType::Date;
    static constexpr int size = 0, places = 0;
};
template <>
struct FieldTraits<QString> {
    static constexpr FieldType type = FieldType::Memo;
    // A memo has no length in its type, so it carries the fixed size 64000.
    static constexpr int size = 64000, places = 0;
};

} // namespace zev::store

// Spellings used by the table declarations.
#define ZEV_LONG int32_t
#define ZEV_SHORT int16_t
#define ZEV_BYTE uint8_t
#define ZEV_REAL double
#define ZEV_DEC(d, p) ::zev::Dec<d, p>
#define ZEV_STR(n) ::zev::Str<n>
// Gives a string one character shorter than n: ZEV_CSTR(31) is Str<30>. The parentheses let n be
// an expression.
#define ZEV_CSTR(n) ::zev::Str<(n)-1>
#define ZEV_DATE ::zev::store::Date
#define ZEV_MEMO QString
