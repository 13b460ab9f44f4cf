#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Reads a PDF back with poppler's tools, as a person's viewer would show it.
namespace pdf {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 falhou: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the file, keeping the layout of each page.
inline QString text(const QString &file)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
}

// The text without layout: one text run after another.
inline QString rawText(const QString &file)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
}

// "Title", "Author", "Pages", "Page size" … as pdfinfo prints them.
inline QString info(const QString &file, const QString &field)
{
    const QString out = run(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : out.split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// Blanks collapsed, so that a test can look for a phrase whatever the
// columns around it.
inline QString squeezed(const QString &s)
{
    return s.simplified();
}

} // namespace pdf
