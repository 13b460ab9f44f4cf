#pragma once

// The 28 local tables.
#include "store/tables/catalogue.h"
#include "store/tables/company.h"
#include "store/tables/customers.h"
#include "store/tables/orders.h"
