#include "sync/communication_run.h"

#include "common/config_files.h"
#include "common/stddate.h"
#include "outside/backup/backup.h"
#include "store/handle.h"
#include "sync/download.h"

#include <QFile>
#include <QLockFile>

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

CommunicationRun::CommunicationRun(Database &db, int32_t company, Presenter *p, RunObserver *o) : session_(db, p, o)
{
    context_.activeCompany = company;
}

CommunicationRun::~CommunicationRun() = default;

void CommunicationRun::setStatementObserver(std::function<void(const QString &)> observer)
{
    session_.connection().setStatementObserver(std::move(observer));
}

bool CommunicationRun::inTransaction(const std::function<bool()> &step)
{
    Transaction tx(session_.local(), std::chrono::seconds(2));
    if (!tx.started()) {
        session_.error(errorText(tx.result(),
                                 QStringLiteral("ao iniciar a atualização das tabelas locais!|") + tx.result().text()));
        return false;
    }
    // Rolled back: the step's tables are as they were. A step that ends
    // after a cancel may have passed over what it could not read.
    if (!step() || session_.cancelled())
        return false;
    if (const Result r = tx.commit(); !r) {
        session_.error(errorText(r, QStringLiteral("ao gravar as tabelas locais!|") + r.text()));
        return false;
    }
    return true;
}

bool CommunicationRun::connect()
{
    Connected c;
    // A "Parcial" soon after a completed run brings little but the few steps
    // that come whole: read without the driver's cursors, each statement
    // saves two round trips (begin, declare and fetch; close and commit).
    // A Total, or a "Parcial" after days away, may bring whole tables, and
    // the cursors keep memory flat.
    const int32_t last = cfg.dt_ult_com.day();
    const bool small = context_.parcial() && last != 0 && stddate::today() - last <= 1;
    const ConnectOptions o{useDeclareFetch && !small, fetchRows, openDownloadPage, focusSetting};
    const bool ok = connectAndValidate(session_, context_, o, &c);
    // What a failed validation found goes into the server's log all the same.
    context_.backOffice = backOfficeOf(c.flavour);
    context_.typeText = c.typeText;
    context_.serverDate = c.serverDate;
    context_.seller = c.seller;
    return ok;
}

// Before the run changes the store, a copy of it goes beside the automatic
// copies of the folder: before every Total, and before the other runs when
// the day has none yet. A copy that cannot be made is said and the run
// goes on.
bool CommunicationRun::keepSafetyCopy()
{
    const std::string folder = QFile::encodeName(session_.local().folder()).toStdString();
    if (type != RunType::Total && backup::safetyCopyMadeToday(folder))
        return true;
    session_.log(QStringLiteral("Guardando uma cópia automática do banco de dados"));
    std::string made;
    const backup::Outcome o = backup::safetyCopy(folder, "comunicacao", cfg::safetyCopiesKept(), &made);
    if (!o)
        session_.log(QStringLiteral("Aviso: a cópia automática do banco de dados não foi feita: %1")
                         .arg(QString::fromStdString(o.error)));
    return true;
}

// The rest of the run works with the configuration as the step stored it.
bool CommunicationRun::configure()
{
    ZevCfg stored;
    if (!downloadConfiguration(session_, context_, &stored))
        return false;
    for (const char *name : {"id_tes_dentro",  "id_tes_dentro_cf",  "id_tes_dentro_rv",  "id_tes_dentro_cf_rv",
                             "id_tes_fora",    "id_tes_fora_cf",    "id_tes_fora_rv",    "id_tes_fora_cf_rv",
                             "preco_com_ipi",  "dias_bloqueio",     "cod_pauta1",        "cod_pauta2",
                             "cod_pauta3",     "ativar_prod_pauta", "preco_padrao",      "bloqueios1",
                             "origem_descmax", "ativa_rel_com",     "tp_estoque",        "bloq_relatorios",
                             "bloq_volumes",   "bloq_frete",        "permitir_flex",     "saldo_flex",
                             "sistema",        "modelo_pedido",     "dias_bloq_credito", "tp_com",
                             "bloq_pauta",     "dt_ult_com"}) {
        const int f = ZevCfg::def().fieldIndex(name);
        copyField(ZevCfg::def(), &stored, f, ZevCfg::def(), &context_.cfg, f);
    }
    if (context_.cfg.dias_historico == 0)
        context_.cfg.dias_historico = 360;
    context_.firstCommunication = stored.dt_ult_com.day() == 0;
    context_.lastCommunication = context_.firstCommunication ? *stddate::fromYmd(1900, 1, 1) : stored.dt_ult_com.day();
    return true;
}

