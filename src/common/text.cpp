/*
 * Trims trailing spaces, cuts strings to a width without splitting a surrogate pair, compares
 * strings while ignoring trailing spaces, converts to and from Windows-1252, and writes UTF-8 with
 * optional upper-case folding. foldChar is the one folding rule that appendUtf8 and foldCase
 * share. kCp1252High is the one table used in both Windows-1252 directions.
 */
#include "common/text.h"

#include <QStringDecoder>

#include <algorithm>

namespace zev {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks a byte without a character.
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Upper-cases ASCII letters, and the Latin-1 range U+00E0..U+00FE other than U+00F7 by subtracting
// 0x20: é (U+00E9) becomes É (U+00C9). Four listed letters map to their upper forms elsewhere.
// Everything else, ß included, stays as it is.
char16_t foldChar(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return char16_t(c - 0x20);
    switch (c) {
    case 0x0161:
        return 0x0160; // š
    case 0x0153:
        return 0x0152; // œ
    case 0x017E:
        return 0x017D; // ž
    case 0x00FF:
        return 0x0178; // ÿ
    default:
        return c;
    }
}

} // namespace

QString clip(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n).toString();
}

QString clip(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    // Returns s unchanged when it ends in no space. Only U+0020 counts; tabs stay.
    return n == s.size() ? s : s.left(n);
}

namespace {

// The length of the first n units of s, one less when the cut would split
// a character in two (its surrogate pair).
qsizetype cutLength(QStringView s, int n)
{
    qsizetype k = std::min<qsizetype>(s.size(), std::max(n, 0));
    // For "ab" followed by a surrogate pair, n = 3 would split the pair, so k becomes 2. A
    // negative n gives 0.
    if (k > 0 && k < s.size() && s[k - 1].isHighSurrogate() && s[k].isLowSurrogate())
        --k;
    return k;
}

} // namespace

QString fixedWidth(QStringView s, int n)
{
    return clip(s.left(cutLength(s, n)));
}

QString fixedWidth(const QString &s, int n)
{
    qsizetype k = cutLength(s, n);
    while (k > 0 && s[k - 1] == u' ')
        --k;
    return k == s.size() ? s : s.left(k);
}

bool sameText(QStringView a, QStringView b)
{
    qsizetype na = a.size(), nb = b.size();
    while (na > 0 && a[na - 1] == u' ')
        --na;
    while (nb > 0 && b[nb - 1] == u' ')
        --nb;
    // Trailing spaces are ignored but case is not: "ab  " equals "ab" but not "AB".
    return a.left(na) == b.left(nb);
}

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        // Every other byte, including the ones with no character, becomes the code point of the
        // same value.
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80])
            c = kCp1252High[b - 0x80];
        d[i] = QChar(c);
    }
    return out;
}

QByteArray toCp1252(QStringView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == c) {
                mapped = char(0x80 + i);
                break;
            }
        }
        if (c >= 0x80 && c < 0xA0 && !kCp1252High[c - 0x80])
            mapped = char(c); // the five unmapped bytes come back as they went
        out.append(mapped);
    }
    return out;
}

QString decodeUtf8OrCp1252(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    // A single invalid sequence anywhere sends the whole input to Windows-1252; the two decodings
    // are never mixed.
    if (!utf8.hasError())
        return s;
    return fromCp1252(bytes);
}

void appendUtf8(std::string &out, QStringView s, bool folded)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (c < 0x80) {
            out += char(folded && c >= 'a' && c <= 'z' ? c - 32 : c);
            continue;
        }
        // A surrogate pair becomes one four-byte sequence and is not folded.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        } else if (QChar::isSurrogate(c)) {
            // What QString::toUtf8 gives an unpaired half.
            const QByteArray lone = s.mid(i, 1).toUtf8();
            out.append(lone.constData(), size_t(lone.size()));
            continue;
        } else if (folded) {
            c = foldChar(char16_t(c));
        }
        // é (U+00E9) gives 0xC3 0xA9; the last byte, common to every length, is written after the
        // branches.
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
        }
        out += char(0x80 | (c & 0x3F));
    }
}

QString foldCase(QStringView s)
{
    QString out;
    // Works one UTF-16 unit at a time, so the result has the same length as s.
    out.resize(s.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = QChar(foldChar(s[i].unicode()));
    return out;
}

} // namespace zev
