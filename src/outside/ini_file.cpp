#include "outside/ini_file.h"

#include "common/safe_file.h"

#include <cstdlib>
#include <fstream>

namespace zev::outside {
namespace {

bool isUtf8(const std::string &s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

void appendUtf8(std::string &out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string fromCp1252(const std::string &s)
{
    // 0x80-0x9F of Windows-1252; the rest of the upper half is Latin-1.
    static const unsigned short high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                            0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
    }
    return out;
}

} // namespace

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool readLines(const std::string &path, std::vector<std::string> *lines)
{
    lines->clear();
    if (!files::notAConfigFile(path).empty())
        return false; // a FIFO would wait for a writer for ever
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return true; // a missing file holds no lines
    // One byte more than allowed tells a full file from one over the limit,
    // and stops on devices that never end.
    std::string content(kMaxIniBytes + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got > kMaxIniBytes || in.bad())
        return false;
    content.resize(got);
    size_t start = content.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        lines->push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool sectionName(const std::string &line, std::string *name)
{
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    *name = trim(t.substr(1, t.size() - 2));
    return true;
}

bool sameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool iniValue(const std::string &path, const std::string &section, const std::string &key, std::string *value)
{
    std::vector<std::string> lines;
    if (!readLines(path, &lines))
        return false;
    bool inSection = false;
    for (std::string line : lines) {
        if (!isUtf8(line))
            line = fromCp1252(line);
        std::string name;
        if (sectionName(line, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        const auto eq = line.find('=');
        if (inSection && eq != std::string::npos && sameName(trim(line.substr(0, eq)), key)) {
            *value = trim(line.substr(eq + 1));
            return true;
        }
    }
    return false;
}

std::string configDir()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/zevplus";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/zevplus";
}

} // namespace zev::outside
