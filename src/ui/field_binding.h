#pragma once

#include "common/picture.h"
#include "store/field_types.h"

#include <QString>

#include <functional>
#include <limits>
#include <type_traits>

// How a form shows a value of a record or a window variable through its
// picture, and how what a person typed is read back into it. No widgets.
namespace zev::ui {

// Access to one value: its text as shown, what typing a text does (an error
// text for the person when it does not fit; the value is then unchanged), and
// its exact value as text, for the ditto copy and to see that it changed.
struct ValueAccess {
    std::function<QString()> shown;
    std::function<QString(const QString &typed)> type;
    std::function<QString()> exact;
    std::function<void(const QString &)> setExact;
};

namespace binding {

template <class T>
inline constexpr bool isStr = false;
template <int N>
inline constexpr bool isStr<Str<N>> = true;
template <class T>
inline constexpr bool isDec = false;
template <int D, int P>
inline constexpr bool isDec<Dec<D, P>> = true;

template <class T>
QString exactText(const T &v)
{
    if constexpr (isStr<T>)
        return v.value();
    else if constexpr (std::is_same_v<T, QString>)
        return v;
    else if constexpr (std::is_same_v<T, store::Date>)
        return QString::number(v.day());
    else if constexpr (isDec<T>)
        return QString::fromStdString(v.toString());
    else if constexpr (std::is_same_v<T, Decimal>)
        return QString::fromStdString(v.toString());
    else if constexpr (std::is_same_v<T, double>)
        return QString::number(v, 'g', 17);
    else
        return QString::number(int64_t(v));
}

template <class T>
void setExactText(T &v, const QString &t)
{
    if constexpr (isStr<T> || std::is_same_v<T, QString>)
        v = t;
    else if constexpr (std::is_same_v<T, store::Date>)
        v = store::Date(t.toInt());
    else if constexpr (isDec<T> || std::is_same_v<T, Decimal>)
        v = Decimal::fromString(t.toStdString()).value_or(Decimal());
    else if constexpr (std::is_same_v<T, double>)
        v = t.toDouble();
    else
        v = T(t.toLongLong());
}

inline bool isDayPicture(const Picture &p)
{
    return p.kind() == Picture::Kind::Date || p.kind() == Picture::Kind::Time;
}

template <class T>
QString shownText(const Picture &p, const T &v)
{
    if constexpr (isStr<T> || std::is_same_v<T, QString>) {
        const QString s = v;
        return p.kind() == Picture::Kind::Pattern || p.kind() == Picture::Kind::Text ? p.formatText(s) : s;
    } else if constexpr (std::is_same_v<T, store::Date>) {
        return p.kind() == Picture::Kind::Time ? p.formatTime(v.day()) : p.formatDate(v.day());
    } else if constexpr (isDec<T>) {
        return p.format(v.value());
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return p.format(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return p.format(Decimal::fromDouble(v));
    } else {
        if (p.kind() == Picture::Kind::Date)
            return p.formatDate(int32_t(v));
        if (p.kind() == Picture::Kind::Time)
            return p.formatTime(int32_t(v));
        return p.format(Decimal(int64_t(v)));
    }
}

// Whole numbers must fit their field: a byte holds 0..255, a long 32 bits.
template <class T>
bool fitsInteger(const Decimal &d)
{
    if (Decimal::compare(d, d.rounded(0)) != 0)
        return false;
    if (Decimal::compare(d, Decimal(int64_t(std::numeric_limits<T>::min()))) < 0
        || Decimal::compare(d, Decimal(int64_t(std::numeric_limits<T>::max()))) > 0)
        return false;
    return true;
}

template <class T>
QString typeInto(const Picture &p, T &v, const QString &typed)
{
    if (!p.isValid()) {
        if constexpr (isStr<T> || std::is_same_v<T, QString>) {
            v = typed;
            return {};
        }
    }
    const Picture::Result r = p.parse(typed);
    if (!r.ok)
        return r.error;
    if constexpr (isStr<T> || std::is_same_v<T, QString>) {
        v = (p.kind() == Picture::Kind::Number) ? typed.trimmed() : r.text;
    } else if constexpr (std::is_same_v<T, store::Date>) {
        v = store::Date(r.value);
    } else if constexpr (isDec<T> || std::is_same_v<T, Decimal>) {
        v = r.number;
    } else if constexpr (std::is_same_v<T, double>) {
        v = r.number.toDouble();
    } else {
        if (isDayPicture(p)) {
            v = T(r.value);
        } else {
            if (!fitsInteger<T>(r.number))
                return QStringLiteral("Valor fora do limite do campo.");
            v = T(r.number.toInt64());
        }
    }
    return {};
}

} // namespace binding

// A value shown and typed through a picture.
template <class T>
ValueAccess pictured(T *v, const QString &picture)
{
    const Picture p(picture);
    ValueAccess a;
    a.shown = [v, p] { return binding::shownText(p, *v); };
    a.type = [v, p](const QString &typed) { return binding::typeInto(p, *v, typed); };
    a.exact = [v] { return binding::exactText(*v); };
    a.setExact = [v](const QString &t) { binding::setExactText(*v, t); };
    return a;
}

// A check box: 1 when checked, 0 when not.
template <class T>
ValueAccess checked(T *v)
{
    ValueAccess a;
    a.shown = [v] { return *v != 0 ? QStringLiteral("1") : QStringLiteral("0"); };
    a.type = [v](const QString &typed) {
        *v = typed == QStringLiteral("1") ? T(1) : T(0);
        return QString();
    };
    a.exact = a.shown;
    a.setExact = [v](const QString &t) { *v = t == QStringLiteral("1") ? T(1) : T(0); };
    return a;
}

// A value kept as is: memos, and values chosen from a list (the text is the
// value as text: "1", "A").
template <class T>
ValueAccess plain(T *v)
{
    ValueAccess a;
    a.shown = [v] { return binding::exactText(*v); };
    a.type = [v](const QString &typed) {
        binding::setExactText(*v, typed);
        return QString();
    };
    a.exact = a.shown;
    a.setExact = [v](const QString &t) { binding::setExactText(*v, t); };
    return a;
}

} // namespace zev::ui
