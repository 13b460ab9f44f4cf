#pragma once

#include "store/codes.h"
#include "store/tables.h"
#include "sync/server_tables.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the steps of a communication run know of it. The run builds the
// context as it goes (settings first, then what the connection, the
// configuration and the company steps bring) and hands it to every step
// read-only; what a step passes on to a later one is a Handover.
namespace zev::sync {

enum class RunType { Total = 1, Parcial = 2, SomentePedidos = 3 };

struct RunContext {
    store::ZevCfg cfg; // the company's configuration row, as the configuration step stored it
    RunType type = RunType::Parcial;
    int32_t activeCompany = 0; // the company chosen at start-up
    // From the connection step.
    store::BackOffice backOffice = store::BackOffice::Unknown; // of the central database
    QString typeText;                                          // "Completa", "Parcial", "Somente Pedidos"
    int32_t serverDate = 0;                                    // date part of the server's now()
    comm::Gven seller;                                         // the seller row
    // From the configuration step.
    bool firstCommunication = false;
    int32_t lastCommunication = 0; // ZEVCFG:DT_ULT_COM, or 1 Jan 1900 on a first communication
    // From step 4: the active company's row.
    store::Empresa company;

    bool total() const { return type == RunType::Total; }
    bool parcial() const { return type == RunType::Parcial; }
    bool ordersOnly() const { return type == RunType::SomentePedidos; }
    bool sig() const { return backOffice == store::BackOffice::Sig; }
    // "sig" or "orvane": the schema of the back office's tables.
    QString flavour() const { return store::backOfficeSchema(backOffice); }
    // ZEVCFG:ID_EMPMATRIZ when 1 or more, else ZEVCFG:ID_EMPRESA.
    int32_t headCompany() const { return cfg.id_empmatriz >= 1 ? cfg.id_empmatriz : cfg.id_empresa; }
    int32_t sellerCode() const { return cfg.cod_vendedor; }
    // The price lists of the representative: ZEVCFG:COD_PAUTA1..3 then the
    // seller's COD_PAUTA1..6, comma separated.
    QString priceListCodes() const;
    // The last communication date in picture "d010" ("2026/04/15") ...
    QString lastCommunicationText() const;
    // ... and as the statements compare it: '2026/04/15'.
    QString sinceLiteral() const;
    // The day ZEVCFG:DIAS_HISTORICO days before today, as a literal.
    QString historyStartLiteral() const;
    // The start of the history receivables and back-office orders bring:
    // the last communication on a "Parcial" run, else the history start.
    QString historyLiteral() const { return parcial() ? sinceLiteral() : historyStartLiteral(); }
};

// What a step hands to the next.
struct Handover {
    // What the order upload sent: the closing row of the run counts the orders.
    int ordersSent = 0;
    int customersSent = 0;
    // Numbers of the back-office orders the order step brought again: the
    // item step replaces their items.
    QSet<int32_t> backOfficeResent;
    // The back-office orders and their items are compared together (their
    // items' step reads the orders here): the order step found both
    // unchanged, and the item step logs this count; or what the order step
    // read, kept with the items' once they are written.
    std::optional<QString> backOfficeItemsUnchanged;
    QStringList backOfficeDigests; // the orders', then the volumes' ("sig")
    QString backOfficeOrders;      // the order step's count
};

} // namespace zev::sync
