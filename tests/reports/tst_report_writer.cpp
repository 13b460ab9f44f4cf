/*
 * Exercises the report pipeline from layout to output: a layout from listLayout and records from
 * items go through layOut into Pages. The Pages are then read as text runs, flattened with
 * pagesText, or written with writePdf and read back through the pdf helpers. Each slot builds its
 * own layout and data, so slots share only the temporary folder tmp, where PDF and image files are
 * written. The checks cover layout validation, wrapping and shrinking, pagination with repeated
 * heads and page numbers, splittable bands, PDF metadata, write failures and image lookup.
 */
#include "page_checks.h"
#include "pdf_tools.h"
#include "reports/image_files.h"
#include "reports/layout.h"
#include "reports/paginate.h"
#include "reports/pdf_output.h"
#include "reports/text_output.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::reports;

namespace {

// A small list report: heading on every page, column heads, one line per
// item with a note under it, a total and a footer with the page number.
Layout listLayout()
{
    Layout l;
    l.name = QStringLiteral("lista");
    l.pageHeader.rows = {Row({label(0, 190, QStringLiteral("Relatório de Teste")).centred().bold().pt(12)})};
    // The footer value is right-aligned in the 150–190 column;
    // pagesRepeatHeadingsAndNumberThemselves expects it to read "Página" followed by the number
    // padded to four places, e.g. "Página    2".
    l.pageFooter.rows = {Row({value(150, 40, kPageNumber, QStringLiteral("pPágina <<<#p")).right()})};
    // The column heads are their own band, and the item band names them through headedBy; the
    // pagination check counts "Código | Descrição | Valor" once on every page, so the heads must
    // come back with the items on each page.
    const Band heads(QStringLiteral("cabecalho"),
                     {Row({label(0, 20, QStringLiteral("Código")), label(20, 130, QStringLiteral("Descrição")),
                           label(150, 40, QStringLiteral("Valor")).right()})
                          .ruledBelow()});
    // ID prints zero-padded to six digits (150 gives "000150") and VALOR with grouped thousands
    // and two decimals (1851.00 gives "1.851,00"). The value cell is marked shrinking, which
    // wideNumbersShrinkBeforeTheyWrap relies on. The second row carries a condition on NOTA.
    const Band item =
        Band(QStringLiteral("item"),
             {Row({value(0, 20, QStringLiteral("ID"), QStringLiteral("n06")), value(20, 130, QStringLiteral("DESCR")),
                   value(150, 40, QStringLiteral("VALOR"), QStringLiteral("@n20`2")).right().shrinking()}),
              Row({value(20, 170, QStringLiteral("NOTA"))}).when(QStringLiteral("NOTA"))})
            .headedBy(heads.name);
    // The total uses the same number format as VALOR, in a row that is spaced and ruled above.
    const Band total(QStringLiteral("total"),
                     {Row({label(20, 130, QStringLiteral("Total")),
                           value(150, 40, QStringLiteral("TOTAL"), QStringLiteral("@n20`2")).right()})
                          .spaced(2)
                          .ruledAbove()});
    // Only the note band is splittable, which is what lets one note run over several pages in
    // aNoteTallerThanAPageGoesOnOverPages.
    const Band note = Band(QStringLiteral("nota"), {Row({value(0, 190, QStringLiteral("TEXTO"))})}).splittable();
    // Slots index this vector directly: 0 heads, 1 item, 2 total, 3 note, so the order must stay.
    l.bands = {heads, item, total, note};
    return l;
}

// Builds n item records and one total. Item i gets VALOR = i × 12.34 (i*1234 at two decimals) and
// a NOTA only when i is a multiple of three, empty otherwise. For n = 150 the last value is
// 1.851,00 and the total is 1234 × 150 × 151 / 2 hundredths = 139.750,50.
ReportData items(int n, const QString &descr = QStringLiteral("Parafuso sextavado"))
{
    ReportData d;
    d.title = QStringLiteral("Teste");
    Decimal sum;
    for (int i = 1; i <= n; ++i) {
        const Decimal v = Decimal::scaled(i * 1234, 2);
        sum += v;
        d.add(QStringLiteral("item"),
              {{QStringLiteral("ID"), Value(Decimal(i))},
               {QStringLiteral("DESCR"), Value(descr + QStringLiteral(" %1").arg(i))},
               {QStringLiteral("VALOR"), Value(v)},
               {QStringLiteral("NOTA"), Value(i % 3 == 0 ? QStringLiteral("nota %1").arg(i) : QString())}});
    }
    d.add(QStringLiteral("total"), {{QStringLiteral("TOTAL"), Value(sum)}});
    return d;
}

} // namespace

