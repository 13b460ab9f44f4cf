#pragma once

#include "reports/pages.h"

#include <QRectF>
#include <QString>

namespace page {

inline QRectF runBox(const zev::reports::TextRun &t)
{
    return QRectF(t.origin.x(), t.top, t.width, t.origin.y() - t.top);
}

// Empty when no two texts of a page cover each other and every text stays
// inside the page's margins; else where it happens.
inline QString overprinted(const zev::reports::Pages &pages, double margin)
{
    for (size_t p = 0; p < pages.pages.size(); ++p) {
        const auto &texts = pages.pages[p].texts;
        for (size_t i = 0; i < texts.size(); ++i) {
            const QRectF a = runBox(texts[i]);
            if (a.left() < margin - 0.01 || a.right() > pages.width - margin + 0.01
                || a.bottom() > pages.height - margin)
                return QStringLiteral("página %1: \"%2\" fora da margem").arg(p + 1).arg(texts[i].text);
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (a.intersects(runBox(texts[j])))
                    return QStringLiteral("página %1: \"%2\" sobre \"%3\"")
                        .arg(p + 1)
                        .arg(texts[i].text, texts[j].text);
        }
    }
    return {};
}

} // namespace page
