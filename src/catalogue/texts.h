#pragma once

#include <QString>

namespace zev::catalogue {

// The windows' texts are written in the source as UTF-8.
inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace zev::catalogue
