#pragma once

namespace zev::ui {

// The request a caller gives a form or browse, and the response it gets
// back (the shared request and response of the windows).
enum class Request { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6 };
enum class Response { None = 0, Completed = 1, Cancelled = 2 };

} // namespace zev::ui
