#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zev {

// The most a configuration file may hold. Ours hold a few kilobytes; a file
// over this (or an endless device given as one) is not read at all.
inline constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

// The whole content of a configuration file of at most kMaxConfigFileBytes;
// an empty array for a missing file. nullopt when the file exists but cannot
// be read or holds more; `problem` then says why, in the user's words.
std::optional<QByteArray> readConfigFile(const QString &path, QString *problem = nullptr);

// An INI-style profile file: "[Section]" lines and "key=value" lines.
// Section and key names are matched without regard to case and kept exactly
// as written ("Pasta 1", "Usuário"). Read as UTF-8, or Windows-1252 when the
// file is not valid UTF-8; written as UTF-8. A missing file or key gives the
// default; the file is created by the first write, and writing one key keeps
// every other line of the file. A file that cannot be read (unreadable, or
// over kMaxConfigFileBytes) gives the defaults, says why in problem() and is
// never written over.
class ProfileFile {
public:
    explicit ProfileFile(QString path) : path_(std::move(path)) {}

    const QString &path() const { return path_; }
    // Empty when the file is missing or readable; otherwise why it is not read.
    QString problem() const;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // A number; an absent key, or a value that does not start with a number,
    // gives the default.
    long long readNumber(const QString &section, const QString &key, long long def = 0) const;
    bool contains(const QString &section, const QString &key) const;

    // false when the file could not be written.
    bool write(const QString &section, const QString &key, const QString &value) const;
    bool write(const QString &section, const QString &key, long long value) const;
    // Removes one key; other lines stay.
    bool remove(const QString &section, const QString &key) const;

private:
    QString path_;
};

} // namespace zev
