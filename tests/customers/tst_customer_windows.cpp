// The customer windows typed into the way a person does, offscreen.
#include "common/config_files.h"
#include "customers/customer_browse.h"
#include "customers/customer_form.h"
#include "gui_helpers.h"
#include "scripted_lookups.h"
#include "temp_store.h"
#include "ui/browse.h"
#include "ui/browse_window.h"
#include "ui/child_list.h"
#include "ui/form_panel.h"
#include "ui/form_view.h"
#include "ui/lookups_provider.h"
#include "ui/pictured_edit.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::customers;

namespace {

// Looks up a push button by object name and clicks it. The test fails with that name as its
// message when the button is missing or disabled, so a script never presses a control that a
// person could not press.
void click(QWidget *window, const char *button)
{
    auto *b = window->findChild<QPushButton *>(button);
    QVERIFY2(b, button);
    QVERIFY2(b->isEnabled(), button);
    b->click();
}

// A browse and its window, made once the browse is declared.
template <class B>
struct Shown : B {
    // Forwards every argument to the browse. A base class is built before its members, so the
    // window w is given a browse that is already fully constructed.
    template <class... A>
    explicit Shown(A &&...args) : B(std::forward<A>(args)...), w(*this)
    {
    }
    BrowseWindow w;
};

// A municipality browse for the lookups of these windows.
struct MunicipalityBrowse : Browse<Municip> {
    // The window name "BrowseMunicTeste" is the one situationFilterAndMunicipalityTab searches for
    // among modal windows. There is a single tab keyed on KEYNOME with a name locator, so typing
    // letters such as "Curi" on the list moves to the first matching name.
    MunicipalityBrowse(Database &db, Municip &buffer) : Browse<Municip>(db, buffer, "Municípios", "BrowseMunicTeste")
    {
        setColumns({column("Id", "n06", &Municip::id), column("Nome", "s30", &Municip::nome)});
        BrowseTab t;
        t.title = "Nome";
        t.order.key = Municip::KEYNOME;
        t.locator = BrowseTab::Locator::Name;
        t.setName = nameLocator(&Municip::nome);
        addTab(t);
    }
};

} // namespace

