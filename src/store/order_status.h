#pragma once

#include <cstdint>

// No Qt here: the helper library counts orders by status in backups.
namespace zev::store {

// --- VDA:SITUA, the order's status
struct OrderStatus {
    static constexpr uint8_t Pending = 1;     // "Pendente": being typed
    static constexpr uint8_t Released = 2;    // "Liberado": the next communication sends it
    static constexpr uint8_t Transmitted = 3; // "Transmitido": the server's; only looked at
    static constexpr uint8_t Cancelled = 4;   // "Cancelado"
    // Not a status: the orders list's choice "Todas" (every status).
    static constexpr uint8_t Every = 5;
};
} // namespace zev::store
