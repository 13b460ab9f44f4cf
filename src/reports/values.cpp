/*
 * A Value holds a number, a date as a day number, or a text. formatted() renders whichever it
 * holds through an optional picture, and isBlank() says when that content counts as empty.
 */
#include "common/picture.h"
#include "reports/report_data.h"

namespace zev::reports {

Value Value::date(int32_t dayNumber)
{
    Value v;
    v.kind_ = Kind::Date;
    v.day_ = dayNumber;
    return v;
}

QString Value::formatted(const QString &picture) const
{
    switch (kind_) {
    case Kind::Number:
        if (picture.isEmpty())
            return QString::fromStdString(number_.toString()).replace(u'.', u',');
        return Picture(picture).format(number_);
    case Kind::Date:
        // A date without a picture uses the @d06b picture.
        return formatDate(day_, picture.isEmpty() ? QStringLiteral("@d06b") : picture);
    case Kind::Text:
        break;
    }
    if (picture.isEmpty())
        return text_;
    const Picture p(picture);
    // Text pictures would cut the text; a report wraps it instead.
    return p.kind() == Picture::Kind::Pattern ? p.formatText(text_) : text_;
}

bool Value::isBlank() const
{
    switch (kind_) {
    case Kind::Number:
        // A number counts as blank when it is zero, a date when its day number is 0, and a text
        // when it is only spaces.
        return number_.isZero();
    case Kind::Date:
        return day_ == 0;
    case Kind::Text:
        break;
    }
    return text_.trimmed().isEmpty();
}

} // namespace zev::reports
