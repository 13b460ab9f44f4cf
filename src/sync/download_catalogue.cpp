#include "communication_run.h"

namespace zev::sync {

bool downloadProducts(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadAccessories(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadPriceLists(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadPriceListProducts(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadStRates(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadStock(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadCosts(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadFreight(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

} // namespace zev::sync
