/*
 * Turns a step's progress into the one-line text the progress display shows: counts and rates with
 * Brazilian digit grouping, byte sizes in decimal units with one decimal place, and times as m:ss
 * or h:mm:ss.
 */
#include "sync/run_progress.h"

#include <QLocale>

#include <cmath>

namespace zev::sync {

namespace {

QString whole(int64_t n)
{
    // Built once on first call; the pt_BR locale groups thousands with dots, so 1234 becomes
    // "1.234".
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(qlonglong(n));
}

QString oneDecimal(double v)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(v, 'f', 1);
}

} // namespace

QString bytesText(uint64_t bytes)
{
    if (bytes < 1000)
        return QString::number(bytes) + QStringLiteral(" B");
    // The steps are powers of 1000, not 1024: 1500 bytes gives "1,5 kB", while under 1000 bytes
    // the plain number has no grouping.
    if (bytes < 1000 * 1000)
        return oneDecimal(double(bytes) / 1000.0) + QStringLiteral(" kB");
    if (bytes < 1000ull * 1000 * 1000)
        return oneDecimal(double(bytes) / 1e6) + QStringLiteral(" MB");
    return oneDecimal(double(bytes) / 1e9) + QStringLiteral(" GB");
}

QString elapsedText(int64_t ms)
{
    const int64_t s = std::max<int64_t>(0, ms) / 1000;
    // Minutes wrap at 60 because hours get their own field: 3725000 ms is 3725 s, shown as
    // "1:02:05"; 185 s gives "3:05".
    const QString mmss = QStringLiteral("%1:%2").arg(s / 60 % 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    if (s < 3600)
        return mmss;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString progressText(const StepProgress &p)
{
    const QString &unit = p.unit;
    QString text = whole(p.rows);
    if (p.expected > 0)
        text += QStringLiteral(" de ") + whole(p.expected);
    text += u' ' + unit;
    // The rate appears only from one second on, and only when rows were counted.
    if (p.stepMs >= 1000 && p.rows > 0)
        text += QStringLiteral(" · ") + whole(std::llround(p.rowsPerSecond())) + u' ' + unit + QStringLiteral("/s");
    text += QStringLiteral(" · ") + bytesText(p.received) + QStringLiteral(" · ") + elapsedText(p.stepMs);
    if (p.runMs > p.stepMs)
        text += QStringLiteral(" (total ") + elapsedText(p.runMs) + u')';
    return text;
}

} // namespace zev::sync
