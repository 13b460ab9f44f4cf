/*
 * Finds, sizes and draws report images, taking files ending in .svg through the SVG renderer and
 * every other file through the image reader.
 */
#include "reports/image_files.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace zev::reports {
namespace {
bool isSvg(const QString &file)
{
    return file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}
} // namespace

QString findImage(const QString &base)
{
    const QFileInfo info(base);
    // A base with an extension is searched under its complete base name ("a.b.wmf" tries "a.b.png"
    // first), one without is used whole; each candidate must be a file whose size can be read.
    const QString stem = info.suffix().isEmpty() ? base : info.path() + u'/' + info.completeBaseName();
    for (const char *ext : {".png", ".bmp", ".jpg", ".jpeg", ".svg", ".PNG", ".BMP", ".JPG", ".JPEG", ".SVG"}) {
        const QString file = stem + QString::fromLatin1(ext);
        if (QFileInfo(file).isFile() && !imageSize(file).isEmpty())
            return file;
    }
    return {};
}

QSizeF imageSize(const QString &file)
{
    if (file.isEmpty())
        return {};
    if (isSvg(file)) {
        QSvgRenderer svg(file);
        return svg.isValid() ? QSizeF(svg.defaultSize()) : QSizeF();
    }
    QImageReader reader(file);
    return reader.canRead() ? QSizeF(reader.size()) : QSizeF();
}

// The image is stretched over the whole box, so keeping its proportions rests on the box the
// caller passes.
void drawImage(QPainter &painter, const QRectF &box, const QString &file)
{
    if (isSvg(file)) {
        QSvgRenderer svg(file);
        if (svg.isValid())
            svg.render(&painter, box);
        return;
    }
    QImageReader reader(file);
    const QImage image = reader.read();
    if (!image.isNull())
        painter.drawImage(box, image);
}

} // namespace zev::reports