bool CommunicationRun::runSteps()
{
    using When = bool (*)(const RunContext &);
    struct Entry {
        std::function<bool()> run;
        When when;
        bool download;             // writes local tables: all or nothing
        bool interruptible = true; // what it does on the server may be cut off mid-way
    };
    const When always = [](const RunContext &) { return true; };
    const When tables = [](const RunContext &c) { return !c.ordersOnly(); };
    const When orvane = [](const RunContext &c) { return c.backOffice == BackOffice::Orvane; };
    const When sig = [](const RunContext &c) { return c.sig(); };
    const When orvaneTables = [](const RunContext &c) { return !c.ordersOnly() && !c.sig(); };
    const When sigTables = [](const RunContext &c) { return !c.ordersOnly() && c.sig(); };
    const When profit = [](const RunContext &c) { return !c.ordersOnly() && c.seller.permitir_analise_lucro != 0; };
    const When stock = [](const RunContext &c) { return !c.ordersOnly() || c.cfg.ativa_entrega_imediata != 0; };
    auto step = [this](Step s) { return [this, s] { return s(session_, context_, handover_); }; };
    const Entry steps[] = {
        {[this] { return connect(); }, always, false}, // 1
        {[this] { return keepSafetyCopy(); }, always, false},
        {[this] { return configure(); }, always, true}, // 2
        {step(downloadCompany), tables, true},          // 3
        {[this] {
             context_.company = readActiveCompany(session_, context_);
             return true;
         },
         always, false},                                      // 4
        {step(downloadSeller), tables, true},                 // 5
        {step(downloadOrderTypes), tables, true},             // 6
        {step(uploadOrders), orvane, false, false},           // 7
        {step(uploadOrders), sig, false, false},              // 8
        {step(downloadMunicipalities), tables, true},         // 9
        {step(downloadCustomers), orvaneTables, true},        // 10
        {step(downloadPartners), orvaneTables, true},         // 11
        {step(downloadBackOfficeOrders), orvaneTables, true}, // 12
        {step(downloadBackOfficeItems), orvaneTables, true},  // 13
        {step(downloadReceivables), orvaneTables, true},      // 14
        {step(downloadCustomers), sigTables, true},           // 15
        {step(downloadPartners), sigTables, true},            // 16
        {step(downloadBackOfficeOrders), sigTables, true},    // 17
        {step(downloadBackOfficeItems), sigTables, true},     // 18
        {step(downloadReceivables), sigTables, true},         // 19
        {step(downloadPaymentMethods), tables, true},         // 20
        {step(downloadProducts), tables, true},               // 21
        {step(downloadAccessories), orvaneTables, true},      // 22
        {step(downloadPriceLists), tables, true},             // 23
        {step(downloadPriceListProducts), tables, true},      // 24
        {step(downloadStRates), tables, true},                // 25
        {step(downloadStock), stock, true},                   // 26
        {step(downloadCosts), profit, true},                  // 27
        {step(downloadFreight), profit, true},                // 28
    };
    // The downloads rewrite tables of tens of megabytes (the products four
    // times over): kept in memory, their pages are not read back from the
    // file nor written out before the commit.
    const ScopedCacheSize cache(session_.local(), 32 * 1024);
    for (const Entry &s : steps) {
        if (!s.when(context_))
            continue; // a skipped step leaves the previous completion standing
        if (session_.cancelled()) {
            cancelledBetweenSteps_ = true;
            return false;
        }
        session_.beginStep();
        stepIsDownload_ = s.download;
        // A step that only reads the server may lose its connection at any
        // moment; the upload stops between orders.
        session_.setInterruptible(s.interruptible);
        if (!(s.download ? inTransaction(s.run) : s.run()))
            return false;
        // Between steps a cancel waits for the next one: the connection
        // stays to log the run on the server.
        session_.setInterruptible(false);
        session_.endStep();
    }
    return !session_.cancelled();
}