class TestReportWriter : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    // checkLayout returns one message per problem, and the clean layout must give none. Widening
    // DESCR to 140 makes it reach x = 160, past the VALOR cell at 150, and the unknown heads name
    // adds a second problem; the messages are expected in that order.
    void declarationsAreChecked()
    {
        Layout l = listLayout();
        QVERIFY2(checkLayout(l).isEmpty(), qPrintable(checkLayout(l).join(u'\n')));
        l.bands[1].rows[0].cells[1].width = 140; // runs into "Valor"
        l.bands[1].heads = QStringLiteral("nenhum");
        const QStringList problems = checkLayout(l);
        QCOMPARE(problems.size(), 2);
        QVERIFY(problems[0].contains(QStringLiteral("DESCR")));
        QVERIFY(problems[1].contains(QStringLiteral("nenhum")));
    }

    // Each row gives a description and the fewest lines it must wrap to in each item.
    void longTextWrapsAndNothingOverprints_data()
    {
        QTest::addColumn<QString>("descr");
        QTest::addColumn<int>("minLines");
        QTest::newRow("short") << "Arruela" << 1;
        QTest::newRow("words") << QString(QStringLiteral("Perfil de alumínio anodizado natural ")).repeated(6) << 3;
        QTest::newRow("one long word") << QString(u'W').repeated(160) << 3;
    }
    void longTextWrapsAndNothingOverprints()
    {
        QFETCH(QString, descr);
        QFETCH(int, minLines);
        // Three items are laid out, so the description column must hold at least 3 × minLines
        // runs.
        const Pages pages = layOut(listLayout(), items(3, descr));
        QVERIFY2(page::overprinted(pages, 10).isEmpty(), qPrintable(page::overprinted(pages, 10)));
        QString joined;
        int lines = 0;
        // Runs are picked from the description cell, which spans 20–150 in layout units and lands
        // at page x 30–160, 10 units to the right as the other slots also assume. Keeping only
        // runs whose first five characters occur in descr leaves out IDs and values.
        for (const TextRun &t : pages.pages[0].texts)
            if (t.origin.x() >= 30 && t.origin.x() < 160 && descr.contains(t.text.left(5))) {
                joined += t.text;
                ++lines;
            }
        QVERIFY2(lines >= 3 * minLines, qPrintable(QString::number(lines)));
        // Every character printed, in order (wrapping drops only the blanks it breaks at).
        QString all = descr + QStringLiteral(" 1");
        all.remove(u' ');
        QVERIFY(joined.remove(u' ').contains(all));
    }

    void wideNumbersShrinkBeforeTheyWrap()
    {
        Layout l = listLayout();
        ReportData d;
        d.add(QStringLiteral("item"), {{QStringLiteral("VALOR"), Value(*Decimal::fromString("123456789012.34"))}});
        double left = 0;
        // narrow(w) moves VALOR to the last w units of the 190 width and gives DESCR 170 - w. It
        // stores in left the page x where the value starts, then lays out again. For example w =
        // 24 puts the cell at 166 and left at 176.
        const auto narrow = [&](double w) {
            l.bands[1].rows[0].cells[2].x = 190 - w;
            l.bands[1].rows[0].cells[2].width = w;
            l.bands[1].rows[0].cells[1].width = 170 - w;
            left = 10 + 190 - w;
            return layOut(l, d);
        };
        // Keeps runs to the right of left that consist only of digits, dots and commas, i.e. the
        // pieces of the formatted number.
        const auto valueRuns = [&](const Pages &p) {
            std::vector<TextRun> runs;
            for (const TextRun &t : p.pages[0].texts)
                if (t.origin.x() >= left && t.text.contains(QRegularExpression(QStringLiteral("^[0-9.,]+$"))))
                    runs.push_back(t);
            return runs;
        };
        // At width 40 the number fits in one run at the normal 8 points.
        auto runs = valueRuns(narrow(40));
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0].font.points, 8.0);
        // At width 24 it still fits in one run, but only shrunk, never below 8 × kMinShrink. Its
        // right edge must stay within the body edge at 200.
        runs = valueRuns(narrow(24));
        QCOMPARE(runs.size(), size_t(1));
        QVERIFY(runs[0].font.points < 8.0 && runs[0].font.points >= 8.0 * kMinShrink);
        QCOMPARE(runs[0].text, QStringLiteral("123.456.789.012,34"));
        QVERIFY(runs[0].origin.x() + runs[0].width <= 190 + 10 + 0.01);
        runs = valueRuns(narrow(9)); // too narrow even at the smallest size: wraps
        QVERIFY(runs.size() >= 2);
        // Wrapping happens only at the smallest size; the pieces joined in order must rebuild the
        // whole number.
        QCOMPARE(runs[0].font.points, 8.0 * kMinShrink);
        QString all;
        for (const auto &r : runs)
            all += r.text;
        QCOMPARE(all, QStringLiteral("123.456.789.012,34"));
    }

    void pagesRepeatHeadingsAndNumberThemselves()
    {
        // 150 items are enough to force at least three pages.
        const Pages pages = layOut(listLayout(), items(150));
        QVERIFY(pages.pages.size() >= 3);
        const QString text = pagesText(pages);
        // In the flat text from pagesText, the page heading and the column heads must each appear
        // exactly once per page.
        QCOMPARE(text.count(QStringLiteral("Relatório de Teste")), int(pages.pages.size()));
        QCOMPARE(text.count(QStringLiteral("Código | Descrição | Valor")), int(pages.pages.size()));
        for (size_t p = 1; p <= pages.pages.size(); ++p)
            QVERIFY(text.contains(QStringLiteral("Página %1\n").arg(p, 4)));
        QVERIFY(text.contains(QStringLiteral("000150 | Parafuso sextavado 150 | 1.851,00")));
        QVERIFY(text.contains(QStringLiteral("Total | 139.750,50")));
        QVERIFY2(page::overprinted(pages, 10).isEmpty(), qPrintable(page::overprinted(pages, 10)));
        // An item's note stays on the page of its item.
        for (const Page &page : pages.pages)
            if (!page.texts.empty())
                for (const TextRun &t : page.texts)
                    if (t.text.startsWith(QStringLiteral("nota ")))
                        QVERIFY(std::any_of(page.texts.begin(), page.texts.end(), [&](const TextRun &u) {
                            // A note for item i reads "nota i", and the description "Parafuso
                            // sextavado i" of that item must be a run on the same page.
                            return u.text == QStringLiteral("Parafuso sextavado ") + t.text.mid(5);
                        }));
    }

    // 3000 words make one note taller than a page. Because the nota band is splittable, layOut
    // must carry it on over later pages without overprinting.
    void aNoteTallerThanAPageGoesOnOverPages()
    {
        QStringList words;
        for (int i = 0; i < 3000; ++i)
            words << QStringLiteral("p%1").arg(i);
        ReportData d = items(5);
        d.add(QStringLiteral("nota"), {{QStringLiteral("TEXTO"), Value(words.join(u' '))}});
        const Pages pages = layOut(listLayout(), d);
        QVERIFY(pages.pages.size() >= 2);
        QVERIFY2(page::overprinted(pages, 10).isEmpty(), qPrintable(page::overprinted(pages, 10)));
        // Note lines are the runs that start with "p" and contain a space. Joining them with
        // spaces and simplifying must give back every word in order.
        QString all;
        for (const Page &p : pages.pages)
            for (const TextRun &t : p.texts)
                if (t.text.startsWith(QStringLiteral("p")) && t.text.contains(u' '))
                    all += t.text + u' ';
        QCOMPARE(all.simplified(), words.join(u' '));
    }

    void pdfReadsBackWithItsInformation_data()
    {
        // The orientation is stored as an int and converted back with Orientation(...). size is
        // the page size text that pdf::info is expected to report.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("size");
        QTest::newRow("retrato") << int(Orientation::Portrait) << "595 x 842 pts (A4)";
        QTest::newRow("paisagem") << int(Orientation::Landscape) << "842 x 595 pts (A4)";
    }
    void pdfReadsBackWithItsInformation()
    {
        QFETCH(int, orientation);
        QFETCH(QString, size);
        Layout l = listLayout();
        l.orientation = Orientation(orientation);
        // Scales each cell's x from the 190-unit design width to bodyWidth(), so columns spread
        // across a landscape page. Widths, the footer and the note band are left as they are.
        for (Band *b : {&l.pageHeader, &l.bands[0], &l.bands[1], &l.bands[2]})
            for (Row &r : b->rows)
                for (Cell &c : r.cells)
                    c.x *= l.bodyWidth() / 190;
        const QString file = tmp.filePath(QStringLiteral("lista.pdf"));
        QString error;
        // The four strings are read back below as Title, Author, Subject and Creator, in that
        // order.
        QVERIFY(writePdf(layOut(l, items(60)), file,
                         {QStringLiteral("Pedido # 00000042"), QStringLiteral("ZEV+"), QStringLiteral("ZEV+"),
                          QStringLiteral("ZEV+")},
                         &error));
        QCOMPARE(pdf::info(file, QStringLiteral("Title")), QStringLiteral("Pedido # 00000042"));
        QCOMPARE(pdf::info(file, QStringLiteral("Author")), QStringLiteral("ZEV+"));
        QCOMPARE(pdf::info(file, QStringLiteral("Subject")), QStringLiteral("ZEV+"));
        QCOMPARE(pdf::info(file, QStringLiteral("Creator")), QStringLiteral("ZEV+"));
        QCOMPARE(pdf::info(file, QStringLiteral("Page size")), size);
        const QString text = pdf::text(file);
        QVERIFY(text.contains(QStringLiteral("Relatório de Teste")));
        // Item 60 reads "000060" with value 60 × 12.34 = 740,40.
        QVERIFY(pdf::squeezed(text).contains(QStringLiteral("000060 Parafuso sextavado 60 740,40")));
        QVERIFY(pdf::squeezed(text).contains(QStringLiteral("Página 2")));
    }

    void pdfThatCannotBeWrittenLeavesNothing()
    {
        // A folder occupies the target name, so writePdf must fail, fill error with the message,
        // and leave the folder a folder.
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("pasta.pdf")));
        QString error;
        const QString file = tmp.filePath(QStringLiteral("pasta.pdf"));
        QVERIFY(!writePdf(layOut(listLayout(), items(1)), file, {}, &error));
        QVERIFY(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
        QVERIFY(QFileInfo(file).isDir());
        // A path whose parent folders do not exist must also fail and create nothing.
        const QString missing = tmp.filePath(QStringLiteral("nao/existe/lista.pdf"));
        QVERIFY(!writePdf(layOut(listLayout(), items(1)), missing, {}, &error));
        QVERIFY(!QFile::exists(missing));
    }

    void imagesAreFoundUnderTheNamesTheToolkitReads()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(tmp.filePath(QStringLiteral("logo2.png"))));
        QFile svg(tmp.filePath(QStringLiteral("logo7.svg")));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='10'><rect width='30' height='10'/></svg>");
        svg.close();
        // findImage finds a file with the same base name but another extension: .wmf resolves to
        // the .png, .bmp to the .svg, and a name with no match gives an empty string.
        QCOMPARE(findImage(tmp.filePath(QStringLiteral("logo2.wmf"))), tmp.filePath(QStringLiteral("logo2.png")));
        QCOMPARE(findImage(tmp.filePath(QStringLiteral("logo7.bmp"))), tmp.filePath(QStringLiteral("logo7.svg")));
        QCOMPARE(findImage(tmp.filePath(QStringLiteral("logo9.bmp"))), QString());

        Layout l = listLayout();
        // The image cell becomes the first header row, 30 wide. The 40 × 20 picture comes out as a
        // 20 × 10 box, keeping its 2:1 ratio.
        l.pageHeader.rows.insert(l.pageHeader.rows.begin(), Row({image(0, 30, QStringLiteral("LOGO"), 10)}));
        ReportData d = items(1);
        d.common.insert(QStringLiteral("LOGO"), Value(findImage(tmp.filePath(QStringLiteral("logo2.wmf")))));
        Pages pages = layOut(l, d);
        QCOMPARE(pages.pages[0].images.size(), size_t(1));
        QCOMPARE(pages.pages[0].images[0].box.size(), QSizeF(20, 10)); // its proportions kept
        const QString file = tmp.filePath(QStringLiteral("logo.pdf"));
        QVERIFY(writePdf(pages, file, {}));
        // pdfimages -list lists the images embedded in the PDF, and its output must mention one.
        QVERIFY(
            pdf::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).contains(QStringLiteral("image")));

        // An empty LOGO value gives a page with no image instead of a failure.
        d.common.insert(QStringLiteral("LOGO"), Value(QString()));
        pages = layOut(l, d);
        QVERIFY(pages.pages[0].images.empty());
    }
};

QTEST_MAIN(TestReportWriter)
#include "tst_report_writer.moc"
