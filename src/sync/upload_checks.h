#pragma once

#include "store/database.h"

#include <QString>

#include <cstdint>

namespace zev::sync::upload {

// Why the order, as this computer holds it, cannot go to the server; empty
// when it can. Read from the stored values themselves, which the record
// reads would turn into 0 without a word: an order without items, a
// quantity of 0 or less, a negative price or total, and a number stored in a
// form that is not one ("abc", "1e5").
QString storedOrderProblem(store::Database &db, int32_t orderId);

} // namespace zev::sync::upload
