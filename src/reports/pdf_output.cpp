/*
 * Writes pages to a PDF file. The path is checked first; QPdfWriter then paints the pages into an
 * in-memory buffer, addPdfInfo appends the information dictionary, and only then does the whole
 * byte array go to writeFile. The writer also gets the title, the creator and XMP metadata built
 * from the same PdfInfo.
 */
#include "reports/pdf_output.h"

#include "reports/page_painter.h"

#include "common/write_file.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>

namespace zev::reports {
namespace {

QByteArray xmpText(const QString &s)
{
    // Escapes &, <, > and double quotes, so a field's text cannot end or open an element of the
    // XMP packet.
    return s.toHtmlEscaped().toUtf8();
}

// XMP metadata carrying the same fields as the information dictionary, for
// readers that look there first.
QByteArray xmp(const PdfInfo &info)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
           " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>"
           + xmpText(info.title)
           + "</rdf:li></rdf:Alt></dc:title>\n"
             "<dc:creator><rdf:Seq><rdf:li>"
           + xmpText(info.author)
           + "</rdf:li></rdf:Seq></dc:creator>\n"
             "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>"
           + xmpText(info.subject)
           + "</rdf:li></rdf:Alt></dc:description>\n"
             "<xmp:CreatorTool>"
           + xmpText(info.creator)
           + "</xmp:CreatorTool>\n"
             "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
}

} // namespace

bool writePdf(const Pages &pages, const QString &path, const PdfInfo &info, QString *error)
{
    // A refused path fails before any painting, so no time is spent on a file that cannot be
    // written.
    if (const QString refused = files::refusal(path, files::Use::Output); !refused.isEmpty()) {
        if (error)
            *error = refused; // before the pages are painted
        return false;
    }
    QByteArray pdf;
    bool painted;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // paintPages reads this resolution back as the logical dpi, and paintPage uses it to turn
        // millimetres into writer units.
        writer.setResolution(1200);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        writer.setDocumentXmpMetadata(xmp(info));
        setUpPage(writer, pages);
        painted = paintPages(writer, pages);
    } // the document is finished when its writer goes
    // addPdfInfo needs the finished file with its trailer, which exists only after the writer in
    // the block above has been destroyed. A failure there reports the same message as a failed
    // paint.
    if (!painted || !addPdfInfo(&pdf, info)) {
        if (error)
            *error = QStringLiteral("Não foi possível gerar o PDF de %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return files::writeFile(path, pdf, error, {files::Use::Output});
}

} // namespace zev::reports
