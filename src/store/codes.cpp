/*
 * Gives the domain's numeric and letter codes their display texts and drop-list items. The order
 * statuses come from a single table, kStatuses, which the name, letter and choice functions all
 * read, so the three stay in step. The other codes are mapped by fixed switches, fixed sets or
 * small conversions. These cover order types that lock payment or price, the back office named in
 * the configuration, local customer ids, the active filter and the back office's order statuses.
 */
#include "store/codes.h"

#include <initializer_list>

namespace zev::store {
namespace {

struct StatusName {
    uint8_t status;
    const char *name;
    const char *letter;
};
// The table's order is the order of the drop list items, and orderStatusChoices adds Every after
// the last of them.
constexpr StatusName kStatuses[] = {{OrderStatus::Pending, "Pendente", "P"},
                                    {OrderStatus::Released, "Liberado", "L"},
                                    {OrderStatus::Transmitted, "Transmitido", "T"},
                                    {OrderStatus::Cancelled, "Cancelado", "C"}};

// A linear search over four entries, returning null for any code not in the table.
const StatusName *statusOf(int status)
{
    for (const StatusName &s : kStatuses)
        if (s.status == status)
            return &s;
    return nullptr;
}

bool oneOf(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

} // namespace

QString orderStatusName(int status)
{
    const StatusName *s = statusOf(status);
    return s ? QString::fromUtf8(s->name) : QString();
}

QString orderStatusLetter(int status)
{
    const StatusName *s = statusOf(status);
    // An unknown code gives a single space rather than empty text.
    return s ? QString::fromLatin1(s->letter) : QStringLiteral(" ");
}

std::vector<std::pair<QString, QString>> orderStatusChoices(bool withEvery)
{
    std::vector<std::pair<QString, QString>> items;
    for (const StatusName &s : kStatuses)
        items.emplace_back(QString::fromUtf8(s.name), QString::number(s.status));
    if (withEvery)
        items.emplace_back(QStringLiteral("Todas"), QString::number(OrderStatus::Every));
    return items;
}

bool orderTypeLocksPayment(int type)
{
    // A membership test against a fixed list. Normal (1) and Bonus (2) are not in it, so they
    // never lock the payment, and likewise any type outside the list.
    return oneOf(type, {3, 4, 5, 7, 8, 10, 11});
}

bool orderTypeLocksPrice(int type)
{
    return oneOf(type, {4, 6, 7});
}

BackOffice backOfficeOf(const QString &sistema)
{
    const QString s = sistema.trimmed().toLower();
    // Case and surrounding spaces are ignored, so " SIG " gives Sig. Any other text gives Unknown.
    return s == u"sig" ? BackOffice::Sig : s == u"orvane" ? BackOffice::Orvane : BackOffice::Unknown;
}

QString backOfficeSchema(BackOffice b)
{
    switch (b) {
    case BackOffice::Sig:
        return QStringLiteral("sig");
    case BackOffice::Orvane:
        return QStringLiteral("orvane");
    case BackOffice::Unknown:
        break;
    }
    return {};
}

int64_t localCustomerId(int64_t next)
{
    // An id already above the base is kept as it is.
    if (isLocalCustomer(next))
        return next;
    // For example, next 5 gives 900005 and next 100250 gives 900250. Next 100000 gives 900000,
    // which is not above the base, so it becomes 900001.
    const int64_t id = kLocalCustomerBase + next % 100000;
    return isLocalCustomer(id) ? id : id + 1;
}

} // namespace zev::store

namespace zev::store {

std::vector<std::pair<QString, QString>> activeFilterChoices()
{
    return {{QStringLiteral(" Ativos"), QString::number(ActiveFilter::Active)},
            {QStringLiteral(" Inativos"), QString::number(ActiveFilter::Inactive)},
            {QStringLiteral(" Todos"), QString::number(ActiveFilter::Every)}};
}

QString activeFilterSql()
{
    // The SQL has two placeholders: the first is compared with ativo and the second with Every.
    // Binding 1 twice keeps the active rows only. Binding Every twice makes the second test true,
    // so every row passes.
    return QStringLiteral("(ativo = ? OR ? = %1)").arg(ActiveFilter::Every);
}

QString backOfficeStatusName(int situacao)
{
    switch (situacao) {
    case BackOfficeStatus::Pending:
        return QStringLiteral("Pendente");
    case BackOfficeStatus::Released:
        return QStringLiteral("Liberado");
    case BackOfficeStatus::Invoiced:
        return QStringLiteral("Faturado");
    case BackOfficeStatus::Cancelled:
        return QStringLiteral("Cancelado");
    default:
        return {};
    }
}

QString backOfficeInvoiceStatus(int sitPed)
{
    switch (sitPed) {
    // Any code other than 3, 4 or 6 gives empty text.
    case 3:
        return QStringLiteral("FP");
    case 4:
        return QStringLiteral("FT");
    case 6:
        return QStringLiteral("CA");
    default:
        return {};
    }
}

QString saleTypeName(const QString &tipo)
{
    // The code is trimmed first, so "N " still reads as Normal.
    const QString t = tipo.trimmed();
    return t == u"N"   ? QStringLiteral("Normal")
           : t == u"D" ? QStringLiteral("Devolução")
           : t == u"O" ? QStringLiteral("Orçamento")
                       : QString();
}

} // namespace zev::store