// All slots share the one store member, and Qt runs the slots in declaration order. Later slots
// therefore see rows saved by earlier ones, and the new ids follow from 900003 being the highest
// seeded customer id.
class TestCustomerWindows : public QObject {
    Q_OBJECT
    TempStore store;

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths locations to test-only directories, so writePref does not
        // touch the user's real preferences.
        QStandardPaths::setTestModeEnabled(true);
        cfg::writePref(cfg::kClientesPessoa, 1);
        // Seeds two municipalities, the config row of company 1, an active customer in São Paulo
        // (30) and an inactive one in Curitiba (41). It also adds customer 900003 with an order in
        // vendas, which is the order that deletingACustomerWithAnOrderIsRefused runs into.
        QCOMPARE(store.db->exec("INSERT INTO municip(id, nome, estado) VALUES (30, 'São Paulo', 'SP'), "
                                "(41, 'Curitiba', 'PR');"
                                "INSERT INTO zevcfg(id_empresa, cod_vendedor) VALUES (1, 12);"
                                "INSERT INTO clientes(id, razao, nome, cgcpf, ativo, id_municipio) VALUES "
                                "(1500, 'Central Atacadista', 'Central', '11.444.777/0001-61', 1, 30),"
                                "(1501, 'Inativa Comércio', 'Inativa', '', 0, 41);"
                                "INSERT INTO clientes(id, razao, pesso, indicador_ie, i_com, ativo) VALUES "
                                "(900003, 'Local Com Pedido', 2, 9, 'ref', 1);"
                                "INSERT INTO vendas(id, numer, clien) VALUES (1, 1, 900003)"),
                 NoError);
        // The windows' municipality lookups open the list above.
        setLookupsProvider([](Database &db, QWidget *) {
            // Each window gets its own scripted lookups, and only the municipality lookup is
            // filled in. It opens a real MunicipalityBrowse on the window's database and returns
            // true only when a row is selected there.
            auto l = std::make_unique<ScriptedLookups>();
            l->municipalities = [&db](Municip &m) {
                Shown<MunicipalityBrowse> b(db, m);
                return b.w.select() == Response::Completed;
            };
            return l;
        });
    }

    void registerACompanyAndFindItInTheList()
    {
        Clientes buffer;
        // Company 1 matches the seeded zevcfg row.
        Shown<CustomerBrowse> w(*store, buffer, 1);
        // The tester checks that the browse model's signals and indexes stay consistent while rows
        // are inserted and the list is repositioned.
        QAbstractItemModelTester tester(w.rows());
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        MessageAnswerer answers;
        bool partnerSaved = false;
        // The script is registered before the INSERT click because that click opens the form
        // modally and does not return until the form closes. The script runs while the form is
        // shown.
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdateCLIENTES");
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString("Novo"));
            QVERIFY(typeAndLeave(form, "CLI:CGCPF", "11222333000181"));
            QVERIFY(typeAndLeave(form, "CLI:RAZAO", "Pecas Paulistas Ltda"));
            // "30" is the seeded São Paulo id, so it is accepted without opening the municipality
            // lookup.
            QVERIFY(typeAndLeave(form, "CLI:ID_MUNICIPIO", "30"));
            auto *indicator = form->findChild<QComboBox *>("CLI:INDICADOR_IE");
            // In Qt, setCurrentIndex alone does not emit activated, which fires only on user
            // interaction. The signal is emitted by hand so the form reacts as it would to a
            // person's choice.
            indicator->setCurrentIndex(0);
            emit indicator->activated(0);
            QVERIFY(typeAndLeave(form, "CLI:INSCR", "110.042.490.114"));
            auto *tabs = form->panel()->tabs();
            // Switches to the page that holds the I_COM note, so that field can take focus and
            // keys.
            tabs->setCurrentIndex(5);
            auto *info = form->findChild<QPlainTextEdit *>("CLI:I_COM");
            info->setFocus();
            QTest::keyClicks(info, "Fornecedor: Casa X");
            QTest::keyClick(info, Qt::Key_Return); // a new line, not the next field
            QTest::keyClicks(info, "(11) 5555-1234");
            QCOMPARE(info->toPlainText(), QString("Fornecedor: Casa X\n(11) 5555-1234"));
            // Switches to the page with the SOCIOS list before pressing its insert button.
            tabs->setCurrentIndex(4);
            // This nested script is registered before the list's insert button, whose click blocks
            // until the partner form closes.
            whenShown([&] {
                auto *partner = modalWindow<FormView>("UpdSOCIOS");
                QVERIFY(partner);
                QCOMPARE(partner->windowTitle(), QString("Novo Sócio"));
                QVERIFY(typeAndLeave(partner, "SOC:NOME", "Maria Socia"));
                QVERIFY(typeAndLeave(partner, "SOC:CPF_CNPJ", "52998224725"));
                click(partner, "OK");
                partnerSaved = true;
            });
            form->findChild<ChildList *>("SOCIOS")->insertButton()->click();
            // partnerSaved proves the nested script ran through to its OK inside that click.
            QVERIFY(partnerSaved);
            click(form, "OK"); // saved; the next new customer is primed
            QTRY_COMPARE(form->windowTitle(), QString("Novo"));
            click(form, "CANCEL");
        });
        // Returns only after the script's CANCEL has closed the form.
        w.w.findChild<QPushButton *>("INSERT")->click();
        // The answerer records every message box shown. An empty list means the save raised no box
        // at all.
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.seen.join('\n')));
        // 900004 is the id after the highest seeded one, 900003.
        QCOMPARE(countRows(*store, "SELECT count(*) FROM clientes WHERE id = 900004 AND inscr = '110.042.490.114'"), 1);
        QCOMPARE(countRows(*store, "SELECT count(*) FROM socios WHERE id_cliente = 900004"), 1);
        QCOMPARE(countRows(*store, "SELECT count(*) FROM clientes WHERE id = 900005"), 0); // the primed one went
        // The list stands on the new customer.
        Clientes seen;
        // Reads the row under the highlight into a separate buffer, so the browse's own buffer is
        // left untouched.
        TableHandle h(*store, Clientes::def(), &seen);
        QCOMPARE(h.reget(w.highlightedPosition()), NoError);
        QCOMPARE(seen.razao.value(), QString("Pecas Paulistas Ltda"));
        // And the name locator finds it.
        w.setCurrentTab(CustomerBrowse::ByName);
        w.w.list()->setFocus();
        // Keys typed on the list feed the name locator of the ByName tab, and "Pec" is enough to
        // reach the new customer.
        QTest::keyClicks(w.w.list(), "Pec");
        QCOMPARE(h.reget(w.highlightedPosition()), NoError);
        QCOMPARE(seen.id, 900004);
        w.w.close();
    }

    void centralCustomersOnlyViewed()
    {
        Clientes buffer;
        Shown<CustomerBrowse> w(*store, buffer, 1);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        // locate fills the key of a buffer and moves the highlight. The reget that follows
        // confirms where the highlight landed.
        QVERIFY(w.locate([](Clientes &c) { c.id = 1500; }));
        Clientes seen;
        TableHandle h(*store, Clientes::def(), &seen);
        QCOMPARE(h.reget(w.highlightedPosition()), NoError);
        QCOMPARE(seen.id, 1500);
        MessageAnswerer answers;
        // For customer 1500, CHANGE does not open the form; it only shows the permission warning
        // recorded below.
        w.w.findChild<QPushButton *>("CHANGE")->click();
        QTRY_COMPARE(answers.seen, QStringList({"Aviso: Sem permissão para editar cliente!"}));
        bool readOnly = false, okEnabled = true;
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdateCLIENTES");
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString("Consultar"));
            readOnly = form->findChild<PicturedEdit *>("CLI:RAZAO")->isReadOnly();
            okEnabled = form->okButton()->isEnabled();
            QVERIFY(!form->findChild<QPushButton *>("BUTTON_ENTREGA")->isEnabled());
            click(form, "CANCEL");
        });
        // The flags are captured inside the script and checked after the form closes, because a
        // QVERIFY inside the callback returns only from the callback.
        QTest::keyClick(w.w.list(), Qt::Key_Return); // "&Consulta" is the default button
        QVERIFY(readOnly);
        QVERIFY(!okEnabled);
        w.w.close();
    }

    void deletingACustomerWithAnOrderIsRefused()
    {
        Clientes buffer;
        Shown<CustomerBrowse> w(*store, buffer, 1);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        QVERIFY(w.locate([](Clientes &c) { c.id = 900003; }));
        MessageAnswerer answers;
        // The answers are used in order: "Ok" confirms the delete, the empty answer dismisses the
        // integrity error, and "Não" answers the third box.
        answers.answers << "Ok"
                        << ""
                        << "Não";
        // The Delete key on the list starts the deletion. QTRY waits until all three boxes have
        // been seen.
        QTest::keyClick(w.w.list(), Qt::Key_Delete);
        QTRY_COMPARE(answers.seen.size(), 3);
        QVERIFY(answers.seen[1].startsWith("Erro de integridade referencial: Este registro tem uma ou mais "
                                           "referencias no arquivo vendas."));
        // The customer row survives the refused delete.
        QCOMPARE(countRows(*store, "SELECT count(*) FROM clientes WHERE id = 900003"), 1);
        w.w.close();
    }

    void situationFilterAndMunicipalityTab()
    {
        Clientes buffer;
        Shown<CustomerBrowse> w(*store, buffer, 1);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        // The list opens filtered to active customers only.
        QCOMPARE(w.rows()->rowCount(), countRows(*store, "SELECT count(*) FROM clientes WHERE ativo = 1"));
        auto *situation = w.w.findChild<QComboBox *>("LATIVO");
        // Index 2 is the all-customers choice. activated is emitted by hand because
        // setCurrentIndex does not emit it.
        situation->setCurrentIndex(2);
        emit situation->activated(2);
        QCOMPARE(w.rows()->rowCount(), countRows(*store, "SELECT count(*) FROM clientes")); // " Todos"
        w.setCurrentTab(CustomerBrowse::ByMunicipality);
        // The municipality tab lists nothing until a municipality is given in QMUNIC.
        QCOMPARE(w.rows()->rowCount(), 0); // nothing built yet
        MessageAnswerer answers;
        whenShown([&] {
            // Runs when the municipality browse opens modally. Typing "Curi" on its table moves
            // the name locator to Curitiba before SELECT is pressed.
            auto *lookup = modalWindow<QDialog>("BrowseMunicTeste");
            QVERIFY(lookup);
            QTest::keyClicks(lookup->findChild<QTableView *>(), "Curi");
            click(lookup, "SELECT");
        });
        QVERIFY(typeAndLeave(&w.w, "QMUNIC", "99")); // unknown: the municipality list opens in select mode
        // Only Inativa Comércio lives in Curitiba (41). Because the situation filter was switched
        // to all customers, this inactive customer still appears as the one row.
        QTRY_COMPARE(w.rows()->rowCount(), 1);
        QCOMPARE(w.rows()->data(w.rows()->index(0, 1), Qt::DisplayRole).toString(), QString("Inativa Comércio"));
        QCOMPARE(w.w.findChild<PicturedEdit *>("QMUNIC")->text(), QString("000000"));
        QVERIFY(answers.seen.isEmpty());
        w.w.close();
    }

    void partnerAddedAndRemovedInTheList()
    {
        // The customer is inserted directly, so the form opens with an empty partner list.
        QCOMPARE(store.db->exec("INSERT INTO clientes(id, razao, pesso, indicador_ie, i_com, cgcpf) VALUES "
                                "(900010, 'Empresa Sócios', 1, 9, 'ref', '22.333.444/0001-00')"),
                 NoError);
        Table<Clientes> t(*store);
        t.rec.id = 900010;
        QCOMPARE(t.get(Clientes::KEYID), NoError);
        // Opens the stored customer with Request::Change. Nested forms, such as the partner form,
        // are run by runForm with no parent.
        CustomerForm form(t, Request::Change, 1, nullptr, [](FormModel &m) { return runForm(m, nullptr); });
        FormView view(form.model());
        MessageAnswerer answers;
        // The single queued "Ok" confirms the partner deletion.
        answers.answers << "Ok";
        int afterInsert = -1, afterDelete = -1;
        whenShown([&] {
            auto *list = view.findChild<ChildList *>("SOCIOS");
            // Watches the partner list's model through the insert and the delete.
            QAbstractItemModelTester tester(list->list()->model());
            view.panel()->tabs()->setCurrentIndex(4);
            whenShown([&] {
                auto *partner = modalWindow<FormView>("UpdSOCIOS");
                QVERIFY(partner);
                QVERIFY(typeAndLeave(partner, "SOC:NOME", "Joao Socio"));
                click(partner, "OK");
            });
            list->list()->setFocus();
            // Insert on the list opens the partner form, and its script saves "Joao Socio",
            // leaving one row.
            QTest::keyClick(list->list(), Qt::Key_Insert);
            afterInsert = list->list()->model()->rowCount();
            list->list()->selectRow(0);
            // Delete asks for confirmation, which the queued "Ok" answers, leaving zero rows.
            QTest::keyClick(list->list(), Qt::Key_Delete);
            afterDelete = list->list()->model()->rowCount();
            click(&view, "CANCEL");
        });
        // run blocks until the script's CANCEL. The row counts were captured during the run.
        QCOMPARE(view.run(), Response::Cancelled);
        QCOMPARE(afterInsert, 1);
        QCOMPARE(afterDelete, 0);
        QCOMPARE(answers.seen, QStringList({"Confirma Excluir: Você deseja excluir o registro marcado.  "
                                            "Pressione Ok para confirmar."}));
        // After the customer form is cancelled, socios holds no partner for 900010.
        QCOMPARE(countRows(*store, "SELECT count(*) FROM socios WHERE id_cliente = 900010"), 0);
    }

    void everyControlIsNamed()
    {
        Table<Clientes> t(*store);
        // A cleared buffer gives a blank customer. Request::View and an empty runner are enough
        // because no nested form is opened.
        t.clear();
        CustomerForm form(t, Request::View, 1, nullptr, {});
        FormView view(form.model());
        // Every field except those of kind Note must have a control with a non-empty accessible
        // name. The failure message names the field.
        for (int f = 0; f < form.model().fieldCount(); ++f)
            if (form.model().field(f).kind != FieldKind::Note)
                QVERIFY2(!view.panel()->control(f)->accessibleName().isEmpty(), qPrintable(form.model().field(f).name));
        QCOMPARE(view.okButton()->accessibleName(), QString("OK"));
    }
};

QTEST_MAIN(TestCustomerWindows)
#include "tst_customer_windows.moc"
