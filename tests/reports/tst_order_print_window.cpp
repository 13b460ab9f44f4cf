// The window "Pedido" typed into offscreen: the layouts offered, the choice
// and the address typed, an output that closes the window, what is
// remembered, an order without items, a company that allows no layout.
#include "common/config_files.h"
#include "common/installation.h"
#include "gui_helpers.h"
#include "order_fixture.h"
#include "reports/order_data.h"
#include "reports/ui/order_print_window.h"
#include "ui/form_panel.h"
#include "ui/pictured_edit.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::reports;

// Each slot builds its own TempStore, fills it through the fixture with a company mask and drives
// an OrderPrintWindow wired to the fakes from outputs().
class TestOrderPrintWindow : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Every path handed to the fake openFile, in call order.
    QStringList opened;
    // Fake preview count; all slots share it, so a slot that checks it zeroes it before its run.
    int previews = 0;

    // Fakes for each output: preview only counts, print reports failure, openFile records the path
    // and reports success, and mailPassword answers an empty string.
    PrintOutputs outputs()
    {
        PrintOutputs o;
        o.preview = [this](const Pages &) { ++previews; };
        o.print = [](const Pages &) { return false; };
        o.openFile = [this](const QString &path) {
            opened << path;
            return true;
        };
        o.mailPassword = [] { return QString(); };
        return o;
    }

