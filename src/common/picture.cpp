/*
 * Reads a field's format spec (a picture) once in the constructor, which sets a kind (number,
 * date, time, pattern or text) and its settings, or leaves the picture invalid. The format
 * functions turn stored values into display text. parse turns typed text back into a Result by
 * dispatching on the kind. parseNumber runs format on the value it read to reject values too wide
 * for the field, so width handling in the two must agree. The free functions at the end build a
 * new Picture on every call.
 */
#include "common/picture.h"

#include "common/stddate.h"

#include <QDate>
#include <QLocale>

namespace zev {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the digits at *i and moves *i past them. No digits gives 0 with *i unchanged. Once the
// value reaches 10000 it takes no more digits, so a longer run leaves digits unread and the
// caller's end-of-spec check fails.
int readInt(QStringView s, qsizetype *i)
{
    int v = 0;
    while (*i < s.size() && isDigit(s[*i]) && v < 10000)
        v = v * 10 + (s[(*i)++].unicode() - '0');
    return v;
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

Picture::Result failure(const QString &msg)
{
    Picture::Result r;
    r.error = msg;
    return r;
}

// Years typed with three or more digits are kept as typed. A two-digit year is placed in the
// current century and moved back one century if that would put it more than 20 years ahead.
int expandYear(int y, int digits)
{
    if (digits > 2)
        return y;
    // Two-digit years fall within twenty years ahead of today.
    const int current = QDate::currentDate().year();
    int full = (current / 100) * 100 + y;
    if (full > current + 20)
        full -= 100;
    return full;
}

} // namespace

// spec_ keeps the text as written for error messages, while parsing works on a trimmed view with
// an optional leading '@'. Any spec that fits none of the shapes below returns early without
// setting kind_.
Picture::Picture(QStringView specIn) : spec_(specIn.toString())
{
    QStringView s = specIn.trimmed();
    if (s.startsWith(u'@'))
        s = s.mid(1);
    if (s.isEmpty())
        return;
    const QChar k = s[0].toLower();
    qsizetype i = 1;

    // A pattern is 'p', a mask, then a closing 'p'; "@p###-##p" gives mask "###-##" and width 6.
    if (k == u'p' && s.size() >= 2 && s.back().toLower() == u'p') {
        mask_ = s.mid(1, s.size() - 2).toString();
        width_ = int(mask_.size());
        kind_ = Kind::Pattern;
        return;
    }
    // Text is 's' followed by nothing but a positive width, as in "s30".
    if (k == u's') {
        width_ = readInt(s, &i);
        if (i == s.size() && width_ > 0)
            kind_ = Kind::Text;
        return;
    }
    // Dates and times share one syntax: the letter, an optional '0', a form number, an optional
    // separator ('_' stands for a blank), an optional 'b' for blank-when-zero, then nothing else.
    // "d06/" is form 6 with '/'.
    if (k == u'd' || k == u't') {
        if (i < s.size() && s[i] == u'0')
            ++i; // zero-filled parts: always the case here
        const int form = readInt(s, &i);
        if (i < s.size() && (s[i] == u'-' || s[i] == u'.' || s[i] == u'/' || s[i] == u'_'))
            dateSep_ = s[i++] == u'_' ? u' ' : s[i - 1];
        if (i < s.size() && s[i].toLower() == u'b') {
            blank_ = true;
            ++i;
        }
        if (i != s.size())
            return;
        // Only time forms 1, 2, 4 and 5 are accepted; any other form leaves the picture invalid.
        if (k == u't') {
            if (form == 1 || form == 2 || form == 4 || form == 5) {
                timeForm_ = form;
                kind_ = Kind::Time;
            }
            return;
        }
        // Only date forms 5, 6, 10, 14 and 17 are known; any other number leaves the picture
        // invalid.
        switch (form) {
        case 5:
            dateForm_ = DateForm::DayMonthYear2;
            break;
        case 6:
            dateForm_ = DateForm::DayMonthYear4;
            break;
        case 10:
            dateForm_ = DateForm::YearMonthDay;
            break;
        case 17:
            dateForm_ = DateForm::ShortDate;
            break;
        case 14:
            dateForm_ = DateForm::MonthYear;
            break;
        default:
            return;
        }
        kind_ = Kind::Date;
        return;
    }
    if (k != u'n')
        return;

    // Numbers: [-][0]width[grouping][places][b][~suffix~]
    if (i < s.size() && s[i] == u'-') {
        minus_ = true;
        ++i;
    }
    // A '0' means zero fill only when a digit follows it, so "n05" is zero-filled with width 5,
    // while "n0" reads width 0 and is invalid.
    if (i < s.size() && s[i] == u'0' && i + 1 < s.size() && isDigit(s[i + 1])) {
        zeroFill_ = true;
        ++i;
    }
    if (i >= s.size() || !isDigit(s[i]))
        return;
    width_ = readInt(s, &i);
    bool commaDecimal = false;
    bool pointGrouping = false;
    // ".`" marks point grouping: "n12.`2" and "n12`2" both give a comma decimal mark, point
    // grouping and 2 places, while "n12.2" keeps the point as decimal mark.
    if (i < s.size() && s[i] == u'.' && i + 1 < s.size() && s[i + 1] == u'`') {
        pointGrouping = true;
        ++i;
    }
    if (i < s.size() && s[i] == u'`') {
        ++i;
        commaDecimal = true;
        places_ = readInt(s, &i);
    } else if (i < s.size() && s[i] == u'.') {
        ++i;
        places_ = readInt(s, &i);
    }
    if (i < s.size() && s[i].toLower() == u'b') {
        blank_ = true;
        ++i;
    }
    // The text between two tildes is added after the number on output and stripped on input; a
    // tilde that is never closed makes the picture invalid.
    if (i < s.size() && s[i] == u'~') {
        const qsizetype end = s.indexOf(u'~', i + 1);
        if (end < 0)
            return;
        suffix_ = s.mid(i + 1, end - i - 1).toString();
        i = end + 1;
    }
    // A spec is also rejected if characters are left over, the width is not positive, or there are
    // more than 30 places.
    if (i != s.size() || width_ <= 0 || places_ > 30)
        return;
    if (commaDecimal || pointGrouping) {
        decimal_ = u',';
        group_ = u'.';
    } else {
        decimal_ = u'.';
        group_ = u',';
    }
    // Zero-filled numbers are never grouped: "n08.2" shows 12.5 as "00012.50".
    if (zeroFill_)
        group_ = QChar();
    kind_ = Kind::Number;
}

int Picture::patternDigits() const
{
    int n = 0;
    for (QChar c : mask_)
        n += (c == u'#' || c == u'<');
    return n;
}

QString Picture::format(const Decimal &v) const
{
    // Patterns show only the integer digits, without sign. With mask "##.###", 1234.9 becomes
    // "1234", padded to "01234", giving "01.234". A '<' slot shows a blank for a zero until the
    // first nonzero digit. More digits than slots fill the width with '#'.
    if (kind_ == Kind::Pattern) {
        const Decimal whole = v.truncated().abs();
        QString digits = QString::fromStdString(whole.toString());
        const int n = patternDigits();
        if (digits.size() > n)
            return QString(width_, u'#');
        digits = digits.rightJustified(n, u'0');
        QString out;
        int d = 0;
        bool leading = true;
        for (QChar c : mask_) {
            if (c == u'#' || c == u'<') {
                const QChar digit = digits[d++];
                if (c == u'<' && leading && digit == u'0') {
                    out += u' ';
                    continue;
                }
                leading = false;
                out += digit;
            } else {
                out += c;
            }
        }
        return out;
    }
    // Text pictures show the value's minimal text cut to the width; dates, times and invalid
    // pictures show the minimal text unchanged.
    if (kind_ == Kind::Text)
        return formatText(QString::fromStdString(v.toString()));
    if (kind_ != Kind::Number)
        return QString::fromStdString(v.toString());

    // Rounding comes first so the zero test, the sign and the digits all describe the value as
    // shown. With 2 places, -0.004 becomes 0, which is blank under 'b' and has no minus.
    const Decimal r = v.rounded(places_);
    if (blank_ && r.isZero())
        return {};
    const QString plain = QString::fromStdString(r.abs().toString(places_));
    const qsizetype point = plain.indexOf(u'.');
    QString intPart = point < 0 ? plain : plain.left(point);
    const QString fracPart = point < 0 ? QString() : plain.mid(point + 1);

    QString body;
    // Groups of three are counted from the right, with the first group taking the remainder:
    // "1234567" has remainder 1 and becomes "1,234,567".
    if (!group_.isNull() && intPart.size() > 3) {
        const qsizetype first = intPart.size() % 3 == 0 ? 3 : intPart.size() % 3;
        body = intPart.left(first);
        for (qsizetype p = first; p < intPart.size(); p += 3)
            body += group_ + intPart.mid(p, 3);
    } else {
        body = intPart;
    }
    if (places_ > 0)
        body += decimal_ + fracPart;
    const bool negative = r.sign() < 0;
    // Zero fill pads between the minus and the digits, keeping one place for the sign: -12.5 under
    // "n08.2" gives "-0012.50".
    if (zeroFill_) {
        const int room = width_ - (negative ? 1 : 0);
        if (body.size() < room)
            body = body.rightJustified(room, u'0');
    }
    if (negative)
        body.prepend(u'-');
    // The suffix does not count toward the width. A body that is too wide becomes '#' repeated
    // across the width, and parseNumber looks for this to refuse oversized input.
    if (body.size() > width_)
        return QString(width_, u'#');
    return body + suffix_;
}

QString Picture::formatDate(int32_t day) const
{
    // Non-date pictures show the raw day number. Day 0 is blank only under 'b', and negative days
    // are always blank.
    if (kind_ != Kind::Date)
        return QString::number(day);
    if (day == 0 && blank_)
        return {};
    if (day < 0)
        return {};
    const Ymd d = stddate::toYmd(day);
    switch (dateForm_) {
    case DateForm::DayMonthYear2:
        // Only year % 100 is shown here; on input, expandYear supplies the century.
        return twoDigits(d.day) + dateSep_ + twoDigits(d.month) + dateSep_ + twoDigits(d.year % 100);
    case DateForm::DayMonthYear4:
    // ShortDate is laid out exactly like DayMonthYear4.
    case DateForm::ShortDate:
        return twoDigits(d.day) + dateSep_ + twoDigits(d.month) + dateSep_
               + QString::number(d.year).rightJustified(4, u'0');
    case DateForm::YearMonthDay:
        return QString::number(d.year).rightJustified(4, u'0') + dateSep_ + twoDigits(d.month) + dateSep_
               + twoDigits(d.day);
    case DateForm::MonthYear:
        return twoDigits(d.month) + dateSep_ + QString::number(d.year).rightJustified(4, u'0');
    }
    return {};
}

QString Picture::formatTime(int32_t t) const
{
    if (kind_ != Kind::Time)
        return QString::number(t);
    if (t == 0 && blank_)
        return {};
    int h, m, s;
    stdtime::toHms(t, &h, &m, &s);
    // Forms 2 and 5 run the parts together without separators; form 1 gives hh:mm.
    switch (timeForm_) {
    case 2:
        return twoDigits(h) + twoDigits(m);
    case 4:
        return twoDigits(h) + u':' + twoDigits(m) + u':' + twoDigits(s);
    case 5:
        return twoDigits(h) + twoDigits(m) + twoDigits(s);
    default:
        return twoDigits(h) + u':' + twoDigits(m);
    }
}

QString Picture::formatText(const QString &s) const
{
    // Text pictures cut to the width, while numbers, dates, times and invalid pictures return the
    // text unchanged.
    if (kind_ == Kind::Text)
        return s.left(width_);
    if (kind_ != Kind::Pattern)
        return s;
    // Text held in a pattern: its digits (letters too, for the new
    // alphanumeric registration numbers) are laid into the mask. Text that
    // does not carry exactly the mask's count is shown as it is.
    QString chars;
    for (QChar c : s)
        if (c.isLetterOrNumber())
            chars += c;
    // With mask "###.###-#", "1234567" becomes "123.456-7", while "12345" (5 characters for 7
    // slots) comes back as typed.
    if (chars.isEmpty() || chars.size() != patternDigits())
        return s;
    QString out;
    int d = 0;
    for (QChar c : mask_)
        out += (c == u'#' || c == u'<') ? chars[d++] : c;
    return out;
}

// Dispatches on the kind the constructor set. An invalid picture always fails, and its message
// names the spec as written. Text only needs cutting to the width.
Picture::Result Picture::parse(const QString &typed) const
{
    switch (kind_) {
    case Kind::Number:
        return parseNumber(typed);
    case Kind::Date:
        return parseDate(typed);
    case Kind::Time:
        return parseTime(typed);
    case Kind::Pattern:
        return parsePattern(typed);
    case Kind::Text: {
        Result r;
        r.ok = true;
        r.text = typed.left(width_);
        return r;
    }
    case Kind::Invalid:
        break;
    }
    return failure(QStringLiteral("Formato de campo inválido: %1").arg(spec_));
}

Picture::Result Picture::parseNumber(const QString &typed) const
{
    const QString bad = QStringLiteral("Valor numérico inválido: \"%1\".").arg(typed.trimmed());
    QString s = typed.trimmed();
    // The suffix is optional on input and is removed only when it ends the text.
    if (!suffix_.isEmpty() && s.endsWith(suffix_))
        s = s.left(s.size() - suffix_.size()).trimmed();
    Result r;
    // Blank input succeeds without setting a number.
    if (s.isEmpty()) {
        r.ok = true;
        return r;
    }
    bool negative = false;
    // A minus may come first or last ("12-" is -12) and is refused unless the picture allows
    // negatives; a sign with no digits fails.
    if (s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1).trimmed();
    } else if (s.endsWith(u'-')) {
        negative = true;
        s.chop(1);
        s = s.trimmed();
    } else if (s.startsWith(u'+')) {
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return failure(bad);
    if (negative && !minus_)
        return failure(QStringLiteral("Valor negativo não permitido: \"%1\".").arg(typed.trimmed()));

    // With places, the picture's decimal mark splits the text and only its group mark may appear.
    // For a point-decimal picture, "1,5" has no point and one comma, so the comma is taken as the
    // decimal mark with no grouping, giving 1.5. Without places there is no decimal mark, and
    // either '.' or ',' may group.
    QChar dec = places_ > 0 ? decimal_ : QChar();
    QList<QChar> groups;
    if (places_ > 0) {
        groups << group_;
        if (dec == u'.' && !s.contains(u'.') && s.count(u',') == 1) {
            dec = u','; // the keypad key types a comma
            groups.clear();
        }
    } else {
        groups << u'.' << u',';
    }

    QString intPart = s, fracPart;
    if (!dec.isNull()) {
        const qsizetype p = s.indexOf(dec);
        if (p >= 0) {
            // A second decimal mark fails, and the fraction may hold only digits.
            if (s.indexOf(dec, p + 1) >= 0)
                return failure(bad);
            intPart = s.left(p);
            fracPart = s.mid(p + 1);
        }
    }
    for (QChar c : fracPart)
        if (!isDigit(c))
            return failure(bad);

    // Only one grouping character may be used, and the groups must be well formed: a first group
    // of 1 to 3 digits, then groups of exactly 3. "12.345.678" reads as 12345678, while "1.23" and
    // ".123" fail.
    QChar usedGroup;
    for (QChar c : intPart) {
        if (isDigit(c))
            continue;
        if (!groups.contains(c) || (!usedGroup.isNull() && c != usedGroup))
            return failure(bad);
        usedGroup = c;
    }
    QString digits = intPart;
    if (!usedGroup.isNull()) {
        const QStringList parts = intPart.split(usedGroup);
        if (parts.first().isEmpty() || parts.first().size() > 3)
            return failure(bad);
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts[i].size() != 3)
                return failure(bad);
        digits = parts.join(QString());
    }
    // A bare fraction such as ",5" under a comma-decimal picture reads as 0.5.
    if (digits.isEmpty() && fracPart.isEmpty())
        return failure(bad);
    const std::string text = (negative ? "-" : "") + (digits.isEmpty() ? std::string("0") : digits.toStdString())
                             + (fracPart.isEmpty() ? std::string() : "." + fracPart.toStdString());
    const auto value = Decimal::fromString(text);
    if (!value)
        return failure(bad);
    // The value is rounded to the field's places and formatted; a result that starts with '#' did
    // not fit. "n5.2" takes 12.34 but refuses 123.45, whose "123.45" is 6 characters.
    r.number = value->rounded(places_);
    if (format(r.number).startsWith(u'#'))
        return failure(QStringLiteral("Valor excede o tamanho do campo: \"%1\".").arg(typed.trimmed()));
    r.ok = true;
    return r;
}

