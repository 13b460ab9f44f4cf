// The order windows typed into the way a representative does, offscreen.
#include "common/config_files.h"
#include "common/stddate.h"
#include "gui_helpers.h"
#include "orders/order_browse.h"
#include "reports/queries/receivables_query.h"
#include "reports/ui/query_windows.h"
#include "temp_store.h"
#include "ui/browse_window.h"
#include "ui/child_list.h"
#include "ui/form_panel.h"
#include "ui/form_view.h"
#include "ui/pictured_edit.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::orders;

namespace {

// A browse and its window, made once the browse is declared.
template <class B>
struct Shown : B {
    // Forwards every argument to the browse's constructor; because a base is built before members,
    // `w` receives a browse that is already fully constructed.
    template <class... A>
    explicit Shown(A &&...args) : B(std::forward<A>(args)...), w(*this)
    {
    }
    // Destroyed before the browse, since members go before bases.
    BrowseWindow w;
};

// Runs `f` once the modal window `name` is on top, without waiting inside
// another window's event loop (a message box shown while a form opens).
void onModal(const char *name, std::function<void(QWidget *)> f)
{
    // Polls every 20 ms instead of waiting once, so the callback fires from whichever event loop
    // is running when `name` becomes the active modal window, that window's own loop included.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, f] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String(name))
            return;
        // Stopped before `f` runs, because `f` clicks and waits, spinning event loops in which
        // this timer would fire again and call `f` a second time.
        timer->stop();
        timer->deleteLater();
        f(w);
    });
    timer->start();
}

// Types into a field and leaves it with Enter, as a person does.
void typeInto(QWidget *window, const char *field, const QString &text)
{
    // The field's name is the failure message; a failed check returns from this helper only, so
    // the caller's next step still runs.
    QVERIFY2(typeAndLeave(window, field, text, Qt::Key_Return), field);
}

void click(QWidget *window, const char *button)
{
    // A disabled button's click() does nothing, so the check turns a silent no-op into a failure
    // that names the button.
    auto *b = window->findChild<QPushButton *>(button);
    QVERIFY2(b && b->isEnabled(), button);
    b->click();
}

// An item typed in the item form: its code, its quantity, "&Ok"; then the
// fresh item the form primes is left with "&Cancelar".
void typeItem(const QString &code, const QString &quantity, bool *done)
{
    // Only schedules the typing; the caller then opens the item form, and `done` turns true only
    // when these steps reached their end.
    whenShown([=] {
        auto *item = modalWindow<FormView>("UpdatePED_ITEN");
        QVERIFY(item);
        typeInto(item, "PRODUTO", code);
        typeInto(item, "VDAI:QTD", quantity);
        click(item, "OK");
        // The form primes a fresh item after saving one, so waiting for this title shows the typed
        // item was accepted.
        QTRY_COMPARE(item->windowTitle(), QString("Novo Item"));
        click(item, "CANCEL");
        *done = true;
    });
}

} // namespace

