#pragma once

#include "common/decimal.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// What a report prints: values by name, and the bands in the order printed.
namespace zev::reports {

class Value {
public:
    enum class Kind { Text, Number, Date };

    Value() = default;
    Value(const QString &text) : text_(text) {}
    Value(const char *text) : text_(QString::fromUtf8(text)) {}
    Value(const Decimal &number) : kind_(Kind::Number), number_(number) {}
    static Value date(int32_t dayNumber);

    Kind kind() const { return kind_; }
    const QString &text() const { return text_; }
    const Decimal &number() const { return number_; }
    int32_t day() const { return day_; }

    // As shown through a display picture: numbers and dates with their
    // picture, text laid into a pattern picture; without a picture numbers
    // show in plain decimals and dates as dd/mm/yyyy (blank for no date).
    QString formatted(const QString &picture) const;
    // Blank text, zero, no date.
    bool isBlank() const;

private:
    Kind kind_ = Kind::Text;
    QString text_;
    Decimal number_;
    int32_t day_ = 0;
};

using Values = QHash<QString, Value>;

struct BandData {
    QString band;
    Values values;
};

struct ReportData {
    QString title;
    // Values of the page heading and footer; every band falls back to them.
    Values common;
    std::vector<BandData> body;

    void add(const QString &band, Values values = {}) { body.push_back({band, std::move(values)}); }
};

} // namespace zev::reports
