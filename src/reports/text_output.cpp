/*
 * Turns laid-out pages into plain text, one page after another: each page's text runs are grouped
 * into lines by how close their tops are, and each line's runs are ordered by their left edge.
 */
#include "reports/text_output.h"

#include <QStringList>

#include <algorithm>

namespace zev::reports {
namespace {
constexpr double kSameLine = 0.8; // mm between tops of texts on one line

QStringList pageLines(const Page &page)
{
    std::vector<const TextRun *> runs;
    for (const TextRun &t : page.texts)
        runs.push_back(&t);
    // std::sort does not keep the order of runs with equal tops; the sort by x below sets their
    // order within the line.
    std::sort(runs.begin(), runs.end(), [](const TextRun *a, const TextRun *b) { return a->top < b->top; });
    QStringList lines;
    for (size_t i = 0; i < runs.size();) {
        size_t j = i;
        // A line takes every run whose top is less than 0.8 mm below the line's first run: tops
        // 10.0, 10.5 and 10.9 make two lines, 10.0 with 10.5, then 10.9.
        while (j < runs.size() && runs[j]->top - runs[i]->top < kSameLine)
            ++j;
        std::vector<const TextRun *> line(runs.begin() + long(i), runs.begin() + long(j));
        std::sort(line.begin(), line.end(),
                  [](const TextRun *a, const TextRun *b) { return a->origin.x() < b->origin.x(); });
        QStringList parts;
        for (const TextRun *t : line)
            parts << t->text;
        lines << parts.join(QStringLiteral(" | "));
        i = j;
    }
    return lines;
}
} // namespace

QString pagesText(const Pages &pages)
{
    QStringList out;
    for (size_t p = 0; p < pages.pages.size(); ++p) {
        out << QStringLiteral("=== Página %1 ===").arg(p + 1);
        out << pageLines(pages.pages[p]);
    }
    // The text always ends with a line break; with no pages it is just "\n".
    return out.join(u'\n') + u'\n';
}

} // namespace zev::reports
