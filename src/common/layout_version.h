#pragma once

// The table layout this program reads and writes, and the program version
// made from it. No Qt here: the helper library checks backups against it.
namespace zev {

inline constexpr int kLayoutVersion = 187;
inline constexpr const char *kProgramVersion = "2026.187";

} // namespace zev