Picture::Result Picture::parseDate(const QString &typed) const
{
    const QString bad = QStringLiteral("Data inválida: \"%1\".").arg(typed.trimmed());
    const QString s = typed.trimmed();
    QList<QString> parts;
    QString cur;
    bool anyDigit = false;
    // The text is split into digit runs at '/', '-', '.' or blanks, whatever the picture's own
    // separator is; any other character fails.
    for (QChar c : s) {
        if (isDigit(c)) {
            cur += c;
            anyDigit = true;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u' ') {
            if (!cur.isEmpty())
                parts << cur;
            cur.clear();
        } else {
            return failure(bad);
        }
    }
    if (!cur.isEmpty())
        parts << cur;
    Result r;
    // Text with no digits, including separators alone, counts as a blank date and succeeds.
    if (!anyDigit) {
        r.ok = true; // blank entry: no date
        return r;
    }
    const int thisYear = QDate::currentDate().year();
    // Day 1 is what MonthYear entries get. The year is the current one when a day-first entry
    // leaves it out, and yDigits 4 keeps a typed four-digit year as it is.
    int d = 1, m = 0, y = thisYear, yDigits = 4;
    auto num = [](const QString &p) { return p.toInt(); };

    // Month and year are run together as MMYY or MMYYYY, or given as two parts: "1299" is month 12
    // with two-digit year 99.
    if (dateForm_ == DateForm::MonthYear) {
        if (parts.size() == 1) {
            const QString p = parts[0];
            if (p.size() != 6 && p.size() != 4)
                return failure(bad);
            m = num(p.left(2));
            y = num(p.mid(2));
            yDigits = int(p.size()) - 2;
        } else if (parts.size() == 2 && parts[0].size() <= 2 && (parts[1].size() == 2 || parts[1].size() == 4)) {
            m = num(parts[0]);
            y = num(parts[1]);
            yDigits = int(parts[1].size());
        } else {
            return failure(bad);
        }
    } else if (dateForm_ == DateForm::YearMonthDay) {
        if (parts.size() == 1 && parts[0].size() == 8) {
            y = num(parts[0].left(4));
            m = num(parts[0].mid(4, 2));
            d = num(parts[0].mid(6, 2));
        } else if (parts.size() == 3 && parts[0].size() == 4 && parts[1].size() <= 2 && parts[2].size() <= 2) {
            y = num(parts[0]);
            m = num(parts[1]);
            d = num(parts[2]);
        } else {
            return failure(bad);
        }
    } else {
        // Day-first forms take DDMM, DDMMYY or DDMMYYYY together, or day and month with an
        // optional 2- or 4-digit year: "5/3" is day 5, month 3 of the current year.
        if (parts.size() == 1) {
            const QString p = parts[0];
            if (p.size() != 8 && p.size() != 6 && p.size() != 4)
                return failure(bad);
            d = num(p.left(2));
            m = num(p.mid(2, 2));
            if (p.size() > 4) {
                y = num(p.mid(4));
                yDigits = int(p.size()) - 4;
            }
        } else if ((parts.size() == 2 || parts.size() == 3) && parts[0].size() <= 2 && parts[1].size() <= 2) {
            d = num(parts[0]);
            m = num(parts[1]);
            if (parts.size() == 3) {
                if (parts[2].size() != 2 && parts[2].size() != 4)
                    return failure(bad);
                y = num(parts[2]);
                yDigits = int(parts[2].size());
            }
        } else {
            return failure(bad);
        }
    }
    // If stddate::fromYmd returns nothing, the entry fails; otherwise r.value holds the day number
    // it gives.
    y = expandYear(y, yDigits);
    const auto day = stddate::fromYmd(y, m, d);
    if (!day)
        return failure(bad);
    r.ok = true;
    r.value = *day;
    return r;
}

