#pragma once

#include "common/message.h"
#include "store/tables.h"

#include <QString>

#include <optional>

// Rules of the customer records that do not need a window.
namespace zev::customers {

// "12345678901" -> "123.456.789-01"; 14 characters -> "12.345.678/0001-95"
// (letters too, for the alphanumeric CNPJ). Other texts come back as they are.
QString punctuateCpf(const QString &typed);
QString punctuateCnpj(const QString &typed);
// The search text of the "CNPJ / CPF" tab: 11 characters as a CPF, 14 as a
// CNPJ, anything else as typed.
QString punctuateForSearch(const QString &typed);
// A partner's document: 11 characters as a CPF; 14 characters as a CNPJ
// unless it is a CPF already punctuated (its twelfth character is "-").
QString punctuatePartnerDocument(const QString &typed);
// A postal code of eight digits gets its hyphen ("12345678" -> "12345-678").
QString punctuateCep(const QString &typed);
// Blank, or five digits, a hyphen and three digits.
bool isCep(const QString &text);
// Blank, or something that can be a mail address ("nome@dominio.com.br").
bool isMailAddress(const QString &text);
// The document field read as a number is not zero: it has a letter or a
// digit other than 0.
bool documentHasValue(const QString &document);

// Only customers registered on this computer (store::isLocalCustomer) may
// be edited or deleted in the customer list.
// Why the customer list refuses a request for this customer (none: allowed).
std::optional<Message> refuseInsert(const store::ZevCfg &cfg);
std::optional<Message> refuseChange(const store::Clientes &c);
std::optional<Message> refuseDelete(const store::Clientes &c);

} // namespace zev::customers
