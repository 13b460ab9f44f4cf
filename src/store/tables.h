#pragma once

// The 28 local tables.
#include "tables/catalogue.h"
#include "tables/company.h"
#include "tables/customers.h"
#include "tables/orders.h"