private slots:
    // Moves the config and temp locations and the program folder into the temporary directory
    // before any slot builds a window.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
        qputenv("TMPDIR", tmp.filePath(QStringLiteral("temp")).toUtf8());
        install::setProgramDir(tmp.filePath(QStringLiteral("pgms")));
    }

    // Mask 4 offers two layouts; picking row 1, the second of them, is what leaves the preference
    // at 4 afterwards.
    void chooseALayoutTypeAnAddressAndWriteThePdf()
    {
        TempStore store;
        QVERIFY(fixture::fill(*store.db, 4));
        QVERIFY(cfg::writePref(cfg::kImpPedidoModelo, 1)); // not offered: the first one is highlighted
        OrderPrintWindow w(*store.db, fixture::kCompany, fixture::order(), nullptr, outputs());
        QStringList offered;
        int highlightedRow = -1;
        bool buttonsEnabled = false;
        QString title;
        // The lambda runs while run() is in its loop, so it only records what it sees for the
        // checks made after run() returns; a failing QVERIFY inside it leaves just the lambda.
        whenShown(
            [&] {
                title = w.windowTitle();
                auto *list = w.findChild<QListWidget *>("L1");
                QVERIFY(list);
                for (int i = 0; i < list->count(); ++i)
                    offered << list->item(i)->text();
                highlightedRow = list->currentRow();
                buttonsEnabled = w.findChild<QPushButton *>("BUTTON2")->isEnabled();
                list->setCurrentRow(1);
                auto *mail = w.findChild<zev::ui::PicturedEdit *>("V:EMAIL");
                mail->setFocus();
                // Selecting first makes the typed address replace whatever the field held.
                mail->selectAll();
                QTest::keyClicks(mail, "pedidos@ferragens.com.br");
                QTest::mouseClick(w.findChild<QCheckBox *>("V:ORDEM_PRODUTO"), Qt::LeftButton);
                w.findChild<QPushButton *>("BUTTON2")->click(); // "&PDF"
            },
            50);
        QVERIFY(w.run());
        QCOMPARE(title, QString("Pedido"));
        QCOMPARE(offered, QStringList({"Paisagem s/Comissão", "Retrato s/IPI"}));
        QCOMPARE(highlightedRow, 0);
        QVERIFY(buttonsEnabled);
        QVERIFY(!w.isVisible()); // the output closed the window
        // Exactly one file reached the opener, and it is the model's PDF.
        QCOMPARE(opened, QStringList{w.printModel().pdfPath()});
        QFile pdf(w.printModel().pdfPath());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // Remembered, and the address kept in the customer.
        QCOMPARE(cfg::readPref(cfg::kImpPedidoModelo), 4);
        QCOMPARE(cfg::readPref(cfg::kImpPedidoOrdemProduto), 0);
        QCOMPARE(customerMail(*store.db, fixture::kCustomer).orderMail, QString("pedidos@ferragens.com.br"));
    }

    // Mask 0 offers all four layouts, so row 2 is the third; closing saves it as preference 3 and
    // produces no preview.
    void closingRemembersWithoutPrinting()
    {
        TempStore store;
        QVERIFY(fixture::fill(*store.db, 0));
        OrderPrintWindow w(*store.db, fixture::kCompany, fixture::order(), nullptr, outputs());
        bool outlookWritten = false;
        whenShown(
            [&] {
                w.findChild<QListWidget *>("L1")->setCurrentRow(2);
                QTest::mouseClick(w.findChild<QCheckBox *>("V:OUTLOOK_OFFICE"), Qt::LeftButton);
                outlookWritten = cfg::readPref(cfg::kMailOutlookOffice) == 1; // at once
                w.findChild<QPushButton *>("BUTTON1:3")->click();             // "&Fechar"
            },
            50);
        previews = 0;
        QVERIFY(w.run());
        QVERIFY(outlookWritten);
        QCOMPARE(previews, 0);
        QCOMPARE(cfg::readPref(cfg::kImpPedidoModelo), 3);
    }

    // With no items, run() returns false without the window opening, and the single warning is
    // captured in answers.seen.
    void anOrderWithoutItemsDoesNotOpen()
    {
        TempStore store;
        QVERIFY(fixture::fill(*store.db, 0));
        store::Vendas empty = fixture::order();
        // Only the id changes, so the order is taken under an id for which the fixture filled no
        // items.
        empty.id = 99;
        MessageAnswerer answers;
        OrderPrintWindow w(*store.db, fixture::kCompany, empty, nullptr, outputs());
        QVERIFY(!w.run());
        QCOMPARE(answers.seen, QStringList{"Aviso: Pedido sem itens!"});
    }

    // Mask 16 offers no layout, so every button but BUTTON1:3, the close button, stays disabled.
    void nothingToPrintWithoutAnAllowedLayout()
    {
        TempStore store;
        QVERIFY(fixture::fill(*store.db, 16));
        OrderPrintWindow w(*store.db, fixture::kCompany, fixture::order(), nullptr, outputs());
        QStringList enabled;
        whenShown(
            [&] {
                for (const char *b : {"BUTTON1", "BUTTON1:2", "BTN_MAIL", "BUTTON2", "BUTTON1:3"})
                    if (w.findChild<QPushButton *>(b)->isEnabled())
                        enabled << b;
                w.close();
            },
            50);
        QVERIFY(w.run());
        QCOMPARE(enabled, QStringList{"BUTTON1:3"});
    }

    // For a known id runOrderPrint shows a modal FormView named ImpPedido, which the lambda
    // closes; for an unknown id the call must return without any window.
    void runOrderPrintFindsTheOrder()
    {
        TempStore store;
        QVERIFY(fixture::fill(*store.db, 0));
        bool shown = false;
        whenShown(
            [&] {
                // qobject_cast gives null when the active modal widget is not a FormView, leaving
                // shown false.
                auto *w = qobject_cast<zev::ui::FormView *>(QApplication::activeModalWidget());
                shown = w && w->objectName() == "ImpPedido";
                if (w)
                    w->close();
            },
            100);
        runOrderPrint(*store.db, fixture::kCompany, fixture::kOrderId, nullptr);
        QVERIFY(shown);
        runOrderPrint(*store.db, fixture::kCompany, 12345, nullptr); // no such order: nothing
    }
};

QTEST_MAIN(TestOrderPrintWindow)
#include "tst_order_print_window.moc"
