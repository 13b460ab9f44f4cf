#pragma once

#include <QString>

namespace zev {

// An INI-style profile file: "[Section]" lines and "key=value" lines.
// Section and key names are matched without regard to case and kept exactly
// as written ("Pasta 1", "Usuário"). Read as UTF-8, or Windows-1252 when the
// file is not valid UTF-8; written as UTF-8. A missing file or key gives the
// default; the file is created by the first write, and writing one key keeps
// every other line of the file.
class ProfileFile {
public:
    explicit ProfileFile(QString path) : path_(std::move(path)) {}

    const QString &path() const { return path_; }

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
