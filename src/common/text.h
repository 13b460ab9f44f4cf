#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>

namespace zev {

// Text without its trailing blanks (the comparison rule of fixed-width text).
QString clip(QStringView s);
QString clip(const QString &s); // shares s when it has none
// string(n) semantics: cut to n characters, trailing blanks dropped.
QString fixedWidth(QStringView s, int n);
QString fixedWidth(const QString &s, int n); // shares s when it fits
// Equal when they differ only in trailing blanks.
bool sameText(QStringView a, QStringView b);

// Windows-1252 <-> Unicode. Bytes without a character map to the control of
// the same code; characters Windows-1252 lacks become '?'.
QString fromCp1252(const QByteArray &bytes);
QByteArray toCp1252(QStringView s);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeUtf8OrCp1252(const QByteArray &bytes);
// Folds letters for the case-insensitive keys: upper case over all letters of
// Windows-1252 ("joão" and "JOÃO" fold alike).
QString foldCase(QStringView s);
// Appends the UTF-8 of s, folded as foldCase folds when `folded`, to out.
void appendUtf8(std::string &out, QStringView s, bool folded = false);

// A string(N) field: holds at most N characters, kept without trailing blanks.
template <int N>
class Str {
public:
    static constexpr int size = N;
    Str() = default;
    Str(const QString &s) : v_(fixedWidth(s, N)) {}
    Str(const char *s) : v_(fixedWidth(QString::fromUtf8(s), N)) {}
    Str &operator=(const QString &s)
    {
        v_ = fixedWidth(s, N);
        return *this;
    }
    Str &operator=(const char *s) { return *this = QString::fromUtf8(s); }
    operator const QString &() const { return v_; }
    const QString &value() const { return v_; }
    bool isEmpty() const { return v_.isEmpty(); }
    friend bool operator==(const Str &a, const Str &b) { return a.v_ == b.v_; }
    friend bool operator==(const Str &a, const QString &b) { return sameText(a.v_, b); }

private:
    QString v_;
};

} // namespace zev
