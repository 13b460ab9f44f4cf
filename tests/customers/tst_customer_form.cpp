// The customer form's rules through its form model, with no widget: what is
// typed, what is stored, which message shows.
#include "common/config_files.h"
#include "common/stddate.h"
#include "customers/customer_form.h"
#include "customers/customer_rules.h"
#include "scripted_presenter.h"
#include "temp_store.h"

#include <QStandardPaths>
#include <QTest>

#include <deque>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::customers;

namespace {

// Matches the id_empresa of the zevcfg row the Fixture inserts, whose cod_vendedor 12 appears in
// new customers.
constexpr int32_t kCompany = 1;

// Runs the forms the customer form calls (partners, addresses) from a
// script: each call takes the next step; without one the form is confirmed.
struct ScriptedRunner {
    std::deque<std::function<void(FormModel &)>> steps;
    // Counts every call, including ones where the form does not open.
    int calls = 0;
    FormRunner runner()
    {
        return [this](FormModel &m) {
            ++calls;
            // A form that fails to open returns at once without taking a step.
            if (!m.open())
                return m.response();
            // An empty function stands for the default step: confirming with ok.
            auto step = steps.empty() ? std::function<void(FormModel &)>() : steps.front();
            if (!steps.empty())
                steps.pop_front();
            if (step)
                step(m);
            else
                m.ok();
            // A step may leave the form open, for example when ok is refused; cancelling makes
            // sure the runner always returns a closed form.
            if (!m.closed())
                m.cancel();
            return m.response();
        };
    }
};

struct Fixture {
    TempStore s;
    ScriptedPresenter p;
    ScriptedRunner run;
    Fixture()
    {
        // Municipality 30 (São Paulo, SP) and 41 (Curitiba, PR) back the municipality and
        // delivery-address tests.
        QCOMPARE(s.db->exec("INSERT INTO municip(id, nome, estado) VALUES (30, 'São Paulo', 'SP'), "
                            "(41, 'Curitiba', 'PR')"),
                 NoError);
        QCOMPARE(s.db->exec("INSERT INTO zevcfg(id_empresa, cod_vendedor) VALUES (1, 12)"), NoError);
    }
    Database &db() { return *s.db; }
};

// A new company customer with what the OK pass needs, typed like a person.
void fillCompany(CustomerForm &f)
{
    // The kind is typed first so the document is read as a CNPJ. Municipality 30 makes the
    // registration checked under SP rules. No partner is added, which okPassChecks relies on.
    Form<Clientes> &m = f.model();
    m.type("CLI:PESSO", "1");
    m.type("CLI:CGCPF", "11222333000181");
    m.type("CLI:RAZAO", "Comércio de Peças Ltda");
    m.type("CLI:ID_MUNICIPIO", "30");
    m.type("CLI:INDICADOR_IE", "1");
    m.type("CLI:INSCR", "110.042.490.114");
    m.type("CLI:I_COM", "Fornecedor: Casa X (11) 5555-1234");
}

} // namespace

class TestCustomerForm : public QObject {
    Q_OBJECT
private slots:
    // Preferences written by the form go to Qt's test locations, not the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Some tests change the kind preference, and a new customer takes its kind from it, so each
    // test starts from kind 1.
    void init() { cfg::writePref(cfg::kClientesPessoa, 1); }

