#include "communication_run.h"

namespace zev::sync {

bool downloadConfiguration(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadCompany(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadSeller(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadOrderTypes(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadPaymentMethods(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadReceivables(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadBackOfficeOrders(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadBackOfficeItems(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

} // namespace zev::sync
