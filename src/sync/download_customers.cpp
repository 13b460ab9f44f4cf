#include "communication_run.h"

namespace zev::sync {

bool downloadMunicipalities(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadCustomers(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

bool downloadPartners(CommunicationRun &r)
{
    r.log(QStringLiteral("(etapa ainda não disponível)"));
    return true;
}

} // namespace zev::sync
