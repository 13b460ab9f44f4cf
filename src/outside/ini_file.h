#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The little of profile files the helper library needs: lines, sections and
// "key=value" pairs. Names compare without regard to case (ASCII letters);
// a file that is not UTF-8 is read as Windows-1252.
namespace zev::outside {

// The most a profile file may hold; ours hold a few kilobytes.
inline constexpr size_t kMaxIniBytes = 1024 * 1024;

std::string trim(const std::string &s);
// The lines of a file (none for a missing file); false, with no lines, for a
// file over kMaxIniBytes, one that cannot be read through, and anything but
// a regular file (a FIFO, a device, a folder).
bool readLines(const std::string &path, std::vector<std::string> *lines);
// "[Name]" gives "Name"; anything else gives false.
bool sectionName(const std::string &line, std::string *name);
bool sameName(const std::string &a, const std::string &b);

// The value of `key` in `section`; false when the file, section or key is
// missing.
bool iniValue(const std::string &path, const std::string &section, const std::string &key, std::string *value);

// The per-user configuration folder of ZEV+ (where "vornel.ini" lives).
std::string configDir();

} // namespace zev::outside