    void documents_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("CNPJ punctuated") << "1"
                                         << "11222333000181"
                                         << "11.222.333/0001-81" << true << "";
        // A wrong CNPJ is refused silently, yet still stored with its punctuation.
        QTest::newRow("CNPJ wrong digits: no message") << "1"
                                                       << "11222333000182"
                                                       << "11.222.333/0001-82" << false << "";
        QTest::newRow("alphanumeric CNPJ") << "1"
                                           << "12ABC34501DE35"
                                           << "12.ABC.345/01DE-35" << true << "";
        // The same alphanumeric CNPJ in lower case is refused.
        QTest::newRow("alphanumeric CNPJ in lower case") << "1"
                                                         << "12abc34501de35"
                                                         << "12.abc.345/01de-35" << false << "";
        // A CNPJ too short to punctuate is stored exactly as typed.
        QTest::newRow("CNPJ too short, kept") << "1"
                                              << "1122233"
                                              << "1122233" << false << "";
        QTest::newRow("CPF punctuated") << "2"
                                        << "52998224725"
                                        << "529.982.247-25" << true << "";
        // Unlike a CNPJ, a wrong CPF shows an error message.
        QTest::newRow("CPF wrong digits") << "2"
                                          << "52998224724"
                                          << "529.982.247-24" << false << "Erro: CPF inválido!";
        QTest::newRow("CPF of zeros is not checked") << "2"
                                                     << "00000000000"
                                                     << "000.000.000-00" << true << "";
        QTest::newRow("foreign: kept, never checked") << "3"
                                                      << "AB-1234567"
                                                      << "AB-1234567" << true << "";
    }
    void documents()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        // The kind is set before the document so the document is checked as that kind; clearing
        // drops any message from this step.
        QVERIFY(f.model().type("CLI:PESSO", kind));
        fx.p.clear();
        QCOMPARE(f.model().type("CLI:CGCPF", typed), accepted);
        // What is stored is the punctuated text, even when the field refuses it.
        QCOMPARE(t.rec.cgcpf.value(), stored);
        QStringList seen;
        for (const Message &m : fx.p.shown)
            seen << m.caption + ": " + m.text;
        QCOMPARE(seen.join('\n'), message);
        if (!accepted)
            QCOMPARE(f.model().focusField(), f.model().indexOf("CLI:CGCPF"));
    }

    void documentPromptFollowsTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("personTab");
        QTest::addColumn<bool>("companyTabs");
        QTest::newRow("legal person") << "1"
                                      << "CNPJ: " << false << true;
        QTest::newRow("individual") << "2"
                                    << "CPF: " << true << false;
        QTest::newRow("export") << "3"
                                << "Doc.: " << false << true;
    }
    void documentPromptFollowsTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prompt);
        QFETCH(bool, personTab);
        QFETCH(bool, companyTabs);
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        f.model().type("CLI:PESSO", kind);
        QCOMPARE(f.model().prompt(f.model().indexOf("CLI:CGCPF")), prompt);
        QCOMPARE(f.model().pageVisible(CustomerForm::Person), personTab);
        for (int p : {CustomerForm::Company1, CustomerForm::Company2, CustomerForm::Company3})
            QCOMPARE(f.model().pageVisible(p), companyTabs);
        QCOMPARE(f.model().pageTitle(CustomerForm::Person), QString("Pessoa Física"));
        // Choosing a kind also writes the preference.
        QCOMPARE(cfg::readPref(cfg::kClientesPessoa), kind.toLongLong()); // presets the next new customer
    }

    void duplicateDocumentWithTheSameSuffix_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same suffix") << "" << true;
        QTest::newRow("other suffix") << "2" << false;
    }
    void duplicateDocumentWithTheSameSuffix()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, refused);
        Fixture fx;
        // Customer 5 has the same CNPJ with suffix '' or '2'; the new form's suffix is blank, so
        // only the blank suffix collides.
        QCOMPARE(fx.db().exec(QString("INSERT INTO clientes(id, razao, cgcpf, suf_cgcpf) VALUES "
                                      "(5, 'Outro', '11.222.333/0001-81', '%1')")
                                  .arg(suffix)),
                 NoError);
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        QCOMPARE(f.model().type("CLI:CGCPF", "11222333000181"), !refused);
        QCOMPARE(t.rec.cgcpf.value(), QString("11.222.333/0001-81")); // kept as typed either way
        if (refused) {
            QCOMPARE(fx.p.shown.size(), 1);
            // The existing id is shown zero-padded to six digits.
            QCOMPARE(fx.p.shown[0].text, QString("Cliente já cadastrado ( Id: 000005)."));
            QCOMPARE(fx.p.shown[0].caption, QString("Aviso"));
        }
    }

    void stateRegistration_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("inscr");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("valid for SP") << "1"
                                      << "1"
                                      << "110.042.490.114" << true;
        QTest::newRow("wrong length for SP") << "1"
                                             << "1"
                                             << "110.042.490" << false;
        QTest::newRow("blank with a taxpayer indicator") << "1"
                                                         << "1"
                                                         << "" << false;
        QTest::newRow("blank, exempt") << "1"
                                       << "2"
                                       << "" << true;
        QTest::newRow("ISENTO") << "1"
                                << "2"
                                << "isento" << true;
        QTest::newRow("individual: not checked") << "2"
                                                 << "9"
                                                 << "123" << true;
    }
    void stateRegistration()
    {
        QFETCH(QString, kind);
        QFETCH(QString, indicator);
        QFETCH(QString, inscr);
        QFETCH(bool, accepted);
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        f.model().type("CLI:PESSO", kind);
        // Municipality 30 makes the registration checked under SP rules.
        f.model().type("CLI:ID_MUNICIPIO", "30");
        QVERIFY(f.model().type("CLI:INDICADOR_IE", indicator));
        fx.p.clear();
        QCOMPARE(f.model().type("CLI:INSCR", inscr), accepted);
        // Whether accepted or refused, the registration shows no message.
        QVERIFY(fx.p.shown.isEmpty()); // the registration keeps the focus without a message
    }

    void newCustomersTakeLocalIds_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<int>("id");
        // The rows trace the id rule. No rows gives 900001, a highest id of 4321 gives 900000 +
        // 4321 + 1 = 904322, and a highest local id of 900007 gives 900008.
        QTest::newRow("empty table") << "" << 900001;
        QTest::newRow("central customers only") << "(4321, 'Central')" << 904322;
        QTest::newRow("after a local customer") << "(4321, 'Central'), (900007, 'Local')" << 900008;
    }
    void newCustomersTakeLocalIds()
    {
        QFETCH(QString, existing);
        QFETCH(int, id);
        Fixture fx;
        if (!existing.isEmpty())
            QCOMPARE(fx.db().exec("INSERT INTO clientes(id, razao) VALUES " + existing), NoError);
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        QCOMPARE(t.rec.id, id);
    }

    void primingAndBatchInsert()
    {
        Fixture fx;
        // The preference set to 2 primes the new customer as an individual (pesso 2).
        cfg::writePref(cfg::kClientesPessoa, 2);
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        QCOMPARE(f.model().title(), QString("Novo"));
        QCOMPARE(t.rec.ativo, 1);
        QCOMPARE(t.rec.data.day(), stddate::today());
        QCOMPARE(t.rec.classe.value(), QString("B"));
        QCOMPARE(t.rec.pesso, 2);
        // The seller code comes from the zevcfg row the Fixture inserted.
        QCOMPARE(t.rec.cod_vendedor, 12);
        f.model().type("CLI:CGCPF", "52998224725");
        f.model().type("CLI:RAZAO", "José da Silva");
        f.model().type("CLI:INDICADOR_IE", "9");
        f.model().type("CLI:I_COM", "Referência: Loja Y (41) 3333-0000");
        // ok saves this customer and primes the next one in the same form.
        QVERIFY(f.model().ok());
        QVERIFY(!f.model().closed()); // the next new customer, primed
        QCOMPARE(t.rec.id, 900002);
        QCOMPARE(t.rec.razao.value(), QString());
        // The individual saved as 900001 is stored as a final consumer.
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM clientes WHERE consfinal = 1 AND id = 900001"), 1);
        // Cancelling discards only the primed customer. The form answers Completed and goes back
        // to the last saved record, 900001.
        QVERIFY(f.model().cancel());
        QCOMPARE(f.model().response(), Response::Completed); // the caller gets the last saved customer
        QCOMPARE(t.rec.id, 900001);
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM clientes"), 1);
    }

    void okPassChecks()
    {
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        fillCompany(f);
        fx.p.clear();
        // A company without partners cannot be saved.
        QVERIFY(!f.model().ok());
        QCOMPARE(fx.p.shown.last().text, QString("Favor informar os sócios proprietários!"));
        QCOMPARE(f.model().focusField(), f.model().indexOf("SOCIOS"));
        // A partner added through the list; then blank commercial information stops the pass.
        fx.run.steps.push_back([](FormModel &m) {
            m.type("SOC:NOME", "Maria Sócia");
            m.type("SOC:CPF_CNPJ", "52998224725");
            m.ok();
        });
        QCOMPARE(f.partners().insert(), Response::Completed);
        QCOMPARE(f.partners().count(), 1);
        // Clearing the commercial information lets the pass go past the partners check and stop at
        // this one.
        f.model().type("CLI:I_COM", "");
        fx.p.clear();
        QVERIFY(!f.model().ok());
        QCOMPARE(fx.p.shown.last().text, QString("Favor informar fornecedores com telefone!"));
        QCOMPARE(f.model().focusField(), f.model().indexOf("CLI:I_COM"));
        f.model().type("CLI:I_COM", "Fornecedor: Casa X");
        QVERIFY(f.model().ok());
        // The saved row is read back through a separate table.
        Table<Clientes> r(fx.db());
        r.rec.id = 900001;
        QCOMPARE(r.get(Clientes::KEYID), NoError);
        QCOMPARE(r.rec.cgcpf.value(), QString("11.222.333/0001-81"));
        QCOMPARE(r.rec.consfinal, 0); // a registered company is not a final consumer
        QCOMPARE(
            countRows(fx.db(), "SELECT count(*) FROM socios WHERE id_cliente = 900001 AND cpf_cnpj = '529.982.247-25'"),
            1);
    }

    void finalConsumer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inscr");
        QTest::addColumn<int>("consfinal");
        QTest::newRow("company, registered") << "1"
                                             << "110.042.490.114" << 0;
        QTest::newRow("company, ISENTO") << "1"
                                         << "Isento" << 1;
        QTest::newRow("company, blank") << "1"
                                        << "" << 1;
        QTest::newRow("individual") << "2"
                                    << "" << 1;
        QTest::newRow("export") << "3"
                                << "" << 0;
    }
    void finalConsumer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, inscr);
        QFETCH(int, consfinal);
        Fixture fx;
        // A partner is stored under 900001, the id the new customer will take, so the partners
        // check passes without the list.
        QCOMPARE(fx.db().exec("INSERT INTO socios(id_socio, id_cliente, nome) VALUES (1, 900001, 'Sócio')"), NoError);
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        fillCompany(f);
        f.model().type("CLI:PESSO", kind);
        f.model().type("CLI:CGCPF", kind == "2" ? "52998224725" : "11222333000181");
        // Blank registrations go with indicator 9, others with taxpayer indicator 1.
        f.model().type("CLI:INDICADOR_IE", inscr.isEmpty() ? "9" : "1");
        f.model().type("CLI:INSCR", inscr);
        QVERIFY(f.model().ok());
        QCOMPARE(countRows(fx.db(), QString("SELECT consfinal FROM clientes WHERE id = 900001")), consfinal);
    }

    void addressesAndContacts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("CEP of eight digits") << "CLI:CEP"
                                             << "01310100"
                                             << "01310-100" << true;
        QTest::newRow("CEP already punctuated") << "CLI:CEP"
                                                << "01310-100"
                                                << "01310-100" << true;
        QTest::newRow("CEP of seven digits") << "CLI:CEP"
                                             << "0131010"
                                             << "0131010" << false;
        QTest::newRow("e-mail in lower case") << "CLI:E_MAIL"
                                              << "Compras@Loja.COM.br"
                                              << "compras@loja.com.br" << true;
        QTest::newRow("e-mail that is not an address") << "CLI:E_MAIL"
                                                       << "fulano@"
                                                       << "fulano@" << false;
        QTest::newRow("www in lower case") << "CLI:WWW"
                                           << "WWW.Loja.com.br"
                                           << "www.loja.com.br" << true;
        QTest::newRow("CEP of the payment place") << "CLI:CEPPRACA"
                                                  << "80010000"
                                                  << "80010-000" << true;
    }
    void addressesAndContacts()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        // The field shows the formatted value when accepted and the typed text when refused. A
        // message appears only on refusal.
        QCOMPARE(f.model().type(field, typed), accepted);
        QCOMPARE(f.model().text(f.model().indexOf(field)), shown);
        QCOMPARE(fx.p.shown.isEmpty(), accepted);
    }

    void deliveryAddressCopiesTheMunicipality()
    {
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        // The step runs inside the delivery-address form. Municipality 41 fills in Curitiba and
        // PR, and pressing close ends that form.
        fx.run.steps.push_back([](FormModel &m) {
            QCOMPARE(m.title(), QString("Endereço de Entrega"));
            m.type("CLI:E_CEP", "80010000");
            m.type("CLI:ID_MUNICIPIO_ENTREGA", "41");
            m.press(m.indexOf("BUTTON_FECHAR"));
        });
        // Pressing the button opens the delivery form through the runner exactly once.
        f.model().press(f.model().indexOf("BUTTON_ENTREGA"));
        QCOMPARE(fx.run.calls, 1);
        QCOMPARE(t.rec.e_cep.value(), QString("80010-000"));
        QCOMPARE(t.rec.e_munic.value(), QString("Curitiba"));
        QCOMPARE(t.rec.e_estad.value(), QString("PR"));
        // Written only when the customer is saved: the stored row has none yet.
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM clientes WHERE e_munic = 'Curitiba'"), 0);
    }

    void cancellingANewCustomerTakesItsPartners()
    {
        Fixture fx;
        Table<Clientes> t(fx.db());
        CustomerForm f(t, Request::Insert, kCompany, &fx.p, fx.run.runner());
        QVERIFY(f.model().open());
        fx.run.steps.push_back([](FormModel &m) {
            m.type("SOC:NOME", "Sócio de um cliente desistido");
            m.ok();
        });
        // A partner is written to its table at once, before the customer itself is saved.
        QCOMPARE(f.partners().insert(), Response::Completed);
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM socios"), 1);
        // Cancelling a new customer also deletes the partners stored for it.
        QVERIFY(f.model().cancel());
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM clientes"), 0);
        QCOMPARE(countRows(fx.db(), "SELECT count(*) FROM socios"), 0);
    }

    void twoWindowsChangingTheSameCustomer()
    {
        Fixture fx;
        QCOMPARE(fx.db().exec("INSERT INTO clientes(id, razao, pesso, indicador_ie, i_com) "
                              "VALUES (900001, 'Antes', 2, 9, 'ref')"),
                 NoError);
        // Both tables read the same row before either form changes it.
        Table<Clientes> first(fx.db()), second(fx.db());
        for (Table<Clientes> *t : {&first, &second}) {
            t->rec.id = 900001;
            QCOMPARE(t->get(Clientes::KEYID), NoError);
        }
        CustomerForm a(first, Request::Change, kCompany, &fx.p, fx.run.runner());
        CustomerForm b(second, Request::Change, kCompany, &fx.p, fx.run.runner());
        QVERIFY(a.model().open());
        QVERIFY(b.model().open());
        QCOMPARE(a.model().title(), QString("Edita"));
        a.model().type("CLI:RAZAO", "Primeira janela");
        QVERIFY(a.model().ok());
        b.model().type("CLI:RAZAO", "Segunda janela");
        // The second save is refused because the row changed after it was read.
        QVERIFY(!b.model().ok());
        QCOMPARE(fx.p.shown.last().caption, QString("Erro ao gravar alteração"));
        QCOMPARE(fx.p.shown.last().text, QString("Este registro foi alterado por outra estação."));
        // After the refusal the second form shows the stored row, with the first window's name.
        QCOMPARE(b.model().text(b.model().indexOf("CLI:RAZAO")), QString("Primeira janela")); // the fresh row
    }

    void listRefusals_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("remove");
        QTest::newRow("central customer") << 899999 << 0 << ""
                                          << "Sem permissão para editar cliente!"
                                          << "Impossivel excluir cliente selecionado!";
        QTest::newRow("900000 is a central id") << 900000 << 0 << ""
                                                << "Sem permissão para editar cliente!"
                                                << "Impossivel excluir cliente selecionado!";
        QTest::newRow("first local id") << 900001 << 0 << ""
                                        << ""
                                        << "";
        QTest::newRow("registering blocked") << 900001 << 8 << "Sem permissão para cadastrar novo cliente!"
                                             << ""
                                             << "";
        QTest::newRow("other blocks only") << 900001 << 7 << ""
                                           << ""
                                           << "";
    }
    void listRefusals()
    {
        QFETCH(int, id);
        QFETCH(int, blocks);
        QFETCH(QString, insert);
        QFETCH(QString, change);
        QFETCH(QString, remove);
        ZevCfg cfg;
        // The blocks are a bit set: 8 refuses new customers, while 7 (bits 1, 2 and 4) leaves them
        // allowed.
        cfg.bloqueios1 = uint8_t(blocks);
        Clientes c;
        c.id = id;
        // No refusal gives an empty text, matching the empty expected columns.
        auto text = [](const std::optional<Message> &m) { return m ? m->text : QString(); };
        QCOMPARE(text(refuseInsert(cfg)), insert);
        QCOMPARE(text(refuseChange(c)), change);
        QCOMPARE(text(refuseDelete(c)), remove);
    }

    void searchPunctuation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("search");
        QTest::newRow("eleven digits: a CPF") << "01234567890"
                                              << "012.345.678-90";
        QTest::newRow("fourteen: a CNPJ") << "00123456000100"
                                          << "00.123.456/0001-00";
        QTest::newRow("ten digits as typed") << "0123456789"
                                             << "0123456789";
        QTest::newRow("partner CPF already punctuated") << "123.456.789-09"
                                                        << "123.456.789-09";
    }
    void searchPunctuation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, search);
        QCOMPARE(punctuateForSearch(typed), search);
        // Only the partner row is already punctuated; that function must return it unchanged.
        if (typed.contains('-'))
            QCOMPARE(punctuatePartnerDocument(typed), search);
    }
};

QTEST_GUILESS_MAIN(TestCustomerForm)
#include "tst_customer_form.moc"
