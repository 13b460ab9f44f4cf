/*
 * Appends an incremental update that gives a PDF a new document-information dictionary.
 * readTrailer finds the last trailer and reads /Size, /Root and startxref from it. pdfInfoUpdate
 * then writes a new object numbered with the old /Size, a one-entry cross-reference section for
 * it, and a trailer that keeps the root, points /Info at the new object and links to the earlier
 * section through /Prev.
 */
#include "reports/pdf_output.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace zev::reports {
namespace {

// A PDF text string: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfString(const QString &s)
{
    // Each UTF-16 unit becomes four upper-case hex digits, so "é" gives <FEFF00E9>. A character
    // beyond the basic plane is written as its two surrogate units, which is still valid UTF-16BE.
    QByteArray out = "<FEFF";
    for (QChar c : s)
        out += QByteArray::number(uint(c.unicode()), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray pdfDate(const QDateTime &t)
{
    // An offset of -180 minutes gives "-03'00'". UTC and any zero offset get "+00'00'".
    const int offset = t.offsetFromUtc() / 60;
    const QByteArray sign = offset < 0 ? "-" : "+";
    const int a = std::abs(offset);
    return "(D:" + t.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + sign
           + QByteArray::number(a / 60).rightJustified(2, '0') + '\''
           + QByteArray::number(a % 60).rightJustified(2, '0') + "')";
}

struct Trailer {
    long long size = 0;
    QByteArray root;
    long long startXref = -1;
};

bool readTrailer(const QByteArray &pdf, Trailer *t)
{
    const int sx = pdf.lastIndexOf("startxref");
    const int tr = pdf.lastIndexOf("trailer");
    // Uses the last trailer and the last startxref, and refuses a file where the trailer comes
    // after startxref or either keyword is missing.
    if (sx < 0 || tr < 0 || tr > sx)
        return false;
    const QString tail = QString::fromLatin1(pdf.mid(tr, pdf.size() - tr));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
    const auto xref = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !xref.hasMatch())
        return false;
    t->size = size.captured(1).toLongLong();
    t->root = root.captured(1).toLatin1();
    t->startXref = xref.captured(1).toLongLong();
    return t->size > 0;
}

} // namespace

QByteArray pdfInfoUpdate(const QByteArray &tail, long long fileSize, const PdfInfo &info)
{
    Trailer t;
    if (!readTrailer(tail, &t))
        return {};
    // Adds a newline when the file does not end with one, so the object starts on its own line.
    // Offsets count from fileSize plus the bytes already in update.
    QByteArray update = tail.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const long long objAt = fileSize + update.size();
    const QByteArray id = QByteArray::number(t.size);
    update += id + " 0 obj\n<<\n/Title " + pdfString(info.title) + "\n/Author " + pdfString(info.author) + "\n/Subject "
              + pdfString(info.subject) + "\n/Creator " + pdfString(info.creator) + "\n/CreationDate "
              + pdfDate(QDateTime::currentDateTime()) + "\n>>\nendobj\n";
    const long long xrefAt = fileSize + update.size();
    // Each cross-reference entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation, "n"
    // and CR LF.
    update += "xref\n" + id + " 1\n" + QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n\r\n";
    update += "trailer\n<<\n/Size " + QByteArray::number(t.size + 1) + "\n/Root " + t.root + "\n/Info " + id
              + " 0 R\n/Prev " + QByteArray::number(t.startXref) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt)
              + "\n%%EOF\n";
    return update;
}

bool addPdfInfo(QByteArray *pdf, const PdfInfo &info)
{
    if (!pdf->startsWith("%PDF-"))
        return false;
    const QByteArray update = pdfInfoUpdate(*pdf, pdf->size(), info);
    if (update.isEmpty())
        return false;
    *pdf += update;
    return true;
}

} // namespace zev::reports
