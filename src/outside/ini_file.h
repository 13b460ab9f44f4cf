#pragma once

#include <string>
#include <vector>

// The little of profile files the helper library needs: lines, sections and
// "key=value" pairs. Names compare without regard to case (ASCII letters);
// a file that is not UTF-8 is read as Windows-1252.
namespace zev::outside {

std::string trim(const std::string &s);
std::vector<std::string> readLines(const std::string &path);
// "[Name]" gives "Name"; anything else gives false.
bool sectionName(const std::string &line, std::string *name);
bool sameName(const std::string &a, const std::string &b);

// The value of `key` in `section`; false when the file, section or key is
// missing.
bool iniValue(const std::string &path, const std::string &section, const std::string &key, std::string *value);

// The per-user configuration folder of ZEV+ (where "vornel.ini" lives).
std::string configDir();

} // namespace zev::outside
