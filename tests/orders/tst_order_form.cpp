// The order and item forms through their form models, with no widget: an
// order typed from its customer to its save, and the rules of its fields.
#include "common/installation.h"
#include "common/profile.h"
#include "common/stddate.h"
#include "orders/item_form.h"
#include "orders/order_form.h"
#include "orders/order_records.h"
#include "orders/release_code.h"
#include "scripted_presenter.h"
#include "store/table_rules.h"
#include "temp_store.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::orders;

namespace {

// The company the orders are made for. It matches the zevcfg row, the seller, the payment methods
// and the products seeded for company 1.
constexpr int32_t kCompany = 1;

// Returns the first column of the result as text when step returns 100, otherwise an empty string.
// The tests compare numbers in their stored text form, such as "3.000" or "11.0000".
QString text(Database &db, const QString &sql)
{
    Stmt s = db.prepare(sql);
    return s.step() == 100 ? s.text(0) : QString();
}

// Runs the forms the order form calls (items, address) from a script: each
// call takes the next step; without one the form is confirmed.
struct Runner {
    // Steps are used front first, one per form run, so they must be pushed in the order the forms
    // will open.
    std::deque<std::function<void(FormModel &)>> steps;
    // The lambda captures this, so the Runner must outlive every form given this runner. Fixture
    // holds it, and each test's form is destroyed before its fixture.
    FormRunner runner()
    {
        return [this](FormModel &m) {
            // A form that fails to open returns its response without using up a step.
            if (!m.open())
                return m.response();
            auto step = steps.empty() ? std::function<void(FormModel &)>() : steps.front();
            if (!steps.empty())
                steps.pop_front();
            step ? step(m) : void(m.ok());
            // Whatever the step did, a form that is still open is cancelled, so every run ends
            // with the form closed and a response set.
            if (!m.closed())
                m.cancel();
            return m.response();
        };
    }
    // An item typed: product code, quantity, OK, then the fresh item cancelled.
    void item(const QString &code, const QString &quantity)
    {
        // The strings are captured by value because the step runs later, after the caller's
        // arguments are gone.
        steps.push_back([code, quantity](FormModel &m) {
            m.type("PRODUTO", code);
            m.type("VDAI:QTD", quantity);
            m.ok();
            m.cancel();
        });
    }
};

// Each test builds its own Fixture, so each gets a fresh TempStore loaded with the same seed rows.
struct Fixture {
    TempStore s;
    ScriptedPresenter p;
    Runner run;
    Fixture()
    {
        // Seeds company 1's config (seller code 12, bar-code reading on), seller 12, customer 1001
        // of seller 12 with payment method 1, and 1002 of seller 99. It also adds payment methods
        // with surcharges 0 and 10, and products: one found by code and bar code, one by code, an
        // inactive one, a piece-and-length one (lot 12, 0.5 per metre) and one requiring accessory
        // subgroup 5. Finally it adds order 41 of company 2.
        const char *sql[] = {
            "INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora'), (2, 'Outra')",
            "INSERT INTO zevcfg(id_empresa, cod_vendedor, ativa_leit_cod_barras) VALUES (1, 12, 1)",
            "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome) VALUES (5, 1, 12, 'Ana')",
            "INSERT INTO municip(id, nome, estado) VALUES (1, 'Joinville', 'SC')",
            "INSERT INTO clientes(id, razao, cod_vendedor, id_municipio, forma_pag, conta, lib_cred, ativo) VALUES "
            "(1001, 'Cliente Um', 12, 1, 1, 'Contato do Cliente', 1, 1),"
            "(1002, 'De Outro Vendedor', 99, 1, 1, '', 1, 1)",
            "INSERT INTO formapag(id_formapag, id_empresa, codigo, descr, acresc) VALUES "
            "(1, 1, 1, 'A vista', 0), (2, 1, 2, '30 dias', 10)",
            "INSERT INTO produto(id_empresa, id, codigo, cod_barras, nome, ativo, unida, preco, prec2, prec3) VALUES "
            "(1, 123, '000123', '7891234567890', 'Parafuso', 1, 'UN', 10, 10, 10),"
            "(1, 124, 'ABC', '', 'Porca', 1, 'UN', 4, 4, 4),"
            "(1, 125, 'VELHO', '', 'Fora de linha', 0, 'UN', 5, 5, 5)",
            "INSERT INTO produto(id_empresa, id, codigo, nome, ativo, unida, preco, subcategoria, lote_mul_venda, "
            "peso_metro) VALUES (1, 300, 'PERFIL', 'Perfil', 1, 'KG', 20, 103, 12, 0.5)",
            "INSERT INTO produto(id_empresa, id, codigo, nome, ativo, unida, preco, cod_acess1) VALUES "
            "(1, 400, 'PORTA', 'Porta', 1, 'UN', 100, 5)",
            "INSERT INTO acessorio(id_empresa, id_acessorio, cod_subgrupo, descricao, preco, descr_subgrupo, ativo) "
            "VALUES (1, 50, 5, 'Alça cromada', 12, 'Alças', 1)",
            "INSERT INTO vendas(id, numer, id_empresa, clien, situa) VALUES (7, 41, 2, 1001, 1)",
        };
        for (const char *q : sql)
            QCOMPARE(s.db->exec(q), NoError);
    }
    Database &db() { return *s.db; }
    std::unique_ptr<OrderForm> newOrder()
    {
        // Builds a new order: Request::Insert, an empty Vendas, position 0, company 1, the
        // scripted presenter for message boxes and the runner for the item and address forms.
        return std::make_unique<OrderForm>(db(), Request::Insert, Vendas{}, 0, kCompany, &p, run.runner());
    }
};

} // namespace

class TestOrderForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void anOrderTypedAndSaved()
    {
        Fixture fx;
        auto f = fx.newOrder();
        Form<Vendas> &m = f->model();
        // Opening primes the new order: number, situation, date and seller are set before anything
        // is typed.
        QVERIFY(m.open());
        const Vendas &o = f->order();
        QCOMPARE(m.title(), QString("Novo Pedido"));
        QCOMPARE(o.numer, 42); // after the last order of every company
        QCOMPARE(o.situa, 1);
        QCOMPARE(o.data, stddate::today());
        QCOMPARE(o.cod_vendedor, 12);
        // Typing the customer brings its payment method and contact text from the clientes row.
        QVERIFY(m.type("VDA:CLIEN", "1001"));
        QCOMPARE(o.cod_formapag, 1); // the customer's payment method
        QCOMPARE(o.conta.value(), QString("Contato do Cliente"));
        fx.run.item("123", "2"); // by the six-digit code
        fx.run.item("ABC", "1"); // by code
        // Each insert runs the item form with the next queued step, here 2 of product 123 and then
        // 1 of "ABC".
        QCOMPARE(f->items().insert(), Response::Completed);
        QCOMPARE(f->items().insert(), Response::Completed);
        // The bar code belongs to product 123, which is already on the order. Its quantity goes
        // from 2 to 3 instead of a new line being added, which is why two item rows remain.
        QVERIFY(m.type("V:COD_BARRAS", "7891234567890")); // by bar code: one more unit
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas_i WHERE id_venda = " + QString::number(o.id)), 2);
        QCOMPARE(text(fx.db(), "SELECT qtd FROM vendas_i WHERE produ = 123"), QString("3.000"));
        // No earlier order gives the freight payer: "&OK" goes to it and says so.
        const qsizetype shown = fx.p.shown.size();
        QVERIFY(!m.ok());
        QCOMPARE(m.focusField(), m.indexOf("VDA:FCONTA"));
        QCOMPARE(m.status(), QString("Preencha o campo \"Frete\"."));
        QCOMPARE(fx.p.shown.size(), shown); // no box
        m.type("VDA:FCONTA", "1");
        QVERIFY2(m.ok(), qPrintable(fx.p.shown.isEmpty() ? QString() : fx.p.shown.last().text));
        QCOMPARE(m.response(), Response::Completed);
        // 3 × 10 for product 123 plus 1 × 4 for "ABC" gives 34.
        QCOMPARE(text(fx.db(), "SELECT total FROM vendas WHERE numer = 42"), QString("34.0"));
        // countRows returns the single value the query yields, here the order's customer.
        QCOMPARE(countRows(fx.db(), "SELECT clien FROM vendas WHERE numer = 42"), 1001);
    }

    // Enter on "1º Desconto %" (on "Observação:" when the discounts are
    // locked and that entry is off) goes to the "Produtos" tab: to the bar
    // code entry when the reader is on, else to the item list.
    void enterGoesToTheProducts_data()
    {
        // Columns: the bloqueios1 value, the bar-code reader flag, the field on which Enter is
        // pressed, and the field expected to take focus (empty when none is expected).
        QTest::addColumn<int>("restrictions");
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("discounts open, reader on") << 0 << 1 << "VDA:DESCP"
                                                   << "V:COD_BARRAS";
        QTest::newRow("discounts open, no reader") << 0 << 0 << "VDA:DESCP"
                                                   << "ITENS";
        QTest::newRow("discounts locked") << 2 << 1 << "VDA:OBS"
                                          << "V:COD_BARRAS";
        QTest::newRow("discounts open: the note goes on") << 0 << 1 << "VDA:OBS"
                                                          << "";
    }
    void enterGoesToTheProducts()
    {
        QFETCH(int, restrictions);
        QFETCH(int, reader);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Fixture fx;
        // The settings are written before the order form is built, so it reads them when it opens.
        QCOMPARE(
            fx.db().exec(
                QString("UPDATE zevcfg SET bloqueios1 = %1, ativa_leit_cod_barras = %2").arg(restrictions).arg(reader)),
            NoError);
        auto f = fx.newOrder();
        Form<Vendas> &m = f->model();
        QVERIFY(m.open());
        QVERIFY(m.type("VDA:CLIEN", "1001"));
        // enter returns the index of the field that takes focus. -1 is expected where the row
        // gives no target.
        const int focus = m.enter(m.indexOf(from));
        QCOMPARE(focus, to.isEmpty() ? -1 : m.indexOf(to));
    }

    void customerChecksAtEntry()
    {
        Fixture fx;
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        // Customer 1002 belongs to seller 99, not the configured 12. Typing it is refused with a
        // message, and focus stays on the customer field.
        QVERIFY(!f->model().type("VDA:CLIEN", "1002"));
        QCOMPARE(fx.p.shown.last().text, QString("Cliente vínculado a outro representante/vendedor!"));
        QCOMPARE(f->model().focusField(), f->model().indexOf("VDA:CLIEN"));
    }

    // The customer's payment method is taken first; its discount gives way
    // to the customer's own.
    void aNewOrderTakesTheCustomersDiscount_data()
    {
        QTest::addColumn<QString>("customerDiscount");
        QTest::addColumn<QString>("paymentDiscount");
        QTest::addColumn<double>("descp");
        QTest::newRow("the customer's over the payment method's") << "5"
                                                                  << "2" << 5.0;
        QTest::newRow("the customer has none") << "0"
                                               << "2" << 0.0;
        QTest::newRow("the payment method has none") << "5"
                                                     << "0" << 5.0;
    }
    void aNewOrderTakesTheCustomersDiscount()
    {
        QFETCH(QString, customerDiscount);
        QFETCH(QString, paymentDiscount);
        QFETCH(double, descp);
        Fixture fx;
        // Sets the customer's discount on 1001 and the discount of payment method 1, which that
        // customer brings to the order.
        QCOMPARE(fx.db().exec(QString("UPDATE clientes SET tx_desc_pedido = '%1' WHERE id = 1001;"
                                      "UPDATE formapag SET desco = '%2' WHERE codigo = 1")
                                  .arg(customerDiscount, paymentDiscount)),
                 NoError);
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        QVERIFY(f->model().type("VDA:CLIEN", "1001"));
        QCOMPARE(f->order().cod_formapag, 1);
        // Traces: 5 and 2 give 5; 0 and 2 give 0, so the customer's zero wins too; 5 and 0 give 5.
        QCOMPARE(f->order().descp, descp);
    }

    // "Consulta &Pedidos" is there only when a window can show the back
    // office's orders, and opens them on the order's customer.
    void backOfficeOrdersOfferedWhenAtHand_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::newRow("no query: no button") << false;
        QTest::newRow("the query wired: the button opens it") << true;
    }
    void backOfficeOrdersOfferedWhenAtHand()
    {
        QFETCH(bool, wired);
        Fixture fx;
        auto f = fx.newOrder();
        int32_t openedFor = 0;
        // Only the wired row sets backOfficeOrders. The button's visibility and the result of
        // pressing it both follow whether it is set.
        if (wired)
            f->context().queries.backOfficeOrders = [&](int32_t customer) { openedFor = customer; };
        Form<Vendas> &m = f->model();
        QVERIFY(m.open());
        m.type("VDA:CLIEN", "1001");
        const int button = m.indexOf("CONSULTA_PEDIDOS");
        QCOMPARE(m.visible(button), wired);
        QCOMPARE(m.press(button), wired);
        // The query receives the order's customer id, 1001.
        QCOMPARE(openedFor, wired ? 1001 : 0);
    }

    void paymentSurchargeReprices()
    {
        Fixture fx;
        auto f = fx.newOrder();
        Form<Vendas> &m = f->model();
        QVERIFY(m.open());
        m.type("VDA:CLIEN", "1001");
        fx.run.item("123", "1");
        // One unit of product 123 at a price of 10 is on the order before the payment method
        // changes.
        f->items().insert();
        // Clears the recorded boxes so that only the re-price notice is counted.
        fx.p.clear();
        QVERIFY(m.type("VDA:COD_FORMAPAG", "2")); // 10 % surcharge
        // A price of 10 plus the 10 % surcharge gives 11.
        QCOMPARE(text(fx.db(), "SELECT pruni FROM vendas_i WHERE produ = 123"), QString("11.0000"));
        QCOMPARE(fx.p.shown.size(), 1);
        QCOMPARE(fx.p.shown[0].text, QString("Preços foram alterados devido a alteração da forma de pagamento!"));
        fx.p.clear();
        QVERIFY(m.type("VDA:COD_FORMAPAG", "2")); // the same again: no second re-price
        QCOMPARE(text(fx.db(), "SELECT pruni FROM vendas_i WHERE produ = 123"), QString("11.0000"));
        QVERIFY(fx.p.shown.isEmpty());
    }

    void releaseCode()
    {
        Fixture fx;
        // The temporary program directory holds zev.cfg with the release secret under section
        // "Liberação", key "Chave1". setProgramDir makes the code read it from there.
        QTemporaryDir programDir;
        install::setProgramDir(programDir.path());
        ProfileFile(programDir.path() + "/zev.cfg").write("Liberação", "Chave1", QString("segredo"));
        auto f = fx.newOrder();
        Form<Vendas> &m = f->model();
        QVERIFY(m.open());
        m.type("VDA:CLIEN", "1001");
        fx.p.clear();
        // A code that was not derived from the secret is refused with a message.
        QVERIFY(!m.type("VDA:COD_LIBERACAO", "12345601"));
        QCOMPARE(fx.p.shown.last().text, QString("Código de liberação inválido!"));
        // The accepted code is computed from the secret, company 1, this order's number, customer
        // 1001 and 0.
        const int64_t code = *orders::releaseCode("segredo", 1, f->order().numer, 1001, 0);
        QVERIFY(m.type("VDA:COD_LIBERACAO", QString::number(code)));
    }

    void transmittedCannotBeChosenNorEdited()
    {
        Fixture fx;
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        // Situation 3 cannot be chosen on a new order: typing it leaves the order pending.
        f->model().type("LSIT", "3");
        QCOMPARE(f->order().situa, 1); // back to pending
        // A stored order already in situation 3 is then opened for change.
        QCOMPARE(fx.db().exec("INSERT INTO vendas(id, numer, id_empresa, clien, situa) VALUES (90, 90, 1, 1001, 3)"),
                 NoError);
        Table<Vendas> t(fx.db());
        t.rec.id = 90;
        QCOMPARE(t.get(Vendas::KEYID), NoError);
        OrderForm view(fx.db(), Request::Change, t.rec, t.position(), kCompany, &fx.p, fx.run.runner());
        fx.p.clear();
        QVERIFY(view.model().open());
        QCOMPARE(fx.p.shown[0].text, QString("Pedido já transmitido! Somente consulta disponível!"));
        // After the notice, the request is lowered to View, and inserting an item yields
        // Response::None.
        QCOMPARE(view.model().request(), Request::View);
        QCOMPARE(view.model().title(), QString("Consulta Pedido"));
        QVERIFY(view.items().insert() == Response::None);
    }

    // An order that a communication interrupted after the server took it
    // still carries the upload's mark: it opens view-only, so no change is
    // made that the next communication would lose, and its items too.
    void anOrderInTransmissionIsOnlyLookedAt_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("said");
        QTest::newRow("released, no mark") << false << "";
        QTest::newRow("released, with the upload's mark")
            << true
            << "Pedido em transmissão! A comunicação que o enviava foi interrompida; a próxima comunicação vai "
               "acertá-lo com o servidor. Somente consulta disponível até lá.";
    }
    void anOrderInTransmissionIsOnlyLookedAt()
    {
        QFETCH(bool, marked);
        QFETCH(QString, said);
        Fixture fx;
        QCOMPARE(fx.db().exec("INSERT INTO vendas(id, numer, id_empresa, clien, situa) VALUES (91, 91, 1, 1001, 2)"),
                 NoError);
        bool wasMarked = true;
        // Only the marked row sets the upload's mark on order 91, which is otherwise a released
        // order.
        if (marked)
            QCOMPARE(markOrderInFlight(fx.db(), 91, &wasMarked), NoError);
        Table<Vendas> t(fx.db());
        t.rec.id = 91;
        QCOMPARE(t.get(Vendas::KEYID), NoError);
        OrderForm form(fx.db(), Request::Change, t.rec, t.position(), kCompany, &fx.p, fx.run.runner());
        fx.p.clear();
        QVERIFY(form.model().open());
        QCOMPARE(fx.p.shown.isEmpty() ? QString() : fx.p.shown[0].text, said);
        // Only the marked order is turned to View; the unmarked one stays a change.
        QCOMPARE(form.model().request(), marked ? Request::View : Request::Change);
        // whyViewOnly gives the same text as the box, and an empty text when the order can be
        // changed.
        QCOMPARE(orders::whyViewOnly(fx.db(), t.rec), said);
    }

    void discountOverTheSellersLimitRefusedAtSave()
    {
        Fixture fx;
        // The seller's limit is 10 % and product 123's is 20 %. The item's 15 % is within the
        // product's limit, so the item saves, but it is over the seller's limit, which is checked
        // when the order is confirmed.
        QCOMPARE(fx.db().exec("UPDATE vendedor SET tx_descmax = 10; UPDATE produto SET desc_max = 20 WHERE id = 123"),
                 NoError);
        auto f = fx.newOrder();
        Form<Vendas> &m = f->model();
        QVERIFY(m.open());
        m.type("VDA:CLIEN", "1001");
        fx.run.steps.push_back([](FormModel &item) {
            item.type("PRODUTO", "123");
            item.type("VDAI:QTD", "1");
            item.type("VDAI:DESCP", "15");
            QVERIFY(item.ok());
        });
        f->items().insert();
        m.type("VDA:FCONTA", "1");
        fx.p.clear();
        // The refused OK leaves the order form open.
        QVERIFY(!m.ok());
        QVERIFY(!m.closed());
        QCOMPARE(fx.p.shown.last().text,
                 QString("Desconto de 15,00% acima do máximo permitido para o vendedor!|Desconto máximo: 10,00%"));
    }

    void anOrderWithoutItemsIsNotConfirmed()
    {
        Fixture fx;
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        f->model().type("VDA:CLIEN", "1001");
        f->model().type("VDA:FCONTA", "1");
        fx.p.clear();
        // With customer and freight filled but no items, OK shows an "Atenção" box and moves focus
        // to the item list.
        QVERIFY(!f->model().ok());
        QCOMPARE(fx.p.shown.last().caption, QString("Atenção"));
        QCOMPARE(f->model().focusField(), f->model().indexOf("ITENS"));
    }

    void cancellingANewOrderLeavesNothing()
    {
        Fixture fx;
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        f->model().type("VDA:CLIEN", "1001");
        fx.run.item("123", "2");
        f->items().insert();
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas_i"), 1);
        // The queued Yes answers the cancel question.
        fx.p.answers << Button::Yes; // "Tem certeza que deseja cancelar?"
        QVERIFY(f->model().cancel());
        QCOMPARE(fx.p.shown.last().text, QString("Tem certeza que deseja cancelar?"));
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas"), 1); // only the other company's order
        // The typed item is deleted together with the new order it belonged to.
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas_i"), 0);
    }

    // The header totals as stored follow the items as stored, so that a
    // released order never leaves with totals its items do not make: items
    // changed and the form left with Esc (after the question), or a header
    // left behind by a program that was killed, opened again.
    void storedTotalsFollowTheItems_data()
    {
        QTest::addColumn<QString>("storedTotal");
        QTest::addColumn<QString>("quantity"); // typed in the item, then "&Ok"; empty: the item form cancelled
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("total");
        QTest::newRow("an item changed, then Esc") << "20"
                                                   << "3" << true << "30.0";
        QTest::newRow("the item looked at, then Esc") << "20"
                                                      << "" << false << "20.0";
        QTest::newRow("totals left behind, opened again") << "999"
                                                          << "" << false << "20.0";
    }
    void storedTotalsFollowTheItems()
    {
        QFETCH(QString, storedTotal);
        QFETCH(QString, quantity);
        QFETCH(bool, asked);
        QFETCH(QString, total);
        Fixture fx;
        // Order 60 is released (situation 2), with both header totals set to storedTotal and one
        // item of 2 × 10 = 20.
        QCOMPARE(fx.db().exec(QString("INSERT INTO vendas(id, numer, id_empresa, clien, situa, cod_formapag, fconta, "
                                      "totpr, total) VALUES (60, 60, 1, 1001, 2, 1, 1, %1, %1);"
                                      "INSERT INTO vendas_i(id_vendasi, id_venda, produ, qtd, pruni, valor_produto, "
                                      "total, vl_liquido) VALUES (61, 60, 123, '2', '10', '10', '20', '20')")
                                  .arg(storedTotal)),
                 NoError);
        Table<Vendas> t(fx.db());
        t.rec.id = 60;
        QCOMPARE(t.get(Vendas::KEYID), NoError);
        OrderForm f(fx.db(), Request::Change, t.rec, t.position(), kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        // With an empty quantity the step does nothing and the runner cancels the item form.
        // Otherwise the new quantity is typed and confirmed.
        fx.run.steps.push_back([&](FormModel &item) {
            if (!quantity.isEmpty() && item.type("VDAI:QTD", quantity))
                QVERIFY(item.ok());
        });
        // Opens the order's only item for change.
        f.items().change(0);
        fx.p.clear();
        // One Yes is queued, but it is used only when the cancel asks.
        fx.p.answers << Button::Yes;
        QVERIFY(f.model().cancel()); // Esc
        QCOMPARE(fx.p.shown.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(fx.p.shown[0].text, QString("Tem certeza que deseja cancelar?"));
        // Traces: quantity 3 gives 3 × 10 = 30; an untouched item keeps 20; and a stored 999 is
        // replaced by the items' 20.
        QCOMPARE(text(fx.db(), "SELECT total FROM vendas WHERE id = 60"), total);
    }

    void itemRules_data()
    {
        // saved means OK succeeded and one item with a positive quantity is stored. message is the
        // expected start of the first box, and blockVolumes sets bloq_volumes before the order
        // opens.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("blockVolumes");
        QTest::newRow("quantity 0 refused")
            << "123"
            << "VDAI:QTD"
            << "0" << false << "Quantidade inválida! Informe uma quantidade maior que zero." << false;
        QTest::newRow("negative quantity") << "123"
                                           << "VDAI:QTD"
                                           << "-2" << false << "Valor negativo não permitido" << false;
        QTest::newRow("letters in the quantity") << "123"
                                                 << "VDAI:QTD"
                                                 << "dois" << false << "Valor numérico inválido" << false;
        // 13 pieces is not a multiple of the lot of 12, and the next multiple up is 24. The
        // warning names it, but the item still saves.
        QTest::newRow("lot of 12, 13 pieces: a warning") << "PERFIL"
                                                         << "VDAI:QTD_PECAS"
                                                         << "13" << true
                                                         << "Quantidade diverge da volume na embalagem do "
                                                            "produto!|Quantidade válida: 24 PÇS"
                                                         << false;
        // The same entry with bloq_volumes set to 'S' is refused.
        QTest::newRow("lot of 12, 13 pieces, volumes locked")
            << "PERFIL"
            << "VDAI:QTD_PECAS"
            << "13" << false << "Quantidade diverge da volume na embalagem do produto!|Quantidade válida: 24 PÇS"
            << true;
        // PORTA requires accessory subgroup 5, "Alças", and no accessory was added.
        QTest::newRow("mandatory accessory") << "PORTA"
                                             << "VDAI:QTD"
                                             << "1" << false << "Produto sem acessório (5-Alças) obrigatório!" << false;
        QTest::newRow("inactive product, &Ok after the warning")
            << "VELHO"
            << "VDAI:QTD"
            << "1" << false << "Atenção produto selecionado não está ativo!" << false;
        QTest::newRow("a plain item") << "123"
                                      << "VDAI:QTD"
                                      << "4" << true << "" << false;
    }
    void itemRules()
    {
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        QFETCH(bool, blockVolumes);
        Fixture fx;
        if (blockVolumes)
            QCOMPARE(fx.db().exec("UPDATE zevcfg SET bloq_volumes = 'S'"), NoError);
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        f->model().type("VDA:CLIEN", "1001");
        fx.p.clear();
        bool ok = false;
        fx.run.steps.push_back([&](FormModel &m) {
            m.type("PRODUTO", code);
            // A piece-count product also needs a length, so 1000 is typed before the pieces.
            if (field == "VDAI:QTD_PECAS")
                m.type("VDAI:COMPRIMENTO", "1000");
            m.type(field, typed);
            // Both a true OK and exactly one stored item with quantity above zero are required, so
            // a refused entry counts as not saved.
            ok = m.ok() && countRows(fx.db(), "SELECT count(*) FROM vendas_i WHERE CAST(qtd AS REAL) > 0") == 1;
            m.cancel();
        });
        f->items().insert();
        QCOMPARE(ok, saved);
        // An empty message means no box at all. Otherwise the first box must start with the
        // expected text, and on failure that text, or "nada", is printed.
        if (message.isEmpty())
            QVERIFY(fx.p.shown.isEmpty());
        else
            QVERIFY2(!fx.p.shown.isEmpty() && fx.p.shown.first().text.startsWith(message),
                     qPrintable(fx.p.shown.isEmpty() ? QString("nada") : fx.p.shown.first().text));
    }

    // The prices this customer paid in the back office's orders, for the
    // product in "Produto:": of a new item, and after an item's product changed.
    void priceHistoryOfTheProductTyped_data()
    {
        QTest::addColumn<bool>("change"); // the order's item of "000123" opened, else a new item
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("a new item") << false << "123" << QStringList{"501", "500"};
        QTest::newRow("a new item of another product") << false << "ABC" << QStringList{"502"};
        QTest::newRow("an item's product changed") << true << "ABC" << QStringList{"502"};
    }
    void priceHistoryOfTheProductTyped()
    {
        QFETCH(bool, change);
        QFETCH(QString, code);
        QFETCH(QStringList, orders);
        Fixture fx;
        // Three back-office orders of customer 1001: 500 and 501 sell product 123, and 502 sells
        // product 124 ("ABC").
        QCOMPARE(fx.db().exec("INSERT INTO pedcon(id_pedcon, id_empresa, numero, data_pedido, situacao, id_cliente) "
                              "VALUES (1, 1, 500, '2026-01-10', 1, 1001), (2, 1, 501, '2026-02-10', 1, 1001),"
                              "(3, 1, 502, '2026-03-10', 1, 1001);"
                              "INSERT INTO pedicon(id_pedcon, ordem, id_produto, qtdade, preco_unit) VALUES "
                              "(1, 1, 123, '2', '9.5'), (2, 1, 123, '1', '9.8'), (3, 1, 124, '5', '3.9')"),
                 NoError);
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        f->model().type("VDA:CLIEN", "1001");
        // For the change row, an item of 123 is saved first so there is an item to reopen.
        if (change) {
            fx.run.item("123", "1");
            QCOMPARE(f->items().insert(), Response::Completed);
        }
        QStringList shown;
        fx.run.steps.push_back([&](FormModel &m) {
            m.type("PRODUTO", code);
            // Reads the HISTORICO rows shown once the product is typed. The first column, the
            // order number, is normalised through toInt.
            for (const QStringList &row : m.field(m.indexOf("HISTORICO")).rowsFrom())
                shown << QString::number(row[0].toInt());
            m.cancel();
        });
        if (change)
            f->items().change(0);
        else
            f->items().insert();
        // For 123, the February order 501 comes before the January order 500. For "ABC" only 502
        // appears, including after an item's product is changed from 123.
        QCOMPARE(shown, orders);
    }

    void piecesAndLengthMakeTheQuantity()
    {
        Fixture fx;
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        f->model().type("VDA:CLIEN", "1001");
        fx.run.steps.push_back([&](FormModel &m) {
            m.type("PRODUTO", "PERFIL");
            // For this product the quantity is read-only, because it is computed from pieces and
            // length.
            QVERIFY(m.readOnly(m.indexOf("VDAI:QTD")));
            m.type("VDAI:QTD_PECAS", "24");
            m.type("VDAI:COMPRIMENTO", "6000");
            QVERIFY(m.ok());
        });
        f->items().insert();
        // 24 pieces × 6000 mm × 0.5 kg/m / 1000
        QCOMPARE(text(fx.db(), "SELECT qtd FROM vendas_i WHERE produ = 300"), QString("72.000"));
    }

    void accessoryAddedThenSaved()
    {
        Fixture fx;
        auto f = fx.newOrder();
        QVERIFY(f->model().open());
        f->model().type("VDA:CLIEN", "1001");
        fx.run.steps.push_back([&](FormModel &m) {
            m.type("PRODUTO", "PORTA");
            m.type("VDAI:QTD", "1");
            // Once a quantity of PORTA is typed, the accessories page is shown. refresh fills its
            // lists, and choosing the first entry of L1 and L2 before ADICIONAR adds accessory 50,
            // priced 12.
            QVERIFY(m.pageVisible(ItemForm::AccessoriesPage));
            m.refresh();
            m.choose(m.indexOf("L1"), 0);
            m.choose(m.indexOf("L2"), 0);
            QVERIFY(m.press(m.indexOf("ADICIONAR")));
            QVERIFY(m.ok());
        });
        f->items().insert();
        // 100 for the door plus 12 for the accessory gives 112.
        QCOMPARE(text(fx.db(), "SELECT pruni FROM vendas_i WHERE produ = 400"), QString("112.0000"));
        // The item's note names the added accessory.
        QCOMPARE(text(fx.db(), "SELECT obs FROM vendas_i WHERE produ = 400"), QString("Alça cromada #"));
    }

    void duplicateAnOrderWithThreeItems()
    {
        Fixture fx;
        // The source is order 20, number 50, transmitted, with a release code and items 5, 6 and
        // 9.
        QCOMPARE(fx.db().exec("INSERT INTO vendas(id, numer, id_empresa, clien, situa, data, total, cod_liberacao) "
                              "VALUES (20, 50, 1, 1001, 3, 1000, 99.5, 12345601);"
                              "INSERT INTO vendas_i(id_vendasi, id_venda, produ, qtd, obs) VALUES "
                              "(5, 20, 123, '1', ''), (6, 20, 124, '2', ''), (9, 20, 400, '3', '')"),
                 NoError);
        // 46000 is passed as the copy's date.
        const auto copy = duplicateOrder(fx.db(), &fx.p, 20, 46000);
        QVERIFY(copy);
        // The copy takes the next id and number, 21 and 51, and becomes pending again.
        QCOMPARE(copy->id, 21);
        QCOMPARE(copy->numer, 51);
        QCOMPARE(copy->situa, 1);
        QCOMPARE(copy->data, 46000);
        QCOMPARE(copy->total, 99.5);
        QCOMPARE(copy->cod_liberacao, 0); // a code fits the order it was issued for
        QCOMPARE(countRows(fx.db(), "SELECT cod_liberacao FROM vendas WHERE id = 21"), 0);
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas_i WHERE id_venda = 21"), 3);
        // The copied items take ids above the highest existing one, 9, so the three items get 10
        // to 12.
        QCOMPARE(countRows(fx.db(), "SELECT min(id_vendasi) FROM vendas_i WHERE id_venda = 21"), 10);
        QCOMPARE(countRows(fx.db(), "SELECT max(id_vendasi) FROM vendas_i WHERE id_venda = 21"), 12);
        QCOMPARE(countRows(fx.db(), "SELECT situa FROM vendas WHERE id = 20"), 3); // the source is unchanged
    }

    void abandonedOrdersAreRemoved()
    {
        Fixture fx;
        {
            // The new order gets an item while its customer is still unset, so its row has clien
            // 0.
            auto f = fx.newOrder();
            QVERIFY(f->model().open());
            fx.run.item("123", "1");
            f->items().insert();
            // The program dies here: the form never closes.
            QCOMPARE(removeAbandonedOrders(fx.db()), 0); // not while an order form is open
            f->model().setOptions(FormOptions{});        // nothing deleted on the way out either
            f->model().done(Response::Completed);
        }
        // The abandoned order is the one left with no customer.
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas WHERE clien = 0"), 1);
        // Once no order form is open, the removal deletes that order and its item and returns 1.
        QCOMPARE(removeAbandonedOrders(fx.db()), 1);
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas WHERE clien = 0"), 0);
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas_i"), 0);
        // Only company 2's seeded order remains.
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM vendas"), 1); // saved orders stay
    }
};

QTEST_GUILESS_MAIN(TestOrderForm)
#include "tst_order_form.moc"