class TestOrderWindows : public QObject {
    Q_OBJECT
    TempStore store;

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so the preference written below stays
        // away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Written before any browse opens, so the list does not hide order 30 by its situation.
        cfg::writePref(cfg::kPedidosSituacao, 5); // "Todas"
        // Customer 1001 and seller 5 share seller code 12 with the company's zevcfg row. Product
        // 123 carries the bar code typed later, and product 124 has none. Order 30 holds three
        // item rows, two of them for product 123, which the duplicate test counts.
        const char *sql[] = {
            "INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora')",
            "INSERT INTO zevcfg(id_empresa, cod_vendedor, ativa_leit_cod_barras) VALUES (1, 12, 1)",
            "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome) VALUES (5, 1, 12, 'Ana')",
            "INSERT INTO clientes(id, razao, cod_vendedor, forma_pag, lib_cred, ativo) VALUES "
            "(1001, 'Cliente Um', 12, 1, 1, 1)",
            "INSERT INTO formapag(id_formapag, id_empresa, codigo, descr) VALUES (1, 1, 1, 'A vista')",
            "INSERT INTO produto(id_empresa, id, codigo, cod_barras, nome, ativo, unida, preco, prec2, prec3) VALUES "
            "(1, 123, '000123', '7891234567890', 'Parafuso', 1, 'UN', 10, 10, 10),"
            "(1, 124, 'ABC', '', 'Porca', 1, 'UN', 4, 4, 4)",
            "INSERT INTO vendas(id, numer, id_empresa, clien, situa, fconta) VALUES (30, 30, 1, 1001, 3, 1)",
            "INSERT INTO vendas_i(id_vendasi, id_venda, produ, qtd, obs) VALUES "
            "(1, 30, 123, '1', 'a'), (2, 30, 124, '2', 'b'), (3, 30, 123, '3', 'c')",
        };
        // A failure in initTestCase stops the whole run; every test relies on these rows.
        for (const char *q : sql)
            QCOMPARE(store.db->exec(q), NoError);
    }

    void aNewOrderTypedFromTheKeyboard()
    {
        Vendas buffer;
        Shown<OrderBrowse> w(*store, buffer, 1, PrintOrder{});
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        MessageAnswerer answers;
        bool first = false, second = false, saved = false;
        // Runs while the new-order form is open modally inside the INSERT click below; every step
        // here acts on that form.
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdatePEDIDO");
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString("Novo Pedido"));
            typeInto(form, "VDA:CLIEN", "1001");
            // Enter through the header arrives at "Produtos", on the bar code
            // (Tab past a button, which Enter would press).
            for (int presses = 0; presses < 40 && form->panel()->tabs()->currentIndex() == 0; ++presses)
                QTest::keyClick(form->focusWidget(),
                                qobject_cast<QPushButton *>(form->focusWidget()) ? Qt::Key_Tab : Qt::Key_Return);
            // Index 1 is the items page; reaching it within 40 presses shows that Enter through
            // the header ends there.
            QCOMPARE(form->panel()->tabs()->currentIndex(), 1);
            QCOMPARE(form->focusWidget(), form->findChild<QWidget *>("V:COD_BARRAS"));
            auto *items = form->findChild<ChildList *>("ITENS");
            typeItem("123", "2", &first);
            // Opens the item form; typeItem's scheduled steps run inside this click and set
            // `first` before it returns.
            items->insertButton()->click();
            QVERIFY(first);
            typeItem("ABC", "1", &second);
            items->insertButton()->click();
            QVERIFY(second);
            // This bar code belongs to product 123, already listed with quantity 2.
            typeInto(form, "V:COD_BARRAS", "7891234567890");
            // Still two rows, because the scanned product joins its existing line instead of
            // adding a third.
            QCOMPARE(items->list()->model()->rowCount(), 2);
            // A whole item is in sight at the form's size, its total too.
            QTableView *list = items->list();
            // A horizontal scroll bar, or a last column outside the viewport, would mean the
            // columns are wider than the form.
            QVERIFY(!list->horizontalScrollBar()->isVisible());
            const QRect total = list->visualRect(list->model()->index(0, list->model()->columnCount() - 1));
            QVERIFY(list->viewport()->rect().contains(total));
            auto *freight = form->findChild<QComboBox *>("VDA:FCONTA");
            // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so
            // the signal is emitted by hand for the form to react.
            freight->setCurrentIndex(0);
            emit freight->activated(0);
            click(form, "OK");
            saved = true;
        });
        // The form runs modally inside this click, so when it returns the lambda has finished or
        // stopped early; `saved` tells which.
        w.w.findChild<QPushButton *>("INSERT")->click();
        QVERIFY(saved);
        // No message box may appear at all; on failure the texts seen are printed.
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.seen.join('\n')));
        // Order 30 is the highest number stored, so the new order gets 31.
        QCOMPARE(countRows(*store, "SELECT count(*) FROM vendas WHERE clien = 1001 AND numer = 31"), 1);
        QCOMPARE(countRows(*store,
                           "SELECT count(*) FROM vendas_i WHERE id_venda = (SELECT id FROM vendas WHERE numer = 31)"),
                 2);
        // countRows yields the query's single value here: the scan raised product 123's quantity
        // from 2 to 3.
        QCOMPARE(countRows(*store, "SELECT CAST(qtd AS INTEGER) FROM vendas_i WHERE produ = 123 AND id_venda = 31"), 3);
        w.w.close();
    }

    void aTransmittedOrderOpensViewOnly()
    {
        Vendas buffer;
        Shown<OrderBrowse> w(*store, buffer, 1, PrintOrder{});
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));

        // Puts the highlight on order 30, whose situa is 3.
        QVERIFY(w.locate([](Vendas &o) { o.numer = 30; }));
        MessageAnswerer answers;
        bool readOnly = false, okEnabled = true;
        // onModal rather than whenShown, because a warning is shown while the form opens and the
        // checks must wait until the form itself is the modal window.
        onModal("UpdatePEDIDO", [&](QWidget *w) {
            auto *form = qobject_cast<FormView *>(w);
            QCOMPARE(form->windowTitle(), QString("Consulta Pedido"));
            readOnly = form->findChild<PicturedEdit *>("VDA:CLIEN")->isReadOnly();
            okEnabled = form->okButton()->isEnabled();
            click(form, "CANCEL");
        });
        // Ctrl+Return opens the highlighted order.
        QTest::keyClick(w.w.list(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(readOnly);
        QVERIFY(!okEnabled);
        // Exactly one message, the transmitted-order warning.
        QCOMPARE(answers.seen, QStringList({"Aviso: Pedido já transmitido! Somente consulta disponível!"}));
        // Nor deleted.
        QTest::keyClick(w.w.list(), Qt::Key_Delete);
        // Waits for the second message before checking its text and that the row is still stored.
        QTRY_COMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1], QString("Aviso: Pedido já transmitido! Impossivel excluir!"));
        QCOMPARE(countRows(*store, "SELECT count(*) FROM vendas WHERE numer = 30"), 1);
        w.w.close();
    }

    void duplicateAnOrderWithThreeItems()
    {
        Vendas buffer;
        Shown<OrderBrowse> w(*store, buffer, 1, PrintOrder{});
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        QVERIFY(w.locate([](Vendas &o) { o.numer = 30; }));
        // The copy takes the next number after this maximum: once the new-order test has stored
        // 31, the copy gets 32.
        const int before = countRows(*store, "SELECT max(numer) FROM vendas");
        MessageAnswerer answers;
        // The confirmation is answered "Sim", so the copy is made.
        answers.answers << "Sim";
        w.w.findChild<QPushButton *>("DUPLICAR")->click();
        QCOMPARE(answers.seen, QStringList({"CONFIRME?: Confirma duplicar pedido # 30?"}));
        const int copy = before + 1;
        // The copy is stored with situa 1, where order 30 has 3.
        QCOMPARE(countRows(*store, QString("SELECT situa FROM vendas WHERE numer = %1").arg(copy)), 1);
        // All three item rows are copied, and the two lines of product 123 stay apart.
        QCOMPARE(countRows(*store, QString("SELECT count(*) FROM vendas_i WHERE id_venda = "
                                           "(SELECT id FROM vendas WHERE numer = %1)")
                                       .arg(copy)),
                 3);
        Vendas seen;
        // Reads the row at the browse's highlighted position into `seen`, apart from the buffer
        // the browse uses.
        TableHandle h(*store, Vendas::def(), &seen);
        QCOMPARE(h.reget(w.highlightedPosition()), NoError);
        QCOMPARE(seen.numer, copy); // the list stands on the copy
        w.w.close();
    }

    void aCancelledNewOrderLeavesNoRow()
    {
        // Counts are taken first, so the checks hold whatever earlier tests stored.
        const int orders = countRows(*store, "SELECT count(*) FROM vendas");
        const int items = countRows(*store, "SELECT count(*) FROM vendas_i");
        Vendas buffer;
        Shown<OrderBrowse> w(*store, buffer, 1, PrintOrder{});
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        MessageAnswerer answers;
        answers.answers << "Sim";
        bool typed = false;
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdatePEDIDO");
            QVERIFY(form);
            typeInto(form, "VDA:CLIEN", "1001");
            form->panel()->tabs()->setCurrentIndex(1);
            // An item with quantity 5 is typed into the new order before it is abandoned.
            typeItem("123", "5", &typed);
            form->findChild<ChildList *>("ITENS")->insertButton()->click();
            // Escape asks for confirmation, answered "Sim"; the header and the item must then
            // leave no row.
            QTest::keyClick(form, Qt::Key_Escape);
        });
        // The Insert key opens the new-order form as the INSERT button does.
        QTest::keyClick(w.w.list(), Qt::Key_Insert);
        QVERIFY(typed);
        QCOMPARE(answers.seen, QStringList({"Cancelar Alteração: Tem certeza que deseja cancelar?"}));
        QCOMPARE(countRows(*store, "SELECT count(*) FROM vendas"), orders);
        QCOMPARE(countRows(*store, "SELECT count(*) FROM vendas_i"), items);
        w.w.close();
    }

    // A customer with overdue titles: the order form asks, "Sim" opens the
    // receivables on that customer, open titles only, over the form.
    void overdueTitlesOpenTheReceivables()
    {
        // Both titles fell due ten days ago: T-1 still owes its whole value and T-PAGO has a zero
        // balance, so only T-1 is open.
        QVERIFY(store.db
                    ->exec(QString("INSERT INTO clientes(id, razao, cod_vendedor, forma_pag, lib_cred, ativo) "
                                   "VALUES (1002, 'Cliente Devedor', 12, 1, 1, 1);"
                                   "INSERT INTO ctr(id_empresa, numer, deved, vecto, valor, saldo) VALUES "
                                   "(1, 'T-1', 1002, '%1', '300.00', '300.00'), "
                                   "(1, 'T-PAGO', 1002, '%1', '50.00', '0.00')")
                               .arg(QDate::currentDate().addDays(-10).toString(Qt::ISODate)))
                    .ok());
        Vendas buffer;
        // The extra argument supplies the queries the order form can open, for company 1.
        Shown<OrderBrowse> w(*store, buffer, 1, PrintOrder{},
                             reports::ui::orderFormQueries(*store.db, [] { return int32_t(1); }));
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        MessageAnswerer answers;
        answers.answers << "Sim"
                        << "Sim"; // see the titles; then cancel the order
        QString situation;
        QStringList titles;
        int32_t debtor = 0;
        bool done = false;
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdatePEDIDO");
            QVERIFY(form);
            // Registered before the customer is typed, so the poll is already running when the
            // receivables window opens from inside typeInto.
            onModal("ConsultaCTR", [&](QWidget *query) {
                auto *b = static_cast<BrowseWindow *>(query);
                // The window is a BrowseWindow over a ReceivablesQuery; the casts reach its debtor
                // and its rows.
                auto &q = static_cast<reports::ReceivablesQuery &>(b->model());
                debtor = q.debtor();
                situation = query->findChild<QComboBox *>("LSIT")->currentText();
                for (int r = 0; r < b->list()->model()->rowCount(); ++r)
                    titles << b->list()->model()->index(r, 0).data().toString().trimmed();
                // Escape closes the query, and control returns to the order form.
                QTest::keyClick(query, Qt::Key_Escape);
            });
            typeInto(form, "VDA:CLIEN", "1002");
            // Waits until the query callback has run; debtor stays 0 until then.
            QTRY_VERIFY(debtor != 0);
            // Cancelling asks for confirmation, which the second "Sim" answers.
            click(form, "CANCEL");
            done = true;
        });
        w.w.findChild<QPushButton *>("INSERT")->click();
        QVERIFY(done);
        QCOMPARE(answers.seen.first(),
                 QString("Consulta!!: Este cliente possui contas em aberto.\r\nDeseja consultar as "
                         "contas desse cliente?!"));
        QCOMPARE(debtor, 1002);
        // The combo's text, leading space included, shows the open-titles filter was chosen.
        QCOMPARE(situation, QString(" Em Aberto"));
        // T-PAGO, with nothing left to pay, is absent.
        QCOMPARE(titles, QStringList{"T-1"});
    }
};

QTEST_MAIN(TestOrderWindows)
#include "tst_order_windows.moc"
