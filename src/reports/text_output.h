#pragma once

#include "reports/pages.h"

#include <QString>

namespace zev::reports {

// The pages as text, for tests and logs: one "=== Página N ===" line per
// page, then the texts that share a line on the page, left to right,
// separated by " | ".
QString pagesText(const Pages &pages);

} // namespace zev::reports
