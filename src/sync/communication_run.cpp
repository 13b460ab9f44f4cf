#include "sync/communication_run.h"

#include "common/config_files.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "store/handle.h"
#include "store/table_rules.h"

namespace zev::sync {

using namespace zev::store;

QString defaultDatabasePassword()
{
    return QStringLiteral("qomtrek84062");
}

void fillConnectionDefaults(ZevCfg &cfg)
{
    if (cfg.bd_porta == 0)
        cfg.bd_porta = 5432;
    if (cfg.bd_usuario.isEmpty())
        cfg.bd_usuario = QStringLiteral("zevplus");
    if (cfg.bd_senha.isEmpty())
        cfg.bd_senha = defaultDatabasePassword();
    if (cfg.ponto_instalacao.isEmpty())
        cfg.ponto_instalacao = QStringLiteral("A");
    if (cfg.dias_historico == 0)
        cfg.dias_historico = 360;
}

CommunicationRun::CommunicationRun(Database &db, int32_t company, Presenter *p, RunObserver *o)
    : local(db), activeCompany(company), presenter(p), observer(o)
{
}

CommunicationRun::~CommunicationRun()
{
    sql.reset();
    conn.close();
}

int32_t CommunicationRun::headCompany() const
{
    return cfg.id_empmatriz >= 1 ? cfg.id_empmatriz : cfg.id_empresa;
}

QString CommunicationRun::lastCommunicationText() const
{
    return formatDate(lastCommunication, u"d010");
}

QString CommunicationRun::historyStartText() const
{
    return formatDate(stddate::today() - cfg.dias_historico, u"d010");
}

void CommunicationRun::log(const QString &text)
{
    if (observer)
        observer->log(text);
}

void CommunicationRun::action(const QString &text)
{
    if (observer)
        observer->action(text);
}

Button CommunicationRun::show(const Message &m)
{
    return presenter ? presenter->show(m) : m.defaultButton;
}

void CommunicationRun::statementError(const OdbcError &e, const QString &statement)
{
    error(e.message + u'|' + statement);
}

bool CommunicationRun::send(const QString &statement)
{
    OdbcStatement s(conn);
    if (s.execute(statement))
        return true;
    statementError(s.error(), statement);
    return false;
}

bool CommunicationRun::inTransaction(const std::function<bool()> &step)
{
    Transaction tx(local, std::chrono::seconds(2));
    if (!tx.started()) {
        error(QStringLiteral("Erro (%1) ao iniciar a atualização das tabelas locais!|%2")
                  .arg(tx.result().code())
                  .arg(tx.result().text()));
        return false;
    }
    if (!step())
        return false; // rolled back: the step's tables are as they were
    if (const Result r = tx.commit(); !r) {
        error(QStringLiteral("Erro (%1) ao gravar as tabelas locais!|%2").arg(r.code()).arg(r.text()));
        return false;
    }
    return true;
}

bool CommunicationRun::runSteps()
{
    struct Step {
        bool (*run)(CommunicationRun &);
        std::function<bool(const CommunicationRun &)> when;
        bool download; // writes local tables: all or nothing
    };
    auto always = [](const CommunicationRun &) { return true; };
    auto notOrdersOnly = [](const CommunicationRun &r) { return !r.ordersOnly(); };
    auto orvaneStep = [](const CommunicationRun &r) { return r.flavour == QStringLiteral("orvane"); };
    auto sigStep = [](const CommunicationRun &r) { return r.flavour == QStringLiteral("sig"); };
    auto orvaneTables = [](const CommunicationRun &r) {
        return !r.ordersOnly() && r.flavour == QStringLiteral("orvane");
    };
    auto sigTables = [](const CommunicationRun &r) { return !r.ordersOnly() && r.flavour == QStringLiteral("sig"); };
    auto profit = [](const CommunicationRun &r) { return !r.ordersOnly() && r.seller.permitir_analise_lucro != 0; };
    const Step steps[] = {
        {connectAndValidate, always, false},              // 1
        {downloadConfiguration, always, true},            // 2
        {downloadCompany, notOrdersOnly, true},           // 3
        {readActiveCompany, always, false},               // 4
        {downloadSeller, notOrdersOnly, true},            // 5
        {downloadOrderTypes, notOrdersOnly, true},        // 6
        {uploadOrders, orvaneStep, false},                // 7
        {uploadOrders, sigStep, false},                   // 8
        {downloadMunicipalities, notOrdersOnly, true},    // 9
        {downloadCustomers, orvaneTables, true},          // 10
        {downloadPartners, orvaneTables, true},           // 11
        {downloadBackOfficeOrders, orvaneTables, true},   // 12
        {downloadBackOfficeItems, orvaneTables, true},    // 13
        {downloadReceivables, orvaneTables, true},        // 14
        {downloadCustomers, sigTables, true},             // 15
        {downloadPartners, sigTables, true},              // 16
        {downloadBackOfficeOrders, sigTables, true},      // 17
        {downloadBackOfficeItems, sigTables, true},       // 18
        {downloadReceivables, sigTables, true},           // 19
        {downloadPaymentMethods, notOrdersOnly, true},    // 20
        {downloadProducts, notOrdersOnly, true},          // 21
        {downloadAccessories, orvaneTables, true},        // 22
        {downloadPriceLists, notOrdersOnly, true},        // 23
        {downloadPriceListProducts, notOrdersOnly, true}, // 24
        {downloadStRates, notOrdersOnly, true},           // 25
        {downloadStock, [](const CommunicationRun &r) { return !r.ordersOnly() || r.cfg.ativa_entrega_imediata != 0; },
         true},                          // 26
        {downloadCosts, profit, true},   // 27
        {downloadFreight, profit, true}, // 28
    };
    for (const Step &s : steps) {
        if (!s.when(*this))
            continue; // a skipped step leaves the previous completion standing
        stepOk = false;
        stepOk = s.download ? inTransaction([&] { return s.run(*this); }) : s.run(*this);
        if (!stepOk)
            return false;
    }
    return true;
}

bool CommunicationRun::run()
{
    ordersSent = 0;
    customerIdChanges.clear();
    connected = false;
    // Before the first company is chosen (the selection window of a new
    // installation) the run works for the company of its settings; a
    // configuration row for company 0 would never be read again.
    if (activeCompany == 0)
        activeCompany = cfg.id_empresa;
    const bool completed = runSteps();
    return closing(completed) && completed;
}

bool CommunicationRun::closing(bool completed)
{
    const QString version = cfg::programVersion();
    if (connected) {
        const QString statement =
            QStringLiteral(
                "INSERT INTO gestao.log (   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)"
                "   VALUES ('ZEV', 'ZEV', 'LOG', 'vendedor', ")
            + QString::number(seller.id) + (completed ? QStringLiteral(", 'Sucesso - ") : QStringLiteral(", 'Erro - "))
            + typeText + u'/' + QString::number(ordersSent) + QStringLiteral(" Pedido(s)/ZEV+ ") + version
            + QStringLiteral("',") + QString::number(headCompany()) + QStringLiteral(");");
        if (!send(statement)) {
            // The box was shown; nothing more happens.
            sql.reset();
            conn.close();
            return false;
        }
    }
    log(QStringLiteral("Desconectando do Servidor..."));
    if (!completed) {
        sql.reset();
        conn.close();
        return false;
    }
    // A run that counts records the date and clears the block.
    Table<ZevCfg> t(local);
    t.clear();
    t.rec.id_empresa = activeCompany;
    const bool found = t.get(ZevCfg::KEYID_EMPRESA) == NoError;
    if (!found) {
        t.clear();
        t.rec.id_empresa = activeCompany;
    }
    const bool counts = t.rec.tp_com.value() == QStringLiteral("C") ? total() : !ordersOnly();
    if (counts) {
        t.rec.dt_ult_com = serverDate;
        t.rec.sistema_bloqueado = 0;
    }
    if (t.rec.permitir_flex) {
        const QString saldo = sql->executaSql(QStringLiteral("SELECT saldo_flex FROM gestao.flex WHERE id_empresa=")
                                              + QString::number(activeCompany) + QStringLiteral(" AND id_vendedor=")
                                              + QString::number(seller.id) + u';');
        const auto v = Decimal::fromString(saldo.trimmed().toStdString());
        t.rec.saldo_flex = v ? *v : Decimal();
    }
    const Result rc = found ? t.put(false) : t.add();
    if (!rc)
        notice(QStringLiteral("Erro (%1) ao gravar configuração!").arg(rc.code()));
    sql.reset();
    conn.close();
    log(QStringLiteral("Comunicação Finalizada..."));
    notice(QStringLiteral("Comunicação concluida com sucesso!"));
    return true;
}

} // namespace zev::sync
