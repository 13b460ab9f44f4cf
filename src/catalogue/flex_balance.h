#pragma once

#include "store/database.h"

#include "common/decimal.h"

// "Consulta Saldo Flex": the representative's flex balance, the company's
// balance from the central database corrected by the flex of the local
// orders not transmitted yet.
namespace zev::catalogue {

struct FlexBalance {
    Dec<15, 2> company; // ZEVCFG:SALDO_FLEX of the active company (0 without a row)
    Dec<15, 2> debit;   // V:FLEX_OUTROS_DEB: open orders whose flex is zero or negative
    Dec<15, 2> credit;  // V:FLEX_OUTROS_CRE: open orders whose flex is positive
    Dec<15, 2> balance; // V:SALDO_FLEX
};

// Every pending (1) and released (2) order counts, whatever its company; an
// order's flex is the sum of its items' flex, and only for flex orders.
FlexBalance flexBalance(store::Database &db, int32_t company);

} // namespace zev::catalogue
