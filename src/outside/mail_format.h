#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The pieces of an e-mail message the helper library writes itself.
namespace zev::outside {

// A plain address "local@domain.tld" (ASCII, no display name, no blanks or
// line breaks).
bool isMailAddress(std::string_view address);

// The addresses of a recipient field: one address, or several separated by
// ";" or ",". Empty when any of them is not an address.
std::vector<std::string> mailRecipients(std::string_view field);

// A header value as RFC 2047 encoded words (UTF-8, base64) when it holds
// anything but printable ASCII; as it is otherwise.
std::string encodeHeader(std::string_view utf8);

// "Tue, 14 Apr 2026 09:30:00 -0300"
std::string mailDate(std::time_t when);

// "<random@domain>"
std::string messageId(std::string_view senderAddress);

} // namespace zev::outside
