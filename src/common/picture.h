#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace zev {

// A display picture: how a value is shown and how what a person types is read.
//   numbers   "@n12`2", "n12.`2", "@N7`2~%~", "@n06", "n-15`2", "n5.2", "n9.`2B"
//   text      "@s30"
//   dates     "@d05b", "@d06b", "@d06", "d010", "d010-", "d17", "@d14", "d014B"
//   times     "t01", "@t04"
//   patterns  "P##.###.###/####-##P", "p#####-###p", "p(##)####-####p"
// The leading "@" is optional and letters may be upper or lower case.
class Picture {
public:
    enum class Kind { Invalid, Number, Text, Date, Time, Pattern };
    enum class DateForm { DayMonthYear2, DayMonthYear4, YearMonthDay, ShortDate, MonthYear };

    Picture() = default;
    explicit Picture(QStringView spec);

    Kind kind() const { return kind_; }
    bool isValid() const { return kind_ != Kind::Invalid; }
    const QString &spec() const { return spec_; }

    int width() const { return width_; }
    int places() const { return places_; }
    const QString &suffix() const { return suffix_; }
    const QString &mask() const { return mask_; }
    int patternDigits() const;

    // Formatting. A number that does not fit the width shows as '#'s.
    QString format(const Decimal &v) const;
    QString formatDate(int32_t dayNumber) const;
    QString formatTime(int32_t stdTime) const;
    QString formatText(const QString &s) const;

    // What an entry does with what a person typed.
    struct Result {
        bool ok = false;
        QString error;     // in Portuguese, for the person, when !ok
        Decimal number;    // Number pictures, and Pattern pictures read as a number
        int32_t value = 0; // Date (day number) and Time (standard time)
        QString text;      // Text pictures; Pattern pictures: the typed value in the pattern
    };
    Result parse(const QString &typed) const;

private:
    Result parseNumber(const QString &typed) const;
    Result parseDate(const QString &typed) const;
    Result parseTime(const QString &typed) const;
    Result parsePattern(const QString &typed) const;

    QString spec_;
    Kind kind_ = Kind::Invalid;
    int width_ = 0;
    int places_ = 0;
    bool minus_ = false;
    bool zeroFill_ = false;
    bool blank_ = false;
    QChar decimal_ = u',';
    QChar group_;
    QString suffix_;
    QString mask_;
    DateForm dateForm_ = DateForm::DayMonthYear4;
    QChar dateSep_ = u'/';
    int timeForm_ = 1;
};

// Shorthands for a picture given as text.
QString formatNumber(const Decimal &v, QStringView picture);
QString formatDate(int32_t dayNumber, QStringView picture);
QString formatTime(int32_t stdTime, QStringView picture);

} // namespace zev
