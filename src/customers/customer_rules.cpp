/*
 * Text helpers and permission checks for customer records. The punctuate functions lay a bare CPF,
 * CNPJ or CEP into its picture only when the clipped text has exactly the expected length, and
 * otherwise hand the text back. The is-functions accept a blank text or a regular-expression
 * match. The refuse functions return a notice for the customer list, or nullopt when the request
 * is allowed.
 */
#include "customers/customer_rules.h"

#include "common/picture.h"
#include "common/text.h"
#include "store/codes.h"

#include <QRegularExpression>

namespace zev::customers {

namespace {
// Clips the text, then formats it with the picture only when exactly `chars` characters remain.
// Any other length returns the original `typed` text, unclipped.
QString laidInto(const QString &typed, const char *picture, int chars)
{
    const QString t = clip(typed);
    return t.size() == chars ? Picture(QString::fromLatin1(picture)).formatText(t) : typed;
}
} // namespace

QString punctuateCpf(const QString &typed)
{
    return laidInto(typed, "p###.###.###-##p", 11);
}

QString punctuateCnpj(const QString &typed)
{
    return laidInto(typed, "p##.###.###/####-##p", 14);
}

// When the clipped text is neither 11 nor 14 characters long, the clipped text comes back, not the
// text as typed.
QString punctuateForSearch(const QString &typed)
{
    const QString t = clip(typed);
    if (t.size() == 11)
        return punctuateCpf(t);
    if (t.size() == 14)
        return punctuateCnpj(t);
    return t;
}

QString punctuatePartnerDocument(const QString &typed)
{
    const QString t = clip(typed);
    if (t.size() == 11)
        return punctuateCpf(t);
    // A CPF that is already punctuated, such as "123.456.789-01", is also 14 characters long, with
    // '-' at index 11. It is left as typed rather than being laid into the CNPJ picture.
    if (t.size() == 14 && t.at(11) != u'-')
        return punctuateCnpj(t);
    return typed;
}

QString punctuateCep(const QString &typed)
{
    return laidInto(typed, "p#####-###p", 8);
}

bool isCep(const QString &text)
{
    static const QRegularExpression cep(QStringLiteral("^\\d{5}-\\d{3}$"));
    const QString t = clip(text);
    return t.isEmpty() || cep.match(t).hasMatch();
}

bool isMailAddress(const QString &text)
{
    static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString t = clip(text);
    return t.isEmpty() || mail.match(t).hasMatch();
}

// "000.000.000-00" and "" give false; "0A" or "001" give true. Punctuation never counts.
bool documentHasValue(const QString &document)
{
    for (QChar c : document)
        if (c.isLetter() || (c.isDigit() && c != u'0'))
            return true;
    return false;
}

// Depends only on the NoNewCustomers restriction in the configuration's bloqueios1, not on any
// customer.
std::optional<Message> refuseInsert(const store::ZevCfg &cfg)
{
    if (store::restricted(cfg.bloqueios1, store::Restriction::NoNewCustomers))
        return Message::notice(QStringLiteral("Sem permissão para cadastrar novo cliente!"));
    return std::nullopt;
}

std::optional<Message> refuseChange(const store::Clientes &c)
{
    if (!store::isLocalCustomer(c.id))
        return Message::notice(QStringLiteral("Sem permissão para editar cliente!"));
    return std::nullopt;
}

std::optional<Message> refuseDelete(const store::Clientes &c)
{
    if (!store::isLocalCustomer(c.id))
        return Message::notice(QStringLiteral("Impossivel excluir cliente selecionado!"));
    return std::nullopt;
}

} // namespace zev::customers
