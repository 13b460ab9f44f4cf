#pragma once

#include "reports/pages.h"

#include <QString>

namespace zev::reports {

// The document-information fields of a PDF.
struct PdfInfo {
    QString title;
    QString author;
    QString subject;
    QString creator;
};

// Writes the pages to a PDF file with these information fields, through the
// safe writer: the file is whole or the old one stays; "-" writes to the
// standard output. On failure returns false and puts a Portuguese text in
// *error.
bool writePdf(const Pages &pages, const QString &path, const PdfInfo &info, QString *error = nullptr);

// Replaces the information dictionary of a PDF by appending an update (the
// way PDF files are amended). False when it is not a PDF this can amend.
bool addPdfInfo(QByteArray *pdf, const PdfInfo &info);
// The same update for a PDF written elsewhere: `tail` is its last bytes
// (its trailer among them), `fileSize` its whole size. Empty when the tail
// holds no trailer this can read.
QByteArray pdfInfoUpdate(const QByteArray &tail, long long fileSize, const PdfInfo &info);

} // namespace zev::reports