Picture::Result Picture::parseTime(const QString &typed) const
{
    const QString bad = QStringLiteral("Hora inválida: \"%1\".").arg(typed.trimmed());
    const QString s = typed.trimmed();
    Result r;
    // Blank text or bare colons, as left by an empty hh:mm or hh:mm:ss, succeed as no time.
    if (s.isEmpty() || s == QStringLiteral(":") || s == QStringLiteral("::")) {
        r.ok = true;
        return r;
    }
    QStringList parts;
    // With colons, each part has 1 or 2 digits ("9:5" is 09:05). Without colons, exactly 4 or 6
    // characters are split into pairs, as in "0930" or "093015".
    if (s.contains(u':')) {
        parts = s.split(u':');
    } else if (s.size() == 4 || s.size() == 6) {
        for (int i = 0; i < s.size(); i += 2)
            parts << s.mid(i, 2);
    } else {
        return failure(bad);
    }
    // Only two or three parts are allowed, and missing seconds stay 0. Hours above 23 or minutes
    // or seconds above 59 fail.
    if (parts.size() < 2 || parts.size() > 3)
        return failure(bad);
    int v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString p = parts[i].trimmed();
        if (p.isEmpty() || p.size() > 2)
            return failure(bad);
        for (QChar c : p)
            if (!isDigit(c))
                return failure(bad);
        v[i] = p.toInt();
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return failure(bad);
    r.ok = true;
    r.value = stdtime::fromHms(v[0], v[1], v[2]);
    return r;
}

