// The browse rules without a window: paging, tabs, locators, the name
// search, actions with their guards and enabled rules, the popup, select
// mode, colours and header groups, and the errors of a read.
#include "scripted_presenter.h"
#include "store/tables.h"
#include "temp_store.h"
#include "ui/browse.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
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

// A customer list with a code tab, a name tab, and the form's requests recorded.
struct Customers : Browse<Clientes> {
    Clientes buffer;
    QStringList calls; // requests the form got, with the record it found
    ScriptedPresenter p;
    explicit Customers(Database &db) : Browse<Clientes>(db, buffer, "Clientes", "BrowseClientesTeste")
    {
        setPresenter(&p);
        setColumns({column("Código", "n06", &Clientes::id, 8), column("Razão Social", "s40", &Clientes::razao)});
        BrowseTab code;
        code.title = "Código";
        code.order.key = Clientes::KEYID;
        code.locator = BrowseTab::Locator::Code;
        code.setCode = codeLocator(&Clientes::id);
        addTab(code);
        BrowseTab name;
        name.title = "Razão Social";
        name.order.key = Clientes::KEYRAZAO;
        name.locator = BrowseTab::Locator::Name;
        name.setName = nameLocator(&Clientes::razao);
        addTab(name);
        setForm(
            [this](Request r) {
                calls << QString("%1:%2").arg(int(r)).arg(buffer.id);
                return Response::Cancelled;
            },
            BrowseInsert | BrowseChange | BrowseDelete);
    }
    int highlightedId() const
    {
        Clientes c;
        TableHandle h(db(), Clientes::def(), &c);
        return h.reget(highlightedPosition()) ? c.id : -1;
    }
};

} // namespace

class TestBrowseModel : public QObject {
    Q_OBJECT
    TempStore store;

private slots:
    void initTestCase() { fillCustomers(*store, 100000); }

