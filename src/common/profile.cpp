/*
 * Reads and edits INI-style profile files by loading the whole file as a list of lines on every
 * call and searching it again. readLines turns the bytes from readConfigFile into lines, and
 * locate finds a section's header, a key's first line and where a new key goes. ProfileFile reads
 * from or edits that list, and writeLines stores it through files::writeFile. Only the path is
 * kept between calls, so each call sees the file as it is now, and each write reads, changes and
 * rewrites the whole file.
 */
#include "common/profile.h"

#include "common/text.h"
#include "common/write_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace zev {
namespace {

std::optional<QStringList> readLines(const QString &path)
{
    // nullopt only when the file exists but cannot be read. A missing file gives an empty array,
    // which ends as an empty list once the trailing-line check below drops the single empty line.
    std::optional<QByteArray> content = readConfigFile(path);
    if (!content)
        return std::nullopt;
    QByteArray &bytes = *content;
    // The UTF-8 byte order mark is dropped so it cannot end up inside the first section header or
    // key.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = decodeUtf8OrCp1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A file ending in a newline splits into one empty last element; dropping it keeps each
    // rewrite from adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Key of a "key=value" line, or nullopt for other lines.
std::optional<QString> keyOf(const QString &line, QString *value = nullptr)
{
    if (isComment(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    // eq <= 0 rules out lines without '=' and lines that start with it, so an empty key is never
    // matched. For example, "Pasta = x " gives key "Pasta" and value "x".
    if (eq <= 0)
        return std::nullopt;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location {
    qsizetype sectionLine = -1; // the "[Section]" line
    qsizetype keyLine = -1;
    qsizetype insertAt = -1; // after the section's last key line
};

// Only the first header with the section's name counts, and the scan stops at the next header
// after it, so a later repeat of the section is never seen. Only the first line with the key is
// reported. insertAt follows the section's last key line, so comments and blank lines after that
// line stay below a new key.
Location locate(const QStringList &lines, const QString &section, const QString &key, QString *value)
{
    Location loc;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            if (inSection)
                break; // a section may appear only once that we use: the first
            inSection = sameName(*name, section);
            if (inSection) {
                loc.sectionLine = i;
                loc.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        QString v;
        if (auto k = keyOf(lines[i], &v)) {
            loc.insertAt = i + 1;
            if (loc.keyLine < 0 && sameName(*k, key)) {
                loc.keyLine = i;
                if (value)
                    *value = v;
            }
        }
    }
    return loc;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray out;
    // Every line ends in LF and is encoded as UTF-8, so a file read as Windows-1252, or with CRLF
    // or a byte order mark, is written back without them.
    for (const QString &l : lines) {
        out += l.toUtf8();
        out += '\n';
    }
    return files::writeFile(path, out);
}

} // namespace

std::optional<QByteArray> readConfigFile(const QString &path, QString *problem)
{
    const auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (problem)
        problem->clear();
    // A missing file is not a problem: readers get their defaults, and write creates the file.
    if (!QFileInfo::exists(path))
        return QByteArray();
    if (const QString why = files::notAConfigFile(path); !why.isEmpty())
        return fail(why);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("O arquivo de configuração %1 não pode ser lido (%2).")
                        .arg(QDir::toNativeSeparators(path), f.errorString()));
    // One byte more than allowed tells a full file from one over the limit;
    // read() stops there on devices that never end.
    QByteArray bytes = f.read(kMaxConfigFileBytes + 1);
    if (bytes.size() > kMaxConfigFileBytes)
        return fail(QStringLiteral("O arquivo de configuração %1 passa de %2 KB e não foi lido: "
                                   "verifique se é o arquivo certo.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(kMaxConfigFileBytes / 1024));
    return bytes;
}

QString ProfileFile::problem() const
{
    QString why;
    readConfigFile(path_, &why);
    return why;
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QString v;
    // An unreadable file is searched as an empty list, so it gives the default just as a missing
    // key does. A key with an empty value gives "", not the default.
    const Location loc = locate(readLines(path_).value_or(QStringList()), section, key, &v);
    return loc.keyLine >= 0 ? v : def;
}

bool ProfileFile::contains(const QString &section, const QString &key) const
{
    return locate(readLines(path_).value_or(QStringList()), section, key, nullptr).keyLine >= 0;
}

long long ProfileFile::readNumber(const QString &section, const QString &key, long long def) const
{
    QString v;
    if (locate(readLines(path_).value_or(QStringList()), section, key, &v).keyLine < 0)
        return def;
    // Like the profile API: the leading number of the value.
    qsizetype i = 0;
    bool neg = false;
    // The value is already trimmed, so "42abc" gives 42 and "-7" gives -7, while "abc", "+" and "-
    // 5" all give def.
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
        neg = v[i++] == u'-';
    const qsizetype start = i;
    long long n = 0;
    // At most 18 digits are read, which keeps n within long long. A 19-digit value gives its first
    // 18 digits.
    while (i < v.size() && v[i].isDigit() && i - start < 18)
        n = n * 10 + v[i++].digitValue();
    if (i == start)
        return def;
    return neg ? -n : n;
}

bool ProfileFile::write(const QString &section, const QString &key, const QString &value) const
{
    std::optional<QStringList> read = readLines(path_);
    if (!read)
        return false; // never write over what could not be read
    QStringList &lines = *read;
    const Location loc = locate(lines, section, key, nullptr);
    const QString line = key + u'=' + value;
    if (loc.keyLine >= 0) {
        // The key keeps the spelling already in the file; spaces that were around '=' are not
        // kept.
        const QString existing = keyOf(lines[loc.keyLine]).value_or(key);
        lines[loc.keyLine] = existing + u'=' + value;
    } else if (loc.sectionLine >= 0) {
        lines.insert(loc.insertAt, line);
    } else {
        // A new section goes at the end, after one blank line unless the file already ends in one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << line;
    }
    return writeLines(path_, lines);
}

bool ProfileFile::write(const QString &section, const QString &key, long long value) const
{
    return write(section, key, QString::number(value));
}

bool ProfileFile::remove(const QString &section, const QString &key) const
{
    std::optional<QStringList> read = readLines(path_);
    if (!read)
        return false;
    QStringList &lines = *read;
    const Location loc = locate(lines, section, key, nullptr);
    if (loc.keyLine < 0)
        return true;
    // Only the first matching line is removed; a later duplicate of the key then becomes what
    // readString finds.
    lines.removeAt(loc.keyLine);
    return writeLines(path_, lines);
}

} // namespace zev
