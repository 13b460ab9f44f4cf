#pragma once

#include "sync/odbc.h"

#include <QString>

// What a failure of the central database means for a person, in Portuguese,
// and for the run.
namespace zev::sync {

// The failure in Portuguese, the driver's own first line after it in
// parentheses. Never a statement.
QString serverErrorText(const OdbcError &e);

// Whether the failure is one of the connection or of the server as a whole
// (nothing more can be sent now), not one of a statement and its values.
bool isConnectionFailure(const OdbcError &e);

} // namespace zev::sync
