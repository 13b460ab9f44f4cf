#pragma once

#include <string>
#include <string_view>

// Brazilian document numbers, by the published check-digit rules.
namespace zev::docs {

// Characters of a number as a person types it, without the punctuation
// ('.', '/', '-', blanks). Other characters are kept, so that they fail the
// checks that follow.
std::string stripPunctuation(std::string_view s);

bool isValidCpf(std::string_view number);
// 14 positions; the first 12 digits or upper-case letters A–Z (each worth
// its code minus 48), the last two numeric check digits.
bool isValidCnpj(std::string_view number);
// State registration (Inscrição Estadual) of the state `uf` ("SP", "mg"…).
bool isValidIe(std::string_view uf, std::string_view ie);

} // namespace zev::docs
