#include "gui_helpers.h"
#include "store/tables.h"
#include "temp_store.h"
#include "ui/browse_window.h"
#include "ui/pictured_edit.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;

namespace {

// 100,000 customers "Cliente 000001" … with ids 1 … 100000.
void fillCustomers(Database &db, int n)
{
    QCOMPARE(db.exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                             "INSERT INTO clientes(id, razao, nome) SELECT i, printf('Cliente %06d', i), "
                             "printf('Loja %d', i) FROM c")
                         .arg(n)),
             NoError);
}

struct CustomerBrowse {
    Clientes rec;
    BrowseWindow w;
    QStringList calls; // requests the form got
    CustomerBrowse(Database &db) : w(db, Clientes::def(), &rec, "Clientes", "BrowseClientesTeste")
    {
        w.setColumns(
            {fieldColumn("Código", "n06", &Clientes::id, 8), fieldColumn("Razão Social", "s40", &Clientes::razao)});
        BrowseTab code;
        code.title = "Código";
        code.order.key = Clientes::KEYID;
        code.locator = BrowseTab::Locator::Code;
        code.codePrompt = "Código:";
        code.codePicture = "n06";
        code.setCode = [](void *b, const Decimal &v) { static_cast<Clientes *>(b)->id = int32_t(v.toInt64()); };
        w.addTab(code);
        BrowseTab name;
        name.title = "Razão Social";
        name.order.key = Clientes::KEYRAZAO;
        name.locator = BrowseTab::Locator::Name;
        name.setName = [](void *b, const QString &t) { static_cast<Clientes *>(b)->razao = t; };
        w.addTab(name);
        w.setForm(
            [this](Request r) {
                calls << QString::number(int(r));
                return Response::Cancelled;
            },
            BrowseInsert | BrowseChange | BrowseDelete);
    }
};

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT
    TempStore store;

    int highlightedId(BrowseWindow &w)
    {
        Clientes c;
        TableHandle h(*store, Clientes::def(), &c);
        return h.reget(w.highlightedPosition()) ? c.id : -1;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        fillCustomers(*store, 100000);
    }

    void modelReadsPagesNotTheTable()
    {
        BrowseModel m(*store, Clientes::def());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setColumns({fieldColumn("Código", "n06", &Clientes::id)});
        ScanOrder o;
        o.key = Clientes::KEYID;
        int statements = 0;
        store.db->setStatementObserver([&](const QString &) { ++statements; });
        m.setView(o);
        QCOMPARE(m.reload(), 0);
        QCOMPARE(m.rowCount(), BrowseModel::kPage);
        QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString("000001"));
        QVERIFY(m.canFetchMore({}));
        QVERIFY(!m.canFetchPrevious());
        QVERIFY2(statements < 20, qPrintable(QString::number(statements)));
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 2 * BrowseModel::kPage);
        QCOMPARE(m.data(m.index(99, 0), Qt::DisplayRole).toString(), QString("000100"));
        store.db->setStatementObserver({});

        // From the middle: rows both ways.
        QCOMPARE(m.locate([](void *b) { static_cast<Clientes *>(b)->id = 50000; }), 0);
        QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString("050000"));
        QVERIFY(m.canFetchPrevious());
        QCOMPARE(m.fetchPrevious(), BrowseModel::kPage);
        QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString("049950"));
        QCOMPARE(m.data(m.index(BrowseModel::kPage, 0), Qt::DisplayRole).toString(), QString("050000"));
        Clientes c;
        QCOMPARE(m.reget(BrowseModel::kPage, &c), NoError);
        QCOMPARE(c.id, 50000);

        // Past the end: the last rows.
        QCOMPARE(m.locate([](void *b) { static_cast<Clientes *>(b)->id = 999999; }), -1);
        QVERIFY(m.rowCount() > 0);
        QCOMPARE(m.data(m.index(m.rowCount() - 1, 0), Qt::DisplayRole).toString(), QString("100000"));
    }

    void locators()
    {
        CustomerBrowse b(*store);
        b.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w));
        QCOMPARE(highlightedId(b.w), 1);
        // A digit typed on the list goes to the code entry.
        QTest::keyClicks(b.w.list(), "5");
        QCOMPARE(b.w.focusWidget(), static_cast<QWidget *>(b.w.codeEntry()));
        QTest::keyClicks(b.w.codeEntry(), "0000");
        QTest::keyClick(b.w.codeEntry(), Qt::Key_Return);
        QCOMPARE(highlightedId(b.w), 50000);
        // The name tab keeps the highlighted record and takes a search text.
        b.w.setCurrentTab(1);
        QCOMPARE(highlightedId(b.w), 50000);
        b.w.list()->setFocus();
        QTest::keyClicks(b.w.list(), "cliente 0777");
        QCOMPARE(b.w.nameSearch(), QString("cliente 0777"));
        QCOMPARE(highlightedId(b.w), 77700);
        QTest::keyClick(b.w.list(), Qt::Key_Backspace);
        QCOMPARE(highlightedId(b.w), 77000);
        QTest::keyClicks(b.w.list(), QString(40, 'z'));
        QCOMPARE(b.w.nameSearch().size(), 30);
        QCOMPARE(highlightedId(b.w), 78000); // "cliente 077zzz…": the first name after it
        b.w.close();
    }

    void selectModeLeavesTheRecordInTheBuffer()
    {
        CustomerBrowse b(*store);
        whenShown(
            [&] {
                QTest::keyClicks(b.w.list(), "1"); // moves to the code entry, where the rest is typed
                QTest::keyClicks(b.w.codeEntry(), "23");
                QTest::keyClick(b.w.codeEntry(), Qt::Key_Return);
                const QRect cell = b.w.list()->visualRect(b.w.model()->index(0, 1));
                QTest::mouseClick(b.w.list()->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(b.w.list()->viewport(), Qt::LeftButton, {}, cell.center());
                QTimer::singleShot(2000, &b.w, [&] { b.w.reject(); }); // a missed double click fails, not hangs
            },
            50);
        QCOMPARE(b.w.select(), Response::Completed);
        QCOMPARE(b.rec.id, 123);
        QCOMPARE(b.rec.razao.value(), QString("Cliente 000123"));

        CustomerBrowse c(*store);
        whenShown([&] { c.w.findChild<QPushButton *>("CLOSE")->click(); }, 50);
        QCOMPARE(c.w.select(), Response::Cancelled);
    }

    void keysCallTheForm()
    {
        CustomerBrowse b(*store);
        b.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w));
        b.w.list()->setFocus();
        QTest::keyClick(b.w.list(), Qt::Key_Insert);
        QTest::keyClick(b.w.list(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(b.w.list(), Qt::Key_Delete);
        QCOMPARE(b.calls, QStringList({"1", "2", "3"}));
        QCOMPARE(b.rec.id, 1); // change and delete read the highlighted record first
        b.w.close();
    }

    void popupRepeatsTheButtons()
    {
        CustomerBrowse b(*store);
        b.w.addButton("&Imprimir", [] {});
        b.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w));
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
        b.w.list()->setFocus();
        QTest::keyClick(b.w.list(), Qt::Key_Menu);
        QCOMPARE(items, QStringList({"&Novo", "&Editar", "E&xcluir", "&Imprimir"}));
        b.w.close();
    }

    void filterFollowsTheSearchText()
    {
        // A tab whose filter keeps the names that contain the search text.
        CustomerBrowse b(*store);
        BrowseTab contains;
        contains.title = "Contém";
        contains.order.key = Clientes::KEYRAZAO;
        contains.locator = BrowseTab::Locator::Name;
        contains.setName = [](void *buf, const QString &t) { static_cast<Clientes *>(buf)->razao = t; };
        contains.filter = [&b] { return b.w.nameSearch().isEmpty() ? QString() : QString("instr(razao, ?) > 0"); };
        contains.filterArgs = [&b] {
            return b.w.nameSearch().isEmpty() ? std::vector<SqlValue>()
                                              : std::vector<SqlValue>{SqlValue::text(b.w.nameSearch())};
        };
        b.w.addTab(contains);
        b.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w));
        b.w.setCurrentTab(2);
        b.w.list()->setFocus();
        QTest::keyClicks(b.w.list(), "9999");
        QCOMPARE(b.w.model()->rowCount(), 19); // 009999, 019999 … 099999 and 099990 … 099998
        QCOMPARE(highlightedId(b.w), 9999);
        QTest::keyClick(b.w.list(), Qt::Key_Backspace);
        QVERIFY(b.w.model()->rowCount() > 10);
        b.w.search(QString());
        QCOMPARE(highlightedId(b.w), 1); // no text: the whole list
        b.w.search("12345");
        QCOMPARE(b.w.model()->rowCount(), 1);
        QCOMPARE(highlightedId(b.w), 12345);
        b.w.close();
    }

    void cellsKeepTheirOwnColour()
    {
        CustomerBrowse b(*store);
        QList<BrowseColumn> columns{fieldColumn("Código", "n06", &Clientes::id)};
        columns[0].background = [](const void *r) {
            return static_cast<const Clientes *>(r)->id % 2 ? QVariant(QColor(0, 255, 0)) : QVariant();
        };
        b.w.setColumns(columns);
        b.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w));
        QCOMPARE(b.w.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0)); // id 1
        QVERIFY(!b.w.model()->index(1, 0).data(Qt::BackgroundRole).isValid());
        const QImage shot = b.w.list()->viewport()->grab().toImage();
        const QRect first = b.w.list()->visualRect(b.w.model()->index(0, 0));
        const QColor c = shot.pixelColor(first.left() + 3, first.center().y());
        QVERIFY2(c.green() > 200 && c.red() < 80 && c.blue() < 80, qPrintable(c.name())); // highlighted, still green
        b.w.close();
    }

    void unusableFilterIsDropped()
    {
        CustomerBrowse b(*store);
        BrowseTab bad;
        bad.title = "Filtro";
        bad.order.key = Clientes::KEYID;
        bad.filter = [] { return QString("no_such_column = 1"); };
        b.w.addTab(bad);
        MessageAnswerer answers;
        b.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&b.w));
        b.w.setCurrentTab(2);
        QTRY_COMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].startsWith("Erro ao Abrir a Consulta: Erro: ("));
        QVERIFY(b.w.model()->filterWasDropped());
        QCOMPARE(b.w.model()->rowCount(), BrowseModel::kPage); // read without the filter
        b.w.close();
    }

    void readErrorClosesTheWindow()
    {
        TempStore small;
        fillCustomers(*small, 120);
        Clientes rec;
        BrowseWindow w(*small, Clientes::def(), &rec, "Clientes", "BrowseErro");
        w.setColumns({fieldColumn("Código", "n06", &Clientes::id)});
        BrowseTab t;
        t.order.key = Clientes::KEYID;
        w.addTab(t);
        MessageAnswerer answers;
        w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(small.db->exec("DROP TABLE clientes"), NoError);
        w.model()->fetchMore({});
        QTRY_COMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].startsWith("Erro ao Ler Registro: Erro: ("));
        QVERIFY(answers.seen[0].endsWith(
            "ao tentar acessar um registro do arquivo clientes.  Voltando à janela anterior."));
        QTRY_VERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
