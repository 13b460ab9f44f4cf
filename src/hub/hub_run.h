#pragma once

#include "common/message.h"
#include "hub/hub_settings.h"
#include "store/database.h"
#include "sync/run_session.h"

#include <QString>

#include <cstdint>
#include <functional>

// The chain that one press of "&Atualizar" runs (and zevcom --integracao):
// connect with the hub's own settings, raise the central customer numbers,
// publish, and import the back office's orders. The steps are declarations
// on one list; the run stops after the first that fails. No widgets.
namespace zev::hub {

// The refusal while an order form is open on the folder.
inline const QString kOrderFormOpen = QStringLiteral("Cadastro de pedidos está aberto!|Impossível fazer atualização!");

// What the steps share: the settings, and the local company and seller (the
// active company's configuration row).
struct HubContext {
    HubSettings settings;
    int32_t company = 0; // ZEVCFG:ID_EMPRESA
    int32_t seller = 0;  // ZEVCFG:COD_VENDEDOR
};

class HubRun {
public:
    HubRun(store::Database &db, int32_t activeCompany, HubSettings settings, Presenter *presenter,
           sync::RunObserver *observer);

    // The whole chain; true when every step completed ("Fim de atualização!").
    bool run();
    // Stops the run at its next safe point (between records), any thread.
    void requestCancel() { session_.requestCancel(); }
    void setStatementObserver(std::function<void(const QString &)> observer);
    const HubContext &context() const { return context_; }

private:
    sync::RunSession session_;
    int32_t activeCompany_;
    HubContext context_;
};

// The steps of the chain.
bool connectHub(sync::RunSession &s, HubContext &c);
bool raiseCustomerSequence(sync::RunSession &s, HubContext &c);
bool publishProducts(sync::RunSession &s, HubContext &c);
bool publishPriceLists(sync::RunSession &s, HubContext &c);
bool publishPaymentMethods(sync::RunSession &s, HubContext &c);
bool publishMunicipalities(sync::RunSession &s, HubContext &c);
bool publishCustomers(sync::RunSession &s, HubContext &c);
bool importOrders(sync::RunSession &s, HubContext &c);

} // namespace zev::hub
