/*
 * Builds the text and SQL literals the steps use from the run's state: the price-list codes as one
 * comma-joined list, and the last communication and history start as picture "d010" dates, quoted
 * by sqlTexto for statements.
 */
#include "sync/run_context.h"

#include "common/picture.h"
#include "common/stddate.h"
#include "sync/sql_helpers.h"

#include <QStringList>

namespace zev::sync {

QString RunContext::priceListCodes() const
{
    // All nine codes are joined, zeros included: configuration codes 5,0,0 with no seller codes
    // give "5,0,0,0,0,0,0,0,0".
    const int32_t codes[] = {cfg.cod_pauta1,    cfg.cod_pauta2,    cfg.cod_pauta3,
                             seller.cod_pauta1, seller.cod_pauta2, seller.cod_pauta3,
                             seller.cod_pauta4, seller.cod_pauta5, seller.cod_pauta6};
    QStringList list;
    for (int32_t code : codes)
        list << QString::number(code);
    return list.join(u',');
}

QString RunContext::lastCommunicationText() const
{
    return formatDate(lastCommunication, u"d010");
}

QString RunContext::sinceLiteral() const
{
    return sqlTexto(lastCommunicationText());
}

QString RunContext::historyStartLiteral() const
{
    return sqlTexto(formatDate(stddate::today() - cfg.dias_historico, u"d010"));
}

} // namespace zev::sync
