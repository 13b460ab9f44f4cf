#pragma once

#include <cstdint>
#include <optional>

class QDate;
class QTime;

namespace zev {

// Standard date: day number counted from 28 December 1800 = 0 (so 1 January
// 1801 = 4); 0 means no date. Day number mod 7 is the weekday, 0 = Sunday.
struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

namespace stddate {

// Day number of a calendar date, or nullopt when the date does not exist or
// lies before 28 December 1800 or after 31 December 9999.
std::optional<int32_t> fromYmd(int year, int month, int day);
// Calendar date of a day number (0 gives 28 December 1800).
Ymd toYmd(int32_t dayNumber);
// 0 = Sunday … 6 = Saturday.
int weekday(int32_t dayNumber);
int32_t today();

int32_t fromQDate(const QDate &d); // 0 for an invalid date
QDate toQDate(int32_t dayNumber);  // invalid for 0

} // namespace stddate

// Standard time: hundredths of a second since midnight + 1; 0 means no time.
namespace stdtime {
int32_t fromHms(int h, int m, int s, int centis = 0);
void toHms(int32_t t, int *h, int *m, int *s);
int32_t now();
int32_t fromQTime(const QTime &t);
} // namespace stdtime

} // namespace zev
