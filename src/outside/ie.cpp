#include "documents.h"

namespace zev::docs {

bool isValidIe(std::string_view, std::string_view)
{
    return false; // filled in with the rules of each state
}

} // namespace zev::docs
