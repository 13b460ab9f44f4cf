/*
 * Measures and lays out report text in millimetres against a 1-by-1 monochrome image set to 1200
 * dots per inch, so widths do not depend on the screen. fitText splits the text at its explicit
 * line breaks, lowers the point size when asked until the widest line fits, then gives each line
 * to wrapLine, which keeps a line whole when it fits and otherwise breaks it with QTextLayout.
 * Every width is converted from device dots with kMmPerDot, and the box is narrowed by kRoom
 * before any line is fitted.
 */
#include "reports/text_fit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace zev::reports {
namespace {

constexpr double kDpi = 1200;
constexpr double kMmPerDot = 25.4 / kDpi;
// Printers draw with their own resolution; a little room keeps the drawn
// text inside what was measured.
constexpr double kRoom = 0.985;

// Text is measured as a printer at 1200 dpi would draw it.
const QPaintDevice *measuringDevice()
{
    // Built once, on the first call, and shared by every measurement; only its resolution matters
    // here.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        // 1200 / 0.0254 gives about 47244 dots per metre, which Qt reads back as 1200 dpi.
        const int dotsPerMeter = qRound(kDpi / 0.0254);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return &device;
}

void wrapLine(const QString &line, const QFont &font, const QFontMetricsF &fm, double width, FittedText &out)
{
    // A line that already fits is kept as it is, without building a layout.
    const double natural = fm.horizontalAdvance(line) * kMmPerDot;
    if (natural <= width) {
        out.lines.push_back(line);
        out.widths.push_back(natural);
        return;
    }
    QTextLayout layout(line, font, const_cast<QPaintDevice *>(measuringDevice()));
    QTextOption option;
    // Breaks at spaces when it can, and inside a word only when one word alone is wider than the
    // box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        // The width goes back into device dots: 50 mm becomes 50 / 0.0212 ≈ 2362 dots.
        l.setLineWidth(width / kMmPerDot);
        QString part = line.mid(l.textStart(), l.textLength());
        // Blanks left at a break are dropped, so the width recorded is that of the visible text.
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        out.lines.push_back(part);
        out.widths.push_back(fm.horizontalAdvance(part) * kMmPerDot);
    }
    layout.endLayout();
}

} // namespace

QFont makeFont(const FontSpec &spec, double points)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // No ligatures: "fi" stays two letters for whoever searches the PDF.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

double textWidth(const QString &text, const FontSpec &font, double points)
{
    if (text.isEmpty())
        return 0;
    // A size of zero or less falls back to the spec's own size.
    const QFontMetricsF fm(makeFont(font, points > 0 ? points : font.points), measuringDevice());
    return fm.horizontalAdvance(text) * kMmPerDot;
}

FittedText fitText(const QString &text, const FontSpec &font, double width, Fit fit)
{
    FittedText out;
    out.points = font.points;
    if (text.isEmpty())
        return out;
    const QStringList lines = text.split(u'\n');
    // The box is at least 0.1 mm wide, and kRoom narrows it: a 100 mm box leaves 98.5 mm to fill.
    const double room = std::max(width, 0.1) * kRoom;
    if (fit == Fit::Shrink) {
        double widest = 0;
        for (const QString &l : lines)
            widest = std::max(widest, textWidth(l, font, font.points));
        if (widest > room)
            out.points = std::max(font.points * kMinShrink, font.points * room / widest * 0.99);
    }
    const QFont f = makeFont(font, out.points);
    const QFontMetricsF fm(f, measuringDevice());
    // Line height and ascent come from the font at its final size, so a shrink also tightens the
    // spacing.
    out.lineHeight = fm.lineSpacing() * kMmPerDot;
    out.ascent = fm.ascent() * kMmPerDot;
    for (const QString &l : lines)
        wrapLine(l, f, fm, room, out);
    return out;
}

} // namespace zev::reports
