/*
 * Converts between calendar dates and day numbers counted from 28 December 1800, and between clock
 * times and hundredths of a second plus one. daysFromCivil and civilFromDays count days from
 * 1970-01-01, and kEpoch shifts those counts to day numbers. The Qt helpers wrap these conversions
 * and turn any failure into 0.
 */
#include "common/stddate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zev {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

Ymd civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const int64_t kEpoch = daysFromCivil(1800, 12, 28); // day number 0

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

namespace stddate {

std::optional<int32_t> fromYmd(int year, int month, int day)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1800 || year > 9999 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // Years divisible by 100 but not by 400 have no 29 February, so 1900-02-29 is refused.
    const int last = kDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
    if (day > last)
        return std::nullopt;
    const int64_t n = daysFromCivil(year, unsigned(month), unsigned(day)) - kEpoch;
    // Dates in 1800 before 28 December pass the year check but give a negative n.
    if (n < 0)
        return std::nullopt;
    return static_cast<int32_t>(n);
}

Ymd toYmd(int32_t dayNumber)
{
    return civilFromDays(kEpoch + dayNumber);
}

int weekday(int32_t dayNumber)
{
    // C++ % keeps the sign of a negative dividend, so -3 gives -3 here and is moved to 4.
    const int w = dayNumber % 7;
    return w < 0 ? w + 7 : w;
}

int32_t today()
{
    return fromQDate(QDate::currentDate());
}

int32_t fromQDate(const QDate &d)
{
    if (!d.isValid())
        return 0;
    // A valid QDate outside the range fromYmd accepts also gives 0.
    return fromYmd(d.year(), d.month(), d.day()).value_or(0);
}

QDate toQDate(int32_t dayNumber)
{
    if (dayNumber <= 0)
        return QDate();
    const Ymd y = toYmd(dayNumber);
    return QDate(y.year, y.month, y.day);
}

} // namespace stddate

namespace stdtime {

int32_t fromHms(int h, int m, int s, int centis)
{
    // The +1 keeps midnight apart from 0, which means no time: fromHms(0,0,0) is 1, and
    // fromHms(1,2,3,4) is 372305.
    return ((h * 60 + m) * 60 + s) * 100 + centis + 1;
}

void toHms(int32_t t, int *h, int *m, int *s)
{
    // toHms(372305) drops the hundredths and leaves 3723 seconds, which is 1:02:03. Hours wrap at
    // 24, and a t of 0 or less gives 0:00:00.
    int32_t c = t > 0 ? (t - 1) / 100 : 0;
    *s = c % 60;
    c /= 60;
    *m = c % 60;
    *h = (c / 60) % 24;
}

int32_t fromQTime(const QTime &t)
{
    if (!t.isValid())
        return 0;
    return fromHms(t.hour(), t.minute(), t.second(), t.msec() / 10);
}

int32_t now()
{
    return fromQTime(QTime::currentTime());
}

} // namespace stdtime
} // namespace zev
