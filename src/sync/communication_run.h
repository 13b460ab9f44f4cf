#pragma once

#include "common/message.h"
#include "store/database.h"
#include "store/tables.h"
#include "sync/run_context.h"
#include "sync/run_session.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The communication run: connect to the central database, validate the
// seller, upload the released orders, download the commercial tables, write
// the run into the server's log and record the date of the last
// communication. No widgets: the communication window and the headless tool
// run the same engine.
namespace zev::sync {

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
    // Tells an observer each statement sent to the central database.
    void setStatementObserver(std::function<void(const QString &sql)> observer);

    // The steps in their order, then the closing sequence. True when every
    // step completed and the run was closed (the window then closes).
    bool run();
    // Stops the run at once where that is safe, from any thread (the
    // window's "&Cancelar", zevcom's signals): the step under way is undone
    // as a failed step is, an order being sent goes whole or stays
    // released, and run() returns false.
    void requestCancel() { session_.requestCancel(); }
    bool cancelled() const { return session_.cancelled(); }

    // --- what the run found out
    QString flavour() const { return context_.flavour(); }
    int ordersSent() const { return handover_.ordersSent; }

private:
    bool runSteps();
    void logCancel();
    bool inTransaction(const std::function<bool()> &step);
    bool closing(bool completed);
    bool connect();
    bool configure();
    bool keepSafetyCopy();
    void storeCompletion();

    RunSession session_;
    RunContext context_;
    Handover handover_;
    // The run was cancelled before this step began (else during the last
    // one begun).
    bool cancelledBetweenSteps_ = false;
    bool stepIsDownload_ = false; // the step under way writes local tables all or nothing
};

// --- the steps; each returns true when it completed

// Step 1: what the connection brings to the context.
struct Connected {
    QString flavour;
    QString typeText;
    int32_t serverDate = 0;
    comm::Gven seller;
};
struct ConnectOptions {
    bool useDeclareFetch = true;
    int fetchRows = 10000;
    std::function<void()> openDownloadPage;
    std::function<void(const QString &field)> focusSetting;
};
bool connectAndValidate(RunSession &s, const RunContext &c, const ConnectOptions &o, Connected *out);
// What the run's connection is used for: the downloads read big results
// through the driver's cursors; the upload reads single rows, and takes back
// a failed read itself, so that its writes go without a savepoint each.
enum class ConnectionUse { Downloads, Upload };
// The run's connection again, set for `use` (nothing happens when it is so
// already); false after the connection's error box.
bool reconnectRun(RunSession &s, ConnectionUse use);
// Step 2: the configuration row as stored.
bool downloadConfiguration(RunSession &s, const RunContext &c, store::ZevCfg *stored);
// Step 4: the active company's row.
store::Empresa readActiveCompany(RunSession &s, const RunContext &c);

using Step = bool (*)(RunSession &, const RunContext &, Handover &);
bool downloadCompany(RunSession &s, const RunContext &c, Handover &h);           // 3
bool downloadSeller(RunSession &s, const RunContext &c, Handover &h);            // 5
bool downloadOrderTypes(RunSession &s, const RunContext &c, Handover &h);        // 6
bool uploadOrders(RunSession &s, const RunContext &c, Handover &h);              // 7 (orvane) and 8 (sig)
bool downloadMunicipalities(RunSession &s, const RunContext &c, Handover &h);    // 9
bool downloadCustomers(RunSession &s, const RunContext &c, Handover &h);         // 10 (orvane) and 15 (sig)
bool downloadPartners(RunSession &s, const RunContext &c, Handover &h);          // 11 and 16
bool downloadBackOfficeOrders(RunSession &s, const RunContext &c, Handover &h);  // 12 and 17
bool downloadBackOfficeItems(RunSession &s, const RunContext &c, Handover &h);   // 13 and 18
bool downloadReceivables(RunSession &s, const RunContext &c, Handover &h);       // 14 and 19
bool downloadPaymentMethods(RunSession &s, const RunContext &c, Handover &h);    // 20
bool downloadProducts(RunSession &s, const RunContext &c, Handover &h);          // 21
bool downloadAccessories(RunSession &s, const RunContext &c, Handover &h);       // 22 (orvane)
bool downloadPriceLists(RunSession &s, const RunContext &c, Handover &h);        // 23
bool downloadPriceListProducts(RunSession &s, const RunContext &c, Handover &h); // 24
bool downloadStRates(RunSession &s, const RunContext &c, Handover &h);           // 25
bool downloadStock(RunSession &s, const RunContext &c, Handover &h);             // 26
bool downloadCosts(RunSession &s, const RunContext &c, Handover &h);             // 27
bool downloadFreight(RunSession &s, const RunContext &c, Handover &h);           // 28

// Step 17 reads the orders' volumes ahead (rows of an order id and its volume
// or ""): the non-empty volumes of these orders go into *volumes; the orders
// the rows do not name are returned, to be asked again.
std::vector<int32_t> volumesFromAhead(const std::vector<int32_t> &ids, const std::vector<QStringList> &ahead,
                                      QHash<int32_t, QString> *volumes);

} // namespace zev::sync
