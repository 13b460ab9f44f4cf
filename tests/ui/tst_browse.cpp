// The browse window typed into the way a person does: its rules are the
// model's (tst_browse_model); here the keys, the mouse, the menu and what is
// painted.
#include "gui_helpers.h"
#include "store/tables.h"
#include "temp_store.h"
#include "ui/browse_window.h"
#include "ui/pictured_edit.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;

namespace {

// 100,000 customers "Cliente 000001" … with ids 1 … 100000.
void fillCustomers(Database &db, int n)
{
    // The recursive query counts i from 1 to n and inserts one customer per value: 123 becomes
    // razao "Cliente 000123" and nome "Loja 123".
    QCOMPARE(db.exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                             "INSERT INTO clientes(id, razao, nome) SELECT i, printf('Cliente %06d', i), "
                             "printf('Loja %d', i) FROM c")
                         .arg(n)),
             NoError);
}

// A browse model over the customers with two tabs, by code and by razao. Its form callback only
// records each request and cancels it, so the tests can check which keys reach the form without
// any real form.
struct CustomerBrowse {
    Clientes rec;
    QStringList calls; // requests the form got
    BrowseModel m;
    std::unique_ptr<BrowseWindow> window;

    // `rec` is declared before `m`, so it is already constructed when the model receives its
    // address as the record buffer.
    explicit CustomerBrowse(Database &db) : m(db, Clientes::def(), &rec, "Clientes", "BrowseClientesTeste")
    {
        m.setColumns(
            {fieldColumn("Código", "n06", &Clientes::id, 8), fieldColumn("Razão Social", "s40", &Clientes::razao)});
        BrowseTab code;
        code.title = "Código";
        code.order.key = Clientes::KEYID;
        code.locator = BrowseTab::Locator::Code;
        code.codePrompt = "Código:";
        code.codePicture = "n06";
        // The number typed in the code entry is written into the buffer's id, which the Código tab
        // then seeks by KEYID.
        code.setCode = [](void *b, const Decimal &v) { static_cast<Clientes *>(b)->id = int32_t(v.toInt64()); };
        m.addTab(code);
        BrowseTab name;
        name.title = "Razão Social";
        name.order.key = Clientes::KEYRAZAO;
        name.locator = BrowseTab::Locator::Name;
        name.setName = [](void *b, const QString &t) { static_cast<Clientes *>(b)->razao = t; };
        m.addTab(name);
        m.setForm(
            [this](Request r) {
                // Each request is recorded as its number: keysCallTheForm expects "1", "2", "3"
                // for insert, change and delete.
                calls << QString::number(int(r));
                return Response::Cancelled;
            },
            BrowseInsert | BrowseChange | BrowseDelete);
    }
    // The window, made once the declarations are done.
    BrowseWindow &w()
    {
        // The window is made on first use, so a test can add columns or menu actions to the model
        // before the window reads them.
        if (!window)
            window = std::make_unique<BrowseWindow>(m);
        return *window;
    }
};

int highlightedId(BrowseModel &m)
{
    Clientes c;
    TableHandle h(m.db(), Clientes::def(), &c);
    // Rereads the highlighted position into a buffer of its own, leaving the model's buffer
    // untouched; the result is -1 when the position cannot be read.
    return h.reget(m.highlightedPosition()) ? c.id : -1;
}

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT
    TempStore store;