    void rowsAreReadPagesNotTheTable()
    {
        BrowseRows m(*store, Clientes::def());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setColumns({fieldColumn("Código", "n06", &Clientes::id)});
        ScanOrder o;
        o.key = Clientes::KEYID;
        int statements = 0;
        store.db->setStatementObserver([&](const QString &) { ++statements; });
        m.setView(o);
        QCOMPARE(m.reload(), 0);
        QCOMPARE(m.rowCount(), BrowseRows::kPage);
        QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString("000001"));
        QVERIFY(m.canFetchMore({}));
        QVERIFY(!m.canFetchPrevious());
        QVERIFY2(statements < 20, qPrintable(QString::number(statements)));
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 2 * BrowseRows::kPage);
        QCOMPARE(m.data(m.index(99, 0), Qt::DisplayRole).toString(), QString("000100"));
        store.db->setStatementObserver({});

        // From the middle: rows both ways.
        QCOMPARE(m.locate([](void *b) { static_cast<Clientes *>(b)->id = 50000; }), 0);
        QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString("050000"));
        QVERIFY(m.canFetchPrevious());
        QCOMPARE(m.fetchPrevious(), BrowseRows::kPage);
        QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString("049950"));
        QCOMPARE(m.data(m.index(BrowseRows::kPage, 0), Qt::DisplayRole).toString(), QString("050000"));
        Clientes c;
        QCOMPARE(m.reget(BrowseRows::kPage, &c), NoError);
        QCOMPARE(c.id, 50000);

        // Past the end: the last rows.
        QCOMPARE(m.locate([](void *b) { static_cast<Clientes *>(b)->id = 999999; }), -1);
        QVERIFY(m.rowCount() > 0);
        QCOMPARE(m.data(m.index(m.rowCount() - 1, 0), Qt::DisplayRole).toString(), QString("100000"));
    }

    // What typing on the list does on each kind of tab: a code goes to the
    // code entry, a name is searched (30 characters at most), a backspace
    // takes back the search's last character; a new tab keeps the record.
    void locators()
    {
        Customers b(*store);
        b.open(false);
        QCOMPARE(b.highlightedId(), 1);
        QCOMPARE(b.typeOnList("5"), BrowseModel::Typed::ToCodeEntry);
        QVERIFY(b.showsCodeEntry());
        QSignalSpy focus(&b, &BrowseModel::listFocusRequested);
        b.locateCode(Decimal(50000));
        QCOMPARE(b.highlightedId(), 50000);
        QCOMPARE(focus.size(), 1);

        b.setCurrentTab(1);
        QCOMPARE(b.highlightedId(), 50000);
        QVERIFY(!b.showsCodeEntry());
        QCOMPARE(b.typeOnList("cliente 0777"), BrowseModel::Typed::Searched);
        QCOMPARE(b.nameSearch(), QString("cliente 0777"));
        QCOMPARE(b.searchLabel(), QString("Localizar: cliente 0777"));
        QCOMPARE(b.highlightedId(), 77700);
        QVERIFY(b.backspaceOnList());
        QCOMPARE(b.highlightedId(), 77000);
        b.typeOnList(QString(40, 'z'));
        QCOMPARE(b.nameSearch().size(), 30);
        QCOMPARE(b.highlightedId(), 78000); // "cliente 077zzz…": the first name after it
        b.setCurrentTab(0);
        QVERIFY(b.nameSearch().isEmpty()); // a new tab starts a new search
        QCOMPARE(b.typeOnList(" "), BrowseModel::Typed::Ignored);
    }

    // The actions call the form with the highlighted record read first; a
    // guard that refuses leaves the form uncalled; the enabled rules follow
    // the rows; a hidden button's action still runs from its key.
    void actionsGuardsAndTheirRules()
    {
        Customers b(*store);
        bool allowDelete = false;
        b.setGuard(Request::Delete, [&] { return allowDelete; });
        bool printed = false;
        const int print = b.addAction(
            "&Imprimir", [&] { printed = true; }, "PRINT");
        b.standardAction(BrowseInsert)->button = false;
        b.open(false);
        b.highlight(2);
        b.doInsert();
        b.doChange();
        b.doDelete();
        allowDelete = true;
        b.doDelete();
        QCOMPARE(b.calls, QStringList({"1:0", "2:3", "3:3"}));
        b.runAction(print);
        QVERIFY(printed);
        QStringList texts;
        for (int i = 0; i < b.actionCount(); ++i)
            texts << b.action(i).text + (b.action(i).button ? "" : " (sem botão)");
        QCOMPARE(texts, QStringList({"&Novo (sem botão)", "&Editar", "E&xcluir", "&Imprimir"}));

        // An empty list: only what needs no row stays enabled.
        BrowseTab none;
        none.order.key = Clientes::KEYID;
        none.filter = [] { return QString("id < 0"); };
        b.addTab(none);
        b.setCurrentTab(2);
        QCOMPARE(b.rows()->rowCount(), 0);
        QCOMPARE(b.highlighted(), -1);
        QList<bool> enabled;
        for (int i = 0; i < b.actionCount(); ++i)
            enabled << b.actionEnabled(i);
        QCOMPARE(enabled, QList<bool>({true, false, false, true}));
        b.calls.clear();
        b.doChange();
        QVERIFY(b.calls.isEmpty());
    }

    // The popup repeats the actions (greyed as their buttons are), or is the
    // browse's own; select mode adds "&Selecionar" first.
    void popupEntries()
    {
        Customers b(*store);
        b.addAction("&Imprimir", [] {});
        b.open(false);
        auto texts = [&] {
            QStringList out;
            for (const BrowseModel::PopupEntry &e : b.popupEntries())
                out << e.text + (e.enabled ? "" : " (cinza)");
            return out;
        };
        QCOMPARE(texts(), QStringList({"&Novo", "&Editar", "E&xcluir", "&Imprimir"}));
        Customers s(*store);
        s.open(true);
        QCOMPARE(s.popupEntries().front().text, QString("&Selecionar"));
        b.setPopup({PopupItem{"&Consulta", [] {}, {}, false, false}, PopupItem{"&Algo", [] {}, [] { return false; }}});
        QCOMPARE(texts(), QStringList({"&Consulta", "&Algo (cinza)"}));
    }

    // Select mode leaves the chosen record in the buffer and asks the window
    // to close; leaving without a choice is Cancelled.
    void selectMode()
    {
        Customers b(*store);
        QSignalSpy closing(&b, &BrowseModel::closeRequested);
        b.open(true);
        QCOMPARE(b.response(), Response::Cancelled);
        b.locateCode(Decimal(123));
        b.activate(); // a double click or Enter
        QCOMPARE(b.response(), Response::Completed);
        QCOMPARE(closing.size(), 1);
        QCOMPARE(b.buffer.id, 123);
        QCOMPARE(b.buffer.razao.value(), QString("Cliente 000123"));

        Customers c(*store);
        c.open(true);
        c.close();
        QCOMPARE(c.response(), Response::Cancelled);
    }

    void filterFollowsTheSearchText()
    {
        // A tab whose filter keeps the names that contain the search text.
        Customers b(*store);
        BrowseTab contains;
        contains.title = "Contém";
        contains.order.key = Clientes::KEYRAZAO;
        contains.locator = BrowseTab::Locator::Name;
        contains.setName = b.nameLocator(&Clientes::razao);
        contains.filter = [&b] { return b.nameSearch().isEmpty() ? QString() : QString("instr(razao, ?) > 0"); };
        contains.filterArgs = [&b] {
            return b.nameSearch().isEmpty() ? std::vector<SqlValue>()
                                            : std::vector<SqlValue>{SqlValue::text(b.nameSearch())};
        };
        b.addTab(contains);
        b.open(false);
        b.setCurrentTab(2);
        b.typeOnList("9999");
        QCOMPARE(b.rows()->rowCount(), 19); // 009999, 019999 … 099999 and 099990 … 099998
        QCOMPARE(b.highlightedId(), 9999);
        b.backspaceOnList();
        QVERIFY(b.rows()->rowCount() > 10);
        b.search(QString());
        QCOMPARE(b.highlightedId(), 1); // no text: the whole list
        b.search("12345");
        QCOMPARE(b.rows()->rowCount(), 1);
        QCOMPARE(b.highlightedId(), 12345);
    }

    // Cells with colours of their own, also when their row is highlighted,
    // and the header groups over their columns.
    void coloursAndGroups()
    {
        Customers b(*store);
        BrowseColumn id = Customers::column("Código", "n06", &Clientes::id);
        id.background =
            Customers::colour([](const Clientes &c) { return c.id % 2 ? QVariant(QColor(Qt::red)) : QVariant(); });
        id.foreground =
            Customers::colour([](const Clientes &c) { return c.id % 2 ? QVariant(QColor(Qt::white)) : QVariant(); });
        BrowseColumn name = Customers::column("Razão", "s40", &Clientes::razao);
        name.foreground = Customers::colour([](const Clientes &) { return QVariant(QColor(Qt::red)); });
        name.selectedForeground = Customers::colour([](const Clientes &) { return QVariant(QColor(Qt::white)); });
        name.selectedBackground = Customers::colour([](const Clientes &) { return QVariant(QColor(Qt::red)); });
        id.group = name.group = "Cliente";
        b.setColumns({id, name, Customers::column("Loja", "s20", &Clientes::nome)});
        b.open(false);
        const BrowseRows &r = *b.rows();
        auto colour = [&](int row, int col, int role) { return r.index(row, col).data(role).value<QColor>(); };
        QCOMPARE(colour(0, 0, Qt::BackgroundRole), QColor(Qt::red)); // id 1
        QCOMPARE(colour(0, 0, Qt::ForegroundRole), QColor(Qt::white));
        QCOMPARE(colour(0, 0, BrowseRows::SelectedBackgroundRole), QColor(Qt::red)); // keeps its own
        QVERIFY(!r.index(1, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(colour(1, 1, Qt::ForegroundRole), QColor(Qt::red));                   // red text
        QCOMPARE(colour(1, 1, BrowseRows::SelectedForegroundRole), QColor(Qt::white)); // white on red
        QCOMPARE(colour(1, 1, BrowseRows::SelectedBackgroundRole), QColor(Qt::red));
        QCOMPARE(r.headerData(0, Qt::Horizontal, BrowseRows::GroupRole).toString(), QString("Cliente"));
        QCOMPARE(r.headerData(1, Qt::Horizontal, BrowseRows::GroupRole).toString(), QString("Cliente"));
        QVERIFY(r.headerData(2, Qt::Horizontal, BrowseRows::GroupRole).isNull());
    }

    // A column declared from a picture is as wide as the picture; a wide
    // text is the row's description.
    void columnsFromTheirPictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stretch");
        QTest::newRow("a number") << "@n12`2" << 12 << false;
        QTest::newRow("a date") << "@d06b" << 10 << false;
        QTest::newRow("a short text") << "@s14" << 14 << false;
        QTest::newRow("a long text") << "@s150" << 30 << true;
    }
    void columnsFromTheirPictures()
    {
        QFETCH(QString, picture);
        QFETCH(int, width);
        QFETCH(bool, stretch);
        const BrowseColumn c = picture.startsWith("@s")   ? fieldColumn("X", picture, &Clientes::razao)
                               : picture.startsWith("@d") ? fieldColumn("X", picture, &Clientes::data)
                                                          : fieldColumn("X", picture, &Clientes::limcred);
        QCOMPARE(c.width, width);
        QCOMPARE(c.stretch, stretch);
    }

    void unusableFilterIsDropped()
    {
        Customers b(*store);
        BrowseTab bad;
        bad.title = "Filtro";
        bad.order.key = Clientes::KEYID;
        bad.filter = [] { return QString("no_such_column = 1"); };
        b.addTab(bad);
        b.open(false);
        b.setCurrentTab(2);
        QCOMPARE(b.p.captions(), QStringList({"Erro ao Abrir a Consulta"}));
        QVERIFY(b.rows()->filterWasDropped());
        QCOMPARE(b.rows()->rowCount(), BrowseRows::kPage); // read without the filter
    }

    void readErrorClosesTheBrowse()
    {
        TempStore small;
        fillCustomers(*small, 120);
        Customers b(*small);
        QSignalSpy closing(&b, &BrowseModel::closeRequested);
        b.open(true);
        QCOMPARE(small.db->exec("DROP TABLE clientes"), NoError);
        b.rows()->fetchMore({});
        QCOMPARE(b.p.shown.size(), 1);
        QVERIFY(b.p.shown[0].text.endsWith(
            "ao tentar acessar um registro do arquivo clientes.  Voltando à janela anterior."));
        QCOMPARE(closing.size(), 1);
        QCOMPARE(b.response(), Response::Cancelled);
    }
};

QTEST_GUILESS_MAIN(TestBrowseModel)
#include "tst_browse_model.moc"