Picture::Result Picture::parsePattern(const QString &typed) const
{
    const QString bad = QStringLiteral("Valor \"%1\" não confere com o formato %2.").arg(typed.trimmed(), mask_);
    const QString s = typed.trimmed();
    Result r;
    QString digits;
    // Digits are collected, and blanks or characters found in the mask are skipped; any other
    // character fails the entry.
    for (QChar c : s) {
        if (isDigit(c))
            digits += c;
        else if (!mask_.contains(c) && c != u' ')
            return failure(bad);
    }
    if (digits.isEmpty()) {
        r.ok = true;
        return r;
    }
    // The digit count must equal the mask's slots. With mask "##.###-#", "12.345-6" or "123456"
    // gives number 123456 and text "12.345-6", laid out again from the digits.
    if (digits.size() != patternDigits())
        return failure(bad);
    r.ok = true;
    r.number = *Decimal::fromString(digits.toStdString());
    QString out;
    int d = 0;
    for (QChar c : mask_)
        out += (c == u'#' || c == u'<') ? digits[d++] : c;
    r.text = out;
    return r;
}

// Each helper parses the spec again for a single value, because it builds a new Picture every
// time.
QString formatNumber(const Decimal &v, QStringView picture)
{
    return Picture(picture).format(v);
}
QString formatDate(int32_t dayNumber, QStringView picture)
{
    return Picture(picture).formatDate(dayNumber);
}
QString formatTime(int32_t stdTime, QStringView picture)
{
    return Picture(picture).formatTime(stdTime);
}

} // namespace zev