private slots:
    void initTestCase()
    {
        // Test mode moves the standard locations aside, so saved browse settings such as
        // "BrowseClientesTeste" stay out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // The 100,000 customers are filled once, and every test in this class browses the same
        // store.
        fillCustomers(*store, 100000);
    }

    void typingLocates()
    {
        CustomerBrowse b(*store);
        b.w().open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w()));
        QCOMPARE(highlightedId(b.m), 1);
        // A digit typed on the list goes to the code entry.
        QTest::keyClicks(b.w().list(), "5");
        QCOMPARE(b.w().focusWidget(), static_cast<QWidget *>(b.w().codeEntry()));
        // The "5" typed on the list is already in the entry, so adding "0000" makes 50000.
        QTest::keyClicks(b.w().codeEntry(), "0000");
        QTest::keyClick(b.w().codeEntry(), Qt::Key_Return);
        QCOMPARE(highlightedId(b.m), 50000);
        QCOMPARE(b.w().list()->currentIndex().row(), b.m.highlighted());
        // The name tab keeps the highlighted record and takes a search text.
        b.w().findChild<QTabBar *>("CURRENTTAB")->setCurrentIndex(1);
        QCOMPARE(highlightedId(b.m), 50000);
        b.w().list()->setFocus();
        // The text matches regardless of case. "cliente 0777" reaches "Cliente 077700", the first
        // name with that prefix, which is id 77700; after Backspace, "cliente 077" reaches
        // "Cliente 077000", id 77000.
        QTest::keyClicks(b.w().list(), "cliente 0777");
        QCOMPARE(b.w().findChild<QLabel *>("search")->text(), QString("Localizar: cliente 0777"));
        QCOMPARE(highlightedId(b.m), 77700);
        QTest::keyClick(b.w().list(), Qt::Key_Backspace);
        QCOMPARE(highlightedId(b.m), 77000);
        // Arrows move the highlight the model keeps.
        QTest::keyClick(b.w().list(), Qt::Key_Down);
        QCOMPARE(highlightedId(b.m), 77001);
        b.w().close();
    }

    void selectModeLeavesTheRecordInTheBuffer()
    {
        CustomerBrowse b(*store);
        whenShown(
            [&] {
                // The "1" is kept in the entry, so adding "23" gives code 123.
                QTest::keyClicks(b.w().list(), "1"); // moves to the code entry, where the rest is typed
                QTest::keyClicks(b.w().codeEntry(), "23");
                QTest::keyClick(b.w().codeEntry(), Qt::Key_Return);
                // The test relies on row 0 holding the located record: a click selects it, and the
                // double click accepts it.
                const QRect cell = b.w().list()->visualRect(b.m.rows()->index(0, 1));
                QTest::mouseClick(b.w().list()->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(b.w().list()->viewport(), Qt::LeftButton, {}, cell.center());
                // If the double click is missed, the dialog is rejected after 2 seconds; select()
                // then returns Cancelled and the check below fails.
                QTimer::singleShot(2000, &b.w(), [&] { b.w().reject(); }); // a missed double click fails, not hangs
            },
            50);
        // select() returns once the dialog closes. Completed means the chosen record is left in
        // the buffer.
        QCOMPARE(b.w().select(), Response::Completed);
        QCOMPARE(b.rec.id, 123);
        QCOMPARE(b.rec.razao.value(), QString("Cliente 000123"));

        CustomerBrowse c(*store);
        whenShown([&] { c.w().findChild<QPushButton *>("CLOSE")->click(); }, 50);
        QCOMPARE(c.w().select(), Response::Cancelled);
    }

    void keysCallTheForm()
    {
        CustomerBrowse b(*store);
        b.w().open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w()));
        b.w().list()->setFocus();
        QTest::keyClick(b.w().list(), Qt::Key_Insert);
        // Insert, Ctrl+Return and Delete ask for insert, change and delete in that order.
        QTest::keyClick(b.w().list(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(b.w().list(), Qt::Key_Delete);
        QCOMPARE(b.calls, QStringList({"1", "2", "3"}));
        QCOMPARE(b.rec.id, 1); // change and delete read the highlighted record first
        b.w().close();
    }

    void popupMenuShowsTheEntries()
    {
        CustomerBrowse b(*store);
        b.m.addAction("&Imprimir", [] {});
        b.w().open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w()));
        QStringList items;
        whenShown(
            [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction *a : menu->actions())
                    items << a->text();
                menu->close();
            },
            50);
        b.w().list()->setFocus();
        // The menu key opens the popup. The callback given to whenShown above reads its entries
        // and closes it, so the key press returns.
        QTest::keyClick(b.w().list(), Qt::Key_Menu);
        // The three form entries come from the flags the form was given; "&Imprimir" is the action
        // added to the model.
        QCOMPARE(items, QStringList({"&Novo", "&Editar", "E&xcluir", "&Imprimir"}));
        b.w().close();
    }

    // A highlighted cell keeps its own colour; the header groups stand over
    // their columns; a whole row is seen without scrolling sideways.
    void whatIsPainted()
    {
        CustomerBrowse b(*store);
        BrowseColumn id = fieldColumn("Código", "n06", &Clientes::id);
        id.background = [](const void *r) {
            // Odd ids are painted green. Id 1 is odd and highlighted, so the pixel read at the
            // first cell shows whether the highlight kept the column's colour.
            return static_cast<const Clientes *>(r)->id % 2 ? QVariant(QColor(0, 255, 0)) : QVariant();
        };
        BrowseColumn name = fieldColumn("Razão Social", "s65", &Clientes::razao);
        // The two columns share the group "Cliente", which adds a row to the header above their
        // titles.
        id.group = name.group = "Cliente";
        b.m.setColumns({id, name, fieldColumn("Fantasia", "s20", &Clientes::nome),
                        fieldColumn("Limite", "n12`2", &Clientes::limcred)});
        b.w().open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w()));
        QTableView *list = b.w().list();
        const QImage shot = list->viewport()->grab().toImage();
        const QRect first = list->visualRect(b.m.rows()->index(0, 0));
        const QColor c = shot.pixelColor(first.left() + 3, first.center().y());
        QVERIFY2(c.green() > 200 && c.red() < 80 && c.blue() < 80, qPrintable(c.name())); // highlighted, still green
        QVERIFY(list->horizontalHeader()->height() > 2 * list->fontMetrics().height());   // the group's row
        // All four columns fit in the view, so no horizontal scroll bar appears.
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        const QRect last = list->visualRect(b.m.rows()->index(0, 3));
        QVERIFY(list->viewport()->rect().contains(last)); // the last column in sight
        b.w().close();
    }

    // Every control carries its prompt for screen readers and automation.
    void accessibleNames()
    {
        CustomerBrowse b(*store);
        b.w().open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w()));
        QCOMPARE(b.w().list()->accessibleName(), QString("Clientes"));
        QCOMPARE(b.w().codeEntry()->accessibleName(), QString("Código"));
        QStringList buttons;
        // Only visible buttons count, taken in the order findChildren returns them.
        for (QPushButton *p : b.w().findChildren<QPushButton *>())
            if (p->isVisible())
                buttons << p->accessibleName();
        QCOMPARE(buttons, QStringList({"Novo", "Editar", "Excluir", "Fechar"}));
        b.w().close();
    }
};

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