void CommunicationRun::logCancel()
{
    // Taken first: these lines do not name a step that logged nothing.
    const QString step = session_.stepName();
    session_.nameStep(step);
    session_.log(QStringLiteral("Comunicação cancelada pelo usuário"));
    if (step.isEmpty())
        return;
    if (cancelledBetweenSteps_)
        session_.log(QStringLiteral("Interrompida após a etapa: ") + step);
    else if (stepIsDownload_)
        session_.log(QStringLiteral("Interrompida na etapa: ") + step
                     + QStringLiteral(" (o que ela gravava nesta comunicação foi desfeito)"));
    else
        session_.log(QStringLiteral("Interrompida na etapa: ") + step);
}

bool CommunicationRun::run()
{
    // One run per data folder at a time (the window, zevcom, another zevcom):
    // two would interleave their steps, and send an order twice.
    QLockFile lock(session_.local().path() + QStringLiteral(".comunicacao"));
    if (!lock.tryLock(0)) {
        session_.notice(QStringLiteral("Já existe uma comunicação em andamento nesta pasta de dados!|Aguarde que ela "
                                       "termine e tente de novo."));
        return false;
    }
    handover_ = Handover();
    context_.cfg = cfg;
    context_.type = type;
    // Before the first company is chosen (the selection window of a new
    // installation) the run works for the company of its settings; a
    // configuration row for company 0 would never be read again.
    if (context_.activeCompany == 0)
        context_.activeCompany = cfg.id_empresa;
    cancelledBetweenSteps_ = false;
    const bool completed = runSteps();
    if (session_.cancelled())
        logCancel();
    return closing(completed) && completed;
}

bool CommunicationRun::closing(bool completed)
{
    // A connection cut by a cancel takes nothing more; otherwise the run is
    // logged on the server as any run that did not complete.
    if (session_.connected() && !session_.connection().wasCut()) {
        const QString statement =
            QStringLiteral(
                "INSERT INTO gestao.log (   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)"
                "   VALUES ('ZEV', 'ZEV', 'LOG', 'vendedor', ")
            + QString::number(context_.seller.id)
            + (completed ? QStringLiteral(", 'Sucesso - ") : QStringLiteral(", 'Erro - ")) + context_.typeText + u'/'
            + QString::number(handover_.ordersSent) + QStringLiteral(" Pedido(s)/ZEV+ ") + cfg::programVersion()
            + QStringLiteral("',") + QString::number(context_.headCompany()) + QStringLiteral(");");
        if (!session_.send(statement)) {
            // The box was shown; nothing more happens.
            session_.disconnect();
            return false;
        }
    }
    session_.log(QStringLiteral("Desconectando do Servidor..."));
    if (!completed) {
        session_.disconnect();
        return false;
    }
    storeCompletion();
    session_.disconnect();
    session_.log(QStringLiteral("Comunicação Finalizada..."));
    session_.notice(QStringLiteral("Comunicação concluida com sucesso!"));
    return true;
}

// A run that counts records the date and clears the block.
void CommunicationRun::storeCompletion()
{
    Table<ZevCfg> t(session_.local());
    t.clear();
    t.rec.id_empresa = context_.activeCompany;
    const bool found = bool(t.get(ZevCfg::KEYID_EMPRESA));
    if (!found) {
        t.clear();
        t.rec.id_empresa = context_.activeCompany;
    }
    const bool counts = t.rec.tp_com.value() == QStringLiteral("C") ? context_.total() : !context_.ordersOnly();
    if (counts) {
        t.rec.dt_ult_com = context_.serverDate;
        t.rec.sistema_bloqueado = 0;
    }
    if (t.rec.permitir_flex) {
        const QString saldo =
            session_.sql().executaSql(QStringLiteral("SELECT saldo_flex FROM gestao.flex WHERE id_empresa=")
                                      + QString::number(context_.activeCompany) + QStringLiteral(" AND id_vendedor=")
                                      + QString::number(context_.seller.id) + u';');
        const auto v = Decimal::fromString(saldo.trimmed().toStdString());
        t.rec.saldo_flex = v ? *v : Decimal();
    }
    if (const Result r = found ? t.put(false) : t.add(); !r)
        session_.notice(QStringLiteral("Erro (%1) ao gravar configuração!").arg(r.code()));
}

} // namespace zev::sync
