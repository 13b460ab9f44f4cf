#pragma once

#include <QString>

#include <cstdint>

namespace zev::sync {

// Where a step of a communication run stands: the communication window's
// bar and zevcom's progress line show it.
struct StepProgress {
    QString step;                            // the step's first line in the log ("Atualizando Produtos...")
    QString unit = QStringLiteral("linhas"); // what is counted ("pedidos" on the upload)
    int64_t rows = 0;                        // rows (orders, on the upload) so far
    int64_t expected = 0;                    // of so many; 0 when the run cannot know beforehand
    uint64_t received = 0;                   // bytes the link brought since the step began
    uint64_t sent = 0;                       // and took
    int64_t stepMs = 0;                      // since the step began
    int64_t runMs = 0;                       // since the run began

    double rowsPerSecond() const { return stepMs > 0 ? double(rows) * 1000.0 / double(stepMs) : 0.0; }
};

// "1.234 de 5.000 linhas · 812 linhas/s · 1,2 MB · 0:03 (total 1:12)".
QString progressText(const StepProgress &p);
// Bytes as a representative reads them: "850 B", "12,4 kB", "1,2 MB".
QString bytesText(uint64_t bytes);
// Milliseconds as minutes and seconds: "0:03", "12:40", "1:02:05".
QString elapsedText(int64_t ms);

} // namespace zev::sync
