/*
 * Exercises the printing front end under Qt's Portuguese translation: the saved printer choice,
 * the printer setup and print dialogs, printing every page, and the print preview. Each slot
 * builds a small multi-page report with twoPages. Dialog tests arm whenOpen before calling the
 * blocking ui function, so that a zero-delay timer can inspect the modal dialog and reject it once
 * it appears. initTestCase must run first, because it loads the translation and writes the printer
 * name that the first printout reads.
 */
#include "common/config_files.h"
#include "pdf_tools.h"
#include "reports/layout.h"
#include "reports/paginate.h"
#include "reports/ui/print_output.h"
#include "reports/ui/printer_choice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

using namespace zev::reports;

namespace {

// Builds a report whose single band holds one value cell 190 wide and at least 20 high, fed 20
// rows "Linha 0" to "Linha 19", so layOut spreads it over more than one page; the preview test
// checks for at least two.
Pages twoPages()
{
    Layout l;
    l.name = QStringLiteral("teste");
    l.bands = {Band(QStringLiteral("linha"), {Row({value(0, 190, QStringLiteral("T"))}).atLeast(20)})};
    ReportData d;
    d.title = QStringLiteral("Pedido # 00000001");
    for (int i = 0; i < 20; ++i)
        d.add(QStringLiteral("linha"), {{QStringLiteral("T"), Value(QStringLiteral("Linha %1").arg(i))}});
    return layOut(l, d);
}

// Runs `check` on the modal dialog of type D that opens next.
template <class D>
void whenOpen(std::function<void(D *)> check)
{
    // The zero-delay timer fires only after the caller's modal dialog has started its own event
    // loop. It then polls up to 100 times, 20 ms apart, about two seconds in all, and gives up
    // silently if no dialog of type D appears, leaving the caller's compares to fail.
    QTimer::singleShot(0, [check] {
        for (int i = 0; i < 100; ++i) {
            if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
                check(d);
                return;
            }
            QTest::qWait(20);
        }
    });
}

} // namespace

class TestPrintWidgets : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QTranslator qtPortuguese;

private slots:
    void initTestCase()
    {
        // The Qt dialog titles and toolbar texts compared below only come out in Portuguese with
        // this file loaded; the test stops here if it is missing.
        QVERIFY(qtPortuguese.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QApplication::installTranslator(&qtPortuguese);
        // The printer chosen in an earlier run, read when the first printout starts.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(zev::cfg::zevIni().write(QStringLiteral("Impressora"), QStringLiteral("Nome"),
                                         QStringLiteral("Sala de Vendas")));
    }

    // The choice saved at the last start is remembered; a printer that is
    // gone leaves every printout on the system's default.
    void theSavedPrinterChoiceIsReadAndAGonePrinterIsLeftAlone()
    {
        QCOMPARE(ui::chosenPrinterName(), QStringLiteral("Sala de Vendas"));
        // The saved printer does not exist on this machine, so setUpPrinter must keep the name
        // that a freshly made QPrinter gets.
        QVERIFY(QPrinterInfo::printerInfo(QStringLiteral("Sala de Vendas")).isNull());
        QPrinter fresh(QPrinter::HighResolution);
        QPrinter printer(QPrinter::HighResolution);
        ui::setUpPrinter(printer, twoPages());
        QCOMPARE(printer.printerName(), fresh.printerName());
    }

    void thePrinterSetUpIsTheSystemDialog()
    {
        QString title;
        whenOpen<QPrintDialog>([&](QPrintDialog *d) {
            title = d->windowTitle();
            d->reject();
        });
        // configurePrinters blocks in the dialog; after the reject it returns false and leaves the
        // saved choice as it was.
        QVERIFY(!ui::configurePrinters(nullptr));
        QCOMPARE(title, QStringLiteral("Configurar Impressoras"));
        QCOMPARE(ui::chosenPrinterName(), QStringLiteral("Sala de Vendas"));
    }

    void cancellingThePrinterDialogPrintsNothing()
    {
        QString title;
        whenOpen<QPrintDialog>([&](QPrintDialog *d) {
            title = d->windowTitle();
            d->reject();
        });
        QVERIFY(!ui::printWithDialog(twoPages(), nullptr));
        QCOMPARE(title, QStringLiteral("Imprimir"));
    }

    void thePrinterGetsEveryPage()
    {
        const Pages pages = twoPages();
        QPrinter printer(QPrinter::HighResolution);
        ui::setUpPrinter(printer, pages);
        const QString file = tmp.filePath(QStringLiteral("impressora.pdf"));
        printer.setOutputFileName(file);
        // Setting an output file makes QPrinter write a PDF, so the page count, the A4 size and
        // the last row's text can be read back with the pdf helpers.
        QVERIFY(ui::printPages(printer, pages));
        QCOMPARE(pdf::info(file, QStringLiteral("Pages")), QString::number(pages.pages.size()));
        QVERIFY(pdf::info(file, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
        QVERIFY(pdf::text(file).contains(QStringLiteral("Linha 19")));
    }

    void thePreviewShowsThePagesInPortuguese()
    {
        const Pages pages = twoPages();
        QVERIFY(pages.pages.size() >= 2);
        int shown = 0;
        QString title;
        QStringList actions;
        whenOpen<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
            title = d->windowTitle();
            // The preview widget reports how many pages it laid out; if none is found, shown stays
            // 0 and the compare fails.
            if (auto *w = d->findChild<QPrintPreviewWidget *>())
                shown = w->pageCount();
            for (QToolBar *bar : d->findChildren<QToolBar *>())
                for (QAction *a : bar->actions())
                    actions << a->text();
            d->reject();
        });
        ui::showPreview(pages, nullptr);
        // The window title carries the report title set in twoPages after the translated caption.
        QCOMPARE(title, QStringLiteral("Visualizar Impressão - Pedido # 00000001"));
        QCOMPARE(shown, int(pages.pages.size()));
        QVERIFY2(actions.contains(QStringLiteral("Imprimir")), qPrintable(actions.join(u',')));
    }

    void reportsPrintOnlyFromThePreview()
    {
        // Only a print dialog is answered, by rejecting it, and printThroughPreview must then
        // report that nothing was printed.
        whenOpen<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
        QVERIFY(!ui::printThroughPreview(twoPages(), nullptr));
    }
};

QTEST_MAIN(TestPrintWidgets)
#include "tst_print_widgets.moc"
