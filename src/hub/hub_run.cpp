#include "hub/hub_run.h"

#include "outside/zevutils.h"
#include "store/order_form_lock.h"
#include "store/table_rules.h"

#include <QLockFile>

namespace zev::hub {

using sync::RunSession;

namespace {

struct Step {
    bool (*run)(RunSession &, HubContext &);
};

// The chain, in its order.
const Step kSteps[] = {
    {connectHub},            // with the window's own settings
    {raiseCustomerSequence}, // central customer numbers from 950000
    {publishProducts},       // the back office's export, and its product file
    {publishPriceLists},     // with their items
    {publishPaymentMethods}, //
    {publishMunicipalities}, //
    {publishCustomers},      // renumbered by document first
    {importOrders},          // the back office's orders, each once
};

} // namespace

HubRun::HubRun(store::Database &db, int32_t activeCompany, HubSettings settings, Presenter *presenter,
               sync::RunObserver *observer)
    : session_(db, presenter, observer), activeCompany_(activeCompany)
{
    context_.settings = std::move(settings);
}

void HubRun::setStatementObserver(std::function<void(const QString &)> observer)
{
    session_.connection().setStatementObserver(std::move(observer));
}

bool HubRun::run()
{
    store::Database &db = session_.local();
    if (store::orderFormsOpen(db.folder()) > 0) {
        session_.notice(kOrderFormOpen);
        return false;
    }
    // The folder's one run at a time, shared with the communication: both
    // write orders and customers here.
    QLockFile lock(db.path() + QStringLiteral(".comunicacao"));
    if (!lock.tryLock(0)) {
        session_.notice(QStringLiteral("Já existe uma comunicação em andamento nesta pasta de dados!|Aguarde que ela "
                                       "termine e tente de novo."));
        return false;
    }
    const store::ZevCfg cfg = store::companyConfig(db, activeCompany_);
    context_.company = cfg.id_empresa;
    context_.seller = cfg.cod_vendedor;
    bool completed = true;
    for (const Step &step : kSteps) {
        if (session_.cancelled())
            break;
        session_.beginStep();
        completed = step.run(session_, context_);
        session_.endStep();
        if (!completed)
            break;
    }
    session_.disconnect();
    if (session_.cancelled()) {
        session_.log(QStringLiteral("Atualização cancelada pelo usuário"));
        return false;
    }
    if (!completed)
        return false;
    session_.notice(QStringLiteral("Fim de atualização!"));
    return true;
}

bool connectHub(RunSession &s, HubContext &c)
{
    if (s.connect(connectionOf(c.settings)))
        return true;
    s.error(QStringLiteral("ERRO CONEXÃO BANCO DE DADOS.|") + s.connection().error().message);
    return false;
}

bool raiseCustomerSequence(RunSession &s, HubContext &)
{
    // The customer numbers the central hands out stay at 950000 and above.
    // Raised in one statement, never set back: other installations take
    // numbers from the same sequence meanwhile (the probe's number is used
    // up, never given back).
    const QString raised =
        s.sql().executaSql(QStringLiteral("SELECT CASE WHEN nextval('orvane.clientes_id_cliente_seq') < 950000 "
                                          "THEN setval('orvane.clientes_id_cliente_seq', 950000, true) ELSE 0 END;"));
    if (raised.isEmpty())
        return false;
    GRAVAREGISTRO("orvane", "ZEV.Hub", "Ativo", "1");
    return true;
}

} // namespace zev::hub
