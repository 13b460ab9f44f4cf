#pragma once

#include <QString>

#include <cstdint>

// "VOAR.SYS": one fixed record of 20 bytes, VOAR:HORA, the time of day in
// the standard time form written as decimal digits and padded with blanks.
namespace zev::catalogue {

inline constexpr const char *kVoarFileName = "VOAR.SYS";
inline constexpr int kVoarRecordSize = 20;

// The record as written.
QByteArray voarRecord(int32_t stdTime);

// Creates the file anew in `folder`: written whole to a temporary file that
// then takes its place, so a failed write leaves the old file (or none), and
// readable and writable by its owner only. False with `error` (for the
// person, in Portuguese) when it cannot be written.
bool writeVoarFile(const QString &folder, int32_t stdTime, QString *error);

} // namespace zev::catalogue
