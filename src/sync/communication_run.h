#pragma once

#include "common/message.h"
#include "store/database.h"
#include "store/tables.h"
#include "sync/odbc.h"
#include "sync/server_tables.h"
#include "sync/sql_helpers.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// The communication run: connect to the central database, validate the
// seller, upload the released orders, download the commercial tables, write
// the run into the server's log and record the date of the last
// communication. No widgets: the communication window and the headless tool
// run the same engine.
namespace zev::sync {

enum class RunType { Total = 1, Parcial = 2, SomentePedidos = 3 };

// Where a run reports as it goes.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A row of the progress log (the observer adds the time).
    virtual void log(const QString &text) = 0;
    // The record being processed.
    virtual void action(const QString &text) = 0;
};

// The shipped default database password: a setting whose value is kept here
// only as the default that the settings tab fills in.
QString defaultDatabasePassword();
// Fills the empty connection settings of a configuration row with their
// defaults: port 5432, user "zevplus", the default password, installation
// point "A", 360 days of history.
void fillConnectionDefaults(store::ZevCfg &cfg);

class CommunicationRun {
public:
    CommunicationRun(store::Database &local, int32_t activeCompany, Presenter *presenter, RunObserver *observer);
    ~CommunicationRun();

    // --- set by the caller before run()
    store::ZevCfg cfg; // the company's configuration row, with its settings
    RunType type = RunType::Parcial;
    // Opens the maker's download page when a newer version is required
    // (the window sets it; headless runs do not open pages).
    std::function<void()> openDownloadPage;
    // Moves the focus to a missing connection setting (by its field name,
    // "bd_nome"…) on the settings tab.
    std::function<void(const QString &field)> focusSetting;
    // Client-side fetch settings for the big downloads (memory stays flat).
    bool useDeclareFetch = true;
    int fetchRows = 10000;

    // The steps in their order, then the closing sequence. True when every
    // step completed and the run was closed (the window then closes).
    bool run();

    // --- values every step shares
    store::Database &local;
    int32_t activeCompany; // the company chosen at start-up (step 4 may change it in memory)
    Presenter *presenter;
    RunObserver *observer;
    OdbcConnection conn;
    std::unique_ptr<SqlSession> sql;
    QString typeText;       // "Completa", "Parcial", "Somente Pedidos"
    int32_t serverDate = 0; // date part of the server's now()
    QString flavour;        // "sig" or "orvane"
    bool connected = false;
    bool stepOk = false;
    int ordersSent = 0;
    bool firstCommunication = false;
    int32_t lastCommunication = 0;                    // ZEVCFG:DT_ULT_COM, or 1 Jan 1900 on a first communication
    QList<QPair<int32_t, int32_t>> customerIdChanges; // (local id, central id)
    QSet<int32_t> backOfficeResent; // numbers of the back-office orders whose items the item step replaces
    comm::Gven seller;              // the seller row read at connection
    store::Empresa company;         // the active company's row (step 4)

    // --- helpers of the steps
    bool total() const { return type == RunType::Total; }
    bool parcial() const { return type == RunType::Parcial; }
    bool ordersOnly() const { return type == RunType::SomentePedidos; }
    // ZEVCFG:ID_EMPMATRIZ when 1 or more, else ZEVCFG:ID_EMPRESA.
    int32_t headCompany() const;
    int32_t sellerCode() const { return cfg.cod_vendedor; }
    // The last communication date in picture "d010" ("2026/04/15").
    QString lastCommunicationText() const;
    // The day `days` before today, in the same picture (the history window).
    QString historyStartText() const;
    void log(const QString &text);
    void action(const QString &text);
    Button show(const Message &m);
    void error(const QString &text) { show(Message::error(text)); }
    void notice(const QString &text) { show(Message::notice(text)); }
    // A driver error box: its message, "|" and the statement.
    void statementError(const OdbcError &e, const QString &statement);

    // Sends a statement that returns no rows; a failure shows the box "Erro"
    // with the driver's message, "|" and the statement.
    bool send(const QString &statement);

    // Runs a download step inside one local transaction: its table changes
    // only when the step completes; a step that stops leaves the table as it
    // was before it. Returns the step's result.
    bool inTransaction(const std::function<bool()> &step);

private:
    bool runSteps();
    bool closing(bool completed);
};

// --- the steps; each returns true when it completed

bool connectAndValidate(CommunicationRun &r);        // 1
bool downloadConfiguration(CommunicationRun &r);     // 2
bool downloadCompany(CommunicationRun &r);           // 3
bool readActiveCompany(CommunicationRun &r);         // 4
bool downloadSeller(CommunicationRun &r);            // 5
bool downloadOrderTypes(CommunicationRun &r);        // 6
bool uploadOrders(CommunicationRun &r);              // 7 (orvane) and 8 (sig)
bool downloadMunicipalities(CommunicationRun &r);    // 9
bool downloadCustomers(CommunicationRun &r);         // 10 (orvane) and 15 (sig)
bool downloadPartners(CommunicationRun &r);          // 11 and 16
bool downloadBackOfficeOrders(CommunicationRun &r);  // 12 and 17
bool downloadBackOfficeItems(CommunicationRun &r);   // 13 and 18
bool downloadReceivables(CommunicationRun &r);       // 14 and 19
bool downloadPaymentMethods(CommunicationRun &r);    // 20
bool downloadProducts(CommunicationRun &r);          // 21
bool downloadAccessories(CommunicationRun &r);       // 22 (orvane)
bool downloadPriceLists(CommunicationRun &r);        // 23
bool downloadPriceListProducts(CommunicationRun &r); // 24
bool downloadStRates(CommunicationRun &r);           // 25
bool downloadStock(CommunicationRun &r);             // 26
bool downloadCosts(CommunicationRun &r);             // 27
bool downloadFreight(CommunicationRun &r);           // 28

} // namespace zev::sync
