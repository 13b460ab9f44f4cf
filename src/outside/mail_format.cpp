/*
 * Checks addresses and formats header values for an outgoing message: plain-address validation,
 * splitting a recipient field, RFC 2047 encoding of non-ASCII text, the Date value and a
 * Message-ID. isMailAddress also serves the sender check in mail_send.cpp. Only messageId has side
 * effects, drawing from std::random_device on each call.
 */
#include "outside/mail_format.h"

#include <cstdio>
#include <random>

namespace zev::outside {
namespace {

// Characters allowed in the local part: ASCII letters, digits and the listed symbols. '@', blanks
// and any byte above 0x7F are refused.
bool isAtext(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

// One domain label has 1 to 63 letters, digits or hyphens and does not start or end with a hyphen.
// So "a-b" passes, while "-ab" and the empty label left by ".." do not.
bool isLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (char c : label)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

std::string base64(std::string_view in)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of up to three bytes yields four characters. Missing bytes count as zero and
    // their output slots become '=', so two bytes give three characters and one '='.
    for (size_t i = 0; i < in.size(); i += 3) {
        const unsigned b0 = static_cast<unsigned char>(in[i]);
        const unsigned b1 = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
        const unsigned b2 = i + 2 < in.size() ? static_cast<unsigned char>(in[i + 2]) : 0;
        const unsigned n = (b0 << 16) | (b1 << 8) | b2;
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < in.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? table[n & 63] : '=';
    }
    return out;
}

// Length of the UTF-8 sequence that starts with this byte.
size_t sequenceLength(unsigned char c)
{
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

} // namespace

bool isMailAddress(std::string_view a)
{
    const auto at = a.rfind('@');
    if (at == std::string_view::npos || a.size() > 254)
        return false;
    const std::string_view local = a.substr(0, at), domain = a.substr(at + 1);
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.'
        || local.find("..") != std::string_view::npos)
        return false;
    for (char c : local)
        if (!isAtext(c) && c != '.')
            return false;
    if (domain.find('.') == std::string_view::npos)
        return false;
    // Walks the domain label by label. A trailing dot or ".." leaves an empty label, which isLabel
    // rejects.
    for (size_t start = 0;;) {
        const auto dot = domain.find('.', start);
        if (!isLabel(domain.substr(start, dot == std::string_view::npos ? dot : dot - start)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

std::vector<std::string> mailRecipients(std::string_view field)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The <= bound lets the text after the last separator be read. It also makes an empty field
    // run once and return an empty list.
    while (start <= field.size()) {
        size_t end = field.find_first_of(";,", start);
        if (end == std::string_view::npos)
            end = field.size();
        std::string_view part = field.substr(start, end - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
            part.remove_suffix(1);
        if (!part.empty()) {
            if (!isMailAddress(part))
                return {};
            out.emplace_back(part);
        }
        start = end + 1;
    }
    return out;
}

std::string encodeHeader(std::string_view s)
{
    bool plain = true;
    for (char c : s)
        plain = plain && c >= 0x20 && c < 0x7F;
    if (plain)
        return std::string(s);
    // Encoded words of at most 75 characters: 45 bytes of text each, never
    // splitting a character.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 0;
        while (i + n < s.size()) {
            const size_t len = sequenceLength(static_cast<unsigned char>(s[i + n]));
            // 45 bytes make 60 base64 characters, so each word is 10 + 60 + 2 = 72 characters. A
            // sequence that would cross the limit starts the next word, and every word holds at
            // least one sequence.
            if (n + len > 45)
                break;
            n += len;
        }
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64(s.substr(i, n)) + "?=";
        i += n;
    }
    return out;
}

std::string mailDate(std::time_t when)
{
    static const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    // tm_gmtoff is in seconds east of UTC. At -10800 the offset is -180 minutes, printed as
    // "-0300".
    const long offset = local.tm_gmtoff / 60;
    const long a = offset < 0 ? -offset : offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                  months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', a / 60, a % 60);
    return buf;
}

std::string messageId(std::string_view sender)
{
    std::random_device rd;
    char buf[40];
    // With a 32-bit unsigned int the four draws make 32 hex digits, which fit the 40-byte buffer
    // along with the terminator.
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
    const auto at = sender.rfind('@');
    const std::string_view domain = at == std::string_view::npos ? std::string_view("zevplus") : sender.substr(at + 1);
    return "<" + std::string(buf) + "@" + std::string(domain) + ">";
}

} // namespace zev::outside
