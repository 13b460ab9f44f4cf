#include "outside/documents.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

// State registration (Inscrição Estadual) checks, one function per unit of the
// federation, after the check-digit rules each state publishes for SINTEGRA
// ("roteiro de crítica da inscrição estadual") and the later changes the state
// finance offices announced. Every function receives the number with the
// punctuation already removed and checks length, fixed digits and check digits.

namespace zev::docs {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

int digit(std::string_view s, std::size_t i)
{
    return s[i] - '0';
}

// The first `count` digits of `s` read as a number (count <= 9).
int numberOf(std::string_view s, std::size_t count)
{
    int n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n = n * 10 + digit(s, i);
    return n;
}

bool startsWithAny(std::string_view s, std::initializer_list<std::string_view> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return s.starts_with(p); });
}

// Sum of the first `count` digits, weighted 2, 3, …, maxWeight from the
// rightmost of them leftwards and starting over at 2 after maxWeight: the
// "pesos de 2 a 9 da direita para a esquerda" most states use.
int cyclicSum(std::string_view s, std::size_t count, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (std::size_t i = count; i-- > 0;) {
        sum += digit(s, i) * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    return sum;
}

// Sum of the leading digits, weighted by `weights` from the left.
int weightedSum(std::string_view s, std::span<const int> weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += digit(s, i) * weights[i];
    return sum;
}

// Eleven minus the remainder; remainders 0 and 1 give 0.
int mod11(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Eleven minus the remainder, keeping only its units (remainder 0 gives 1,
// remainder 1 gives 0): Rondônia and the old Pernambuco form.
int mod11Units(int sum)
{
    return (11 - sum % 11) % 10;
}

// Ten minus the remainder; remainder 0 gives 0.
int mod10(int sum)
{
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

// The sum times ten, modulo eleven; 10 gives 0 (Alagoas, Rio Grande do Norte).
int times10Mod11(int sum)
{
    return sum * 10 % 11 % 10;
}

// `size` digits, the last one a mod-11 check digit over all the others with
// weights 2..maxWeight.
bool oneMod11Digit(std::string_view d, std::size_t size, int maxWeight = 9)
{
    return d.size() == size && allDigits(d) && mod11(cyclicSum(d, size - 1, maxWeight)) == digit(d, size - 1);
}

// Two mod-11 check digits after `base` digits; the second covers the first.
bool twoMod11Digits(std::string_view d, std::size_t base, int maxWeight)
{
    return d.size() == base + 2 && allDigits(d) && mod11(cyclicSum(d, base, maxWeight)) == digit(d, base)
           && mod11(cyclicSum(d, base + 1, maxWeight)) == digit(d, base + 1);
}

bool checkAC(std::string_view d)
{
    return d.starts_with("01") && twoMod11Digits(d, 11, 9);
}

bool checkAL(std::string_view d)
{
    // The third digit is the company type of the published rule: 0 normal,
    // 3 rural producer, 5 substitute, 7 micro-enterprise (ambulant), 8 micro-enterprise.
    if (d.size() != 9 || !allDigits(d) || !d.starts_with("24"))
        return false;
    const char type = d[2];
    if (type != '0' && type != '3' && type != '5' && type != '7' && type != '8')
        return false;
    return times10Mod11(cyclicSum(d, 8, 9)) == digit(d, 8);
}

bool checkAP(std::string_view d)
{
    if (d.size() != 9 || !allDigits(d) || !d.starts_with("03"))
        return false;
    // The range of the first 8 digits gives p, added to the sum, and the digit
    // that stands for a result of 11: 03000001-03017000 p = 5, 0;
    // 03017001-03019022 p = 9, 1; from 03019023 on p = 0, 0.
    const int base = numberOf(d, 8);
    int p = 0;
    int digitFor11 = 0;
    if (base <= 3017000) {
        p = 5;
    } else if (base <= 3019022) {
        p = 9;
        digitFor11 = 1;
    }
    const int check = 11 - (p + cyclicSum(d, 8, 9)) % 11;
    const int expected = check == 10 ? 0 : check == 11 ? digitFor11 : check;
    return expected == digit(d, 8);
}

bool checkAM(std::string_view d)
{
    if (d.size() != 9 || !allDigits(d))
        return false;
    // Sums below 11 are subtracted from 11 as they are (a zero sum has no digit).
    const int sum = cyclicSum(d, 8, 9);
    const int expected = sum < 11 ? 11 - sum : mod11(sum);
    return expected == digit(d, 8);
}

bool checkBA(std::string_view d)
{
    if ((d.size() != 8 && d.size() != 9) || !allDigits(d))
        return false;
    // The digit that chooses the modulus is the first for 8-digit numbers and
    // the second for 9-digit ones; the second check digit is computed first and
    // then enters the first one's sum.
    const std::size_t base = d.size() - 2;
    const int selector = digit(d, d.size() == 8 ? 0 : 1);
    const bool useMod11 = selector == 6 || selector == 7 || selector == 9;
    const auto check = [&](int sum) { return useMod11 ? mod11(sum) : mod10(sum); };

    const int second = check(cyclicSum(d, base, 9));
    if (second != digit(d, base + 1))
        return false;
    std::string withSecond(d.substr(0, base));
    withSecond.push_back(static_cast<char>('0' + second));
    return check(cyclicSum(withSecond, base + 1, 9)) == digit(d, base);
}

bool checkCE(std::string_view d)
{
    // SEFAZ-CE identifies its registrations by the leading 06 or 07.
    return startsWithAny(d, {"06", "07"}) && oneMod11Digit(d, 9);
}

bool checkDF(std::string_view d)
{
    // The 07 series ran out in 2020; new registrations start with 08.
    return startsWithAny(d, {"07", "08"}) && twoMod11Digits(d, 11, 9);
}

bool checkES(std::string_view d)
{
    return oneMod11Digit(d, 9);
}

bool checkGO(std::string_view d)
{
    if (d.size() != 9 || !allDigits(d))
        return false;
    // 10, 11 and 15 are the historical prefixes; 20 to 29 were opened for new
    // registrations in 2023.
    const int prefix = numberOf(d, 2);
    if (prefix != 10 && prefix != 11 && prefix != 15 && (prefix < 20 || prefix > 29))
        return false;
    const int base = numberOf(d, 8);
    const int check = digit(d, 8);
    // Published exception: this one registration was issued with either digit.
    if (base == 11094402)
        return check == 0 || check == 1;
    const int r = cyclicSum(d, 8, 9) % 11;
    int expected = r < 2 ? 0 : 11 - r;
    // Registrations 10103105 to 10119997 were issued with 1 for a remainder of 1.
    if (r == 1 && base >= 10103105 && base <= 10119997)
        expected = 1;
    return expected == check;
}

bool checkMA(std::string_view d)
{
    return d.starts_with("12") && oneMod11Digit(d, 9);
}

bool checkMT(std::string_view d)
{
    // Eleven digits, but registrations are often written without their leading
    // zeros (13.000.001-9 for 0013000001-9); they are padded back on the left.
    if (d.size() < 9 || d.size() > 11 || !allDigits(d))
        return false;
    const std::string padded = std::string(11 - d.size(), '0') + std::string(d);
    return oneMod11Digit(padded, 11);
}

bool checkMS(std::string_view d)
{
    // 28 is the historical series; 50 is the range SEFAZ-MS opened after it.
    return startsWithAny(d, {"28", "50"}) && oneMod11Digit(d, 9);
}

bool checkMG(std::string_view d)
{
    if (d.size() != 13 || !allDigits(d))
        return false;
    // First check digit: a 0 goes in after the 3-digit municipality code, the
    // 12 digits are weighted 1, 2, 1, 2… from the left, and the digits of the
    // products (not the products) are added; the check digit takes the sum up
    // to the next multiple of ten.
    std::string spread(d.substr(0, 3));
    spread.push_back('0');
    spread.append(d.substr(3, 8));
    int sum = 0;
    for (std::size_t i = 0; i < spread.size(); ++i) {
        const int product = digit(spread, i) * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    if (mod10(sum) != digit(d, 11))
        return false;
    // Second: weights 2..11 from the right over the 12 digits before it.
    return mod11(cyclicSum(d, 12, 11)) == digit(d, 12);
}

bool checkPA(std::string_view d)
{
    // 15 is the historical series; since October 2024 SEFA-PA issues 75 to 79.
    return startsWithAny(d, {"15", "75", "76", "77", "78", "79"}) && oneMod11Digit(d, 9);
}

bool checkPB(std::string_view d)
{
    return d.starts_with("16") && oneMod11Digit(d, 9);
}

bool checkPR(std::string_view d)
{
    return twoMod11Digits(d, 8, 7);
}

bool checkPE(std::string_view d)
{
    if (d.size() == 9)
        return twoMod11Digits(d, 7, 9); // e-Fisco
    // The older CACEPE form: 14 digits, weights cycling 2..9 then 1 from the right.
    static constexpr std::array<int, 13> weights{5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2};
    return d.size() == 14 && allDigits(d) && mod11Units(weightedSum(d, weights)) == digit(d, 13);
}

bool checkPI(std::string_view d)
{
    return d.starts_with("19") && oneMod11Digit(d, 9);
}

bool checkRJ(std::string_view d)
{
    return oneMod11Digit(d, 8, 7);
}

bool checkRN(std::string_view d)
{
    // 9 digits, or 10 for the newer registrations; weights up to 10.
    if ((d.size() != 9 && d.size() != 10) || !allDigits(d) || !d.starts_with("20"))
        return false;
    return times10Mod11(cyclicSum(d, d.size() - 1, 10)) == digit(d, d.size() - 1);
}

bool checkRS(std::string_view d)
{
    return oneMod11Digit(d, 10);
}

bool checkRO(std::string_view d)
{
    if (!allDigits(d))
        return false;
    // Current form (since 2000): 13 digits and a check digit.
    if (d.size() == 14)
        return mod11Units(cyclicSum(d, 13, 9)) == digit(d, 13);
    // Older form: 3-digit municipality code, 5-digit company number (the only
    // part weighed) and a check digit.
    if (d.size() == 9)
        return mod11Units(cyclicSum(d.substr(3), 5, 9)) == digit(d, 8);
    return false;
}

bool checkRR(std::string_view d)
{
    if (d.size() != 9 || !allDigits(d) || !d.starts_with("24"))
        return false;
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i)
        sum += digit(d, i) * static_cast<int>(i + 1);
    return sum % 9 == digit(d, 8);
}

bool checkSC(std::string_view d)
{
    return oneMod11Digit(d, 9);
}

// São Paulo keeps only the units of the remainder.
bool spFirstDigit(std::string_view eight, int check)
{
    static constexpr std::array<int, 8> weights{1, 3, 4, 5, 6, 7, 8, 10};
    return weightedSum(eight, weights) % 11 % 10 == check;
}

bool checkSP(std::string_view d)
{
    // Rural producers: P, 8 digits, check digit, 3 more digits.
    if (!d.empty() && d[0] == 'P') {
        const std::string_view digits = d.substr(1);
        return digits.size() == 12 && allDigits(digits) && spFirstDigit(digits, digit(digits, 8));
    }
    // Industry and commerce: 8 digits, check digit, 2 digits, check digit.
    return d.size() == 12 && allDigits(d) && spFirstDigit(d, digit(d, 8))
           && cyclicSum(d, 11, 10) % 11 % 10 == digit(d, 11);
}

bool checkSE(std::string_view d)
{
    return oneMod11Digit(d, 9);
}

bool checkTO(std::string_view d)
{
    if (d.size() == 9)
        return oneMod11Digit(d, 9);
    // The 11-digit form SEFAZ-TO replaced with the 9-digit one in 2002 is still
    // the one the SINTEGRA page describes: digits 3 and 4 are a company type
    // (01, 02, 03 or 99) left out of the sum, so both forms share their check
    // digit and older customer records keep passing.
    if (d.size() != 11 || !allDigits(d))
        return false;
    const std::string_view type = d.substr(2, 2);
    if (type != "01" && type != "02" && type != "03" && type != "99")
        return false;
    std::string nine(d.substr(0, 2));
    nine.append(d.substr(4));
    return oneMod11Digit(nine, 9);
}

struct StateRule {
    std::string_view uf;
    bool (*check)(std::string_view);
};

constexpr std::array<StateRule, 27> kStates{{
    {"AC", checkAC}, {"AL", checkAL}, {"AM", checkAM}, {"AP", checkAP}, {"BA", checkBA}, {"CE", checkCE},
    {"DF", checkDF}, {"ES", checkES}, {"GO", checkGO}, {"MA", checkMA}, {"MG", checkMG}, {"MS", checkMS},
    {"MT", checkMT}, {"PA", checkPA}, {"PB", checkPB}, {"PE", checkPE}, {"PI", checkPI}, {"PR", checkPR},
    {"RJ", checkRJ}, {"RN", checkRN}, {"RO", checkRO}, {"RR", checkRR}, {"RS", checkRS}, {"SC", checkSC},
    {"SE", checkSE}, {"SP", checkSP}, {"TO", checkTO},
}};

} // namespace

bool isValidIe(std::string_view uf, std::string_view ie)
{
    std::string state;
    for (char c : uf) {
        if (c == ' ' || c == '\t')
            continue;
        state.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        if (state.size() > 2)
            return false;
    }
    const auto rule = std::find_if(kStates.begin(), kStates.end(), [&](const StateRule &r) { return r.uf == state; });
    if (rule == kStates.end())
        return false;
    const std::string number = stripPunctuation(ie);
    return !number.empty() && rule->check(number);
}

} // namespace zev::docs
