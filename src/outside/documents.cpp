#include "outside/documents.h"

#include <algorithm>

namespace zev::docs {

std::string stripPunctuation(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '.' && c != '/' && c != '-' && c != ' ' && c != '\t')
            out.push_back(c);
    return out;
}

namespace {

bool allDigits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allSame(const std::string &s)
{
    return std::all_of(s.begin(), s.end(), [&](char c) { return c == s[0]; });
}

int mod11Digit(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

bool isValidCpf(std::string_view number)
{
    const std::string d = stripPunctuation(number);
    if (d.size() != 11 || !allDigits(d) || allSame(d))
        return false;
    for (int k = 9; k <= 10; ++k) {
        int sum = 0;
        for (int i = 0; i < k; ++i)
            sum += (d[i] - '0') * (k + 1 - i);
        if (mod11Digit(sum) != d[k] - '0')
            return false;
    }
    return true;
}

bool isValidCnpj(std::string_view number)
{
    const std::string d = stripPunctuation(number);
    if (d.size() != 14 || allSame(d))
        return false;
    for (int i = 0; i < 12; ++i) {
        const char c = d[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    if (d[12] < '0' || d[12] > '9' || d[13] < '0' || d[13] > '9')
        return false;
    static const int w1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (d[i] - '0') * w1[i];
    if (mod11Digit(sum) != d[12] - '0')
        return false;
    sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (d[i] - '0') * w2[i];
    return mod11Digit(sum) == d[13] - '0';
}

} // namespace zev::docs
