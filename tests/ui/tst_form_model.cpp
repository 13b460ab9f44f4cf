// The form model without widgets: requests, typing through pictures, field
// rules, the OK pass, the save step, ditto, lookups and child rows.
#include "scripted_lookups.h"
#include "scripted_presenter.h"
#include "store/tables.h"
#include "temp_store.h"
#include "ui/form.h"
#include "ui/lookups.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;

namespace {

// A partner form: a name, a document whose rule refuses "X" with a message,
// a share value and an entry month.
struct Partner {
    // Bound to the caller's table t. The constructor declares four entries, so indexes 0 to 3 are
    // name, document, share value and entry month in that order; tests rely on this when they use
    // index 0 for the name.
    Form<Socios> form;
    // documentRuns counts every run of the document rule, while okPassRuns counts only runs made
    // with okPass true, so a test can tell that the OK pass ran the rule again.
    int documentRuns = 0, okPassRuns = 0;
    Partner(Table<Socios> &t, Request r, Presenter *p, const QString &procedure = "PartnerTest")
        : form(t, r, "Sócio", procedure, p)
    {
        form.entry(&Socios::nome, "Nome/Razão Social:", "s40");
        // The rule reads the value back from t.rec, so the entry must have written into the table
        // record before the rule runs. Returning false refuses the value, and
        // typingGoesThroughThePicture checks that the focus then stays on this field.
        form.entry(&Socios::cpf_cnpj, "CPF/CNPJ:", "s18").onAccept([this, &t, p](bool okPass) {
            ++documentRuns;
            okPassRuns += okPass;
            if (t.rec.cpf_cnpj.value() != "X")
                return true;
            p->show(Message::notice("Documento inválido!"));
            return false;
        });
        form.entry(&Socios::vl_quotas, "Valor das quotas:", "n14.`2");
        form.entry(&Socios::ma_entrada, "Mês/Ano de entrada:", "d014B");
    }
};

// Reads the stored row through a fresh Table handle, so assertions see what was written to the
// database, not a form's in-memory record.
Socios partner(Database &db, int id)
{
    Table<Socios> r(db);
    r.rec.id_socio = id;
    r.get(Socios::KEYID).ignore(); // a missing partner reads as a cleared record
    return r.rec;
}

} // namespace

class TestFormModel : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so anything the forms write through
    // standard paths stays away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row types into one field named by its form name, then checks acceptance, the text shown
    // afterwards and the start of any message. A refused number leaves the untouched 0,00 showing,
    // while a value refused by the rule stays as typed.
    void typingGoesThroughThePicture_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "SOC:NOME"
                              << "Maria da Silva" << true << "Maria da Silva"
                              << "";
        // 45 characters go into a 40-wide picture: the value is accepted with the extra 5 dropped,
        // not refused.
        QTest::newRow("text cut to its picture") << "SOC:NOME" << QString(45, 'a') << true << QString(40, 'a') << "";
        // The comma is the decimal separator, and the shown value gets grouping and two decimals:
        // 1500,5 becomes 1.500,50.
        QTest::newRow("decimal comma") << "SOC:VL_QUOTAS"
                                       << "1500,5" << true << "1.500,50"
                                       << "";
        QTest::newRow("grouped") << "SOC:VL_QUOTAS"
                                 << "1.234.567,89" << true << "1.234.567,89"
                                 << "";
        QTest::newRow("letters refused") << "SOC:VL_QUOTAS"
                                         << "abc" << false << "0,00"
                                         << "Valor numérico inválido";
        QTest::newRow("two commas refused") << "SOC:VL_QUOTAS"
                                            << "1,2,3" << false << "0,00"
                                            << "Valor numérico inválido";
        QTest::newRow("month and year") << "SOC:MA_ENTRADA"
                                        << "032026" << true << "03/2026"
                                        << "";
        // X passes the picture, but the Partner rule refuses it, so the text stays "X" and the
        // focus stays on the field.
        QTest::newRow("rule keeps the focus") << "SOC:CPF_CNPJ"
                                              << "X" << false << "X"
                                              << "Documento inválido!";
    }
    void typingGoesThroughThePicture()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        TempStore s;
        Table<Socios> t(*s);
        ScriptedPresenter p;
        Partner f(t, Request::Insert, &p);
        QVERIFY(f.form.open());
        // indexOf maps the form name to the position that type, text and focusField take.
        const int i = f.form.indexOf(field);
        QCOMPARE(f.form.type(i, typed), accepted);
        QCOMPARE(f.form.text(i), shown);
        if (message.isEmpty()) {
            // Accepted input must show no message at all through the presenter.
            QVERIFY(p.shown.isEmpty());
        } else {
            QCOMPARE(p.shown.size(), 1);
            // Only the start is compared, because the message may carry more text; the full text
            // is printed when the check fails.
            QVERIFY2(p.shown[0].text.startsWith(message), qPrintable(p.shown[0].text));
            QCOMPARE(f.form.focusField(), i);
        }
    }

    void insertPrimesAtOnceAndCancelDeletesIt()
    {
        TempStore s;
        // Row 7 is seeded so the primed key shows the highest-plus-one rule: 8, not 1.
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (7, 'Existente')"), NoError);
        Table<Socios> t(*s);
        ScriptedPresenter p;
        Partner f(t, Request::Insert, &p);
        QVERIFY(f.form.open());
        QCOMPARE(t.rec.id_socio, 8); // highest + 1, added before anything was typed
        // The row already exists before OK, so cancelling has to delete it rather than just
        // abandon it.
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios WHERE id_socio = 8"), 1);
        f.form.type("SOC:NOME", "Novo");
        QVERIFY(f.form.cancel());
        QCOMPARE(f.form.response(), Response::Cancelled);
        // Only the seeded row 7 remains after the cancel.
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios"), 1);
    }

    void cancelAsksOnlyWhenAskedToAndSomethingChanged()
    {
        TempStore s;
        Table<Socios> t(*s);
        ScriptedPresenter p;
        Partner f(t, Request::Insert, &p);
        FormOptions o;
        // confirmCancel asks only when something was typed. The first form covers the untouched
        // case and the second form the changed one.
        o.confirmCancel = true;
        f.form.setOptions(o);
        QVERIFY(f.form.open());
        QVERIFY(f.form.cancel()); // nothing typed: nothing asked
        QVERIFY(p.shown.isEmpty());

        // A second handle and form on the same store, sharing the presenter, so the answers queued
        // below feed this form.
        Table<Socios> t2(*s);
        Partner g(t2, Request::Insert, &p);
        g.form.setOptions(o);
        QVERIFY(g.form.open());
        g.form.type("SOC:NOME", "Ana");
        // The scripted presenter answers the next question with No, so cancel returns false and
        // the form stays open.
        p.answers << Button::No;
        QVERIFY(!g.form.cancel());
        QCOMPARE(p.shown.last().text, QString("Tem certeza que deseja cancelar?"));
        p.answers << Button::Yes;
        QVERIFY(g.form.cancel());
        // Both primed rows were deleted by their cancels, so the table ends empty.
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios"), 0);
    }

    void okPassReacceptsEveryFieldAndStopsAtARule()
    {
        TempStore s;
        Table<Socios> t(*s);
        ScriptedPresenter p;
        Partner f(t, Request::Insert, &p);
        QVERIFY(f.form.open());
        f.form.type("SOC:NOME", "Maria");
        // Typing X is refused and shows the first of two messages.
        QVERIFY(!f.form.type("SOC:CPF_CNPJ", "X"));
        QVERIFY(!f.form.ok()); // the pass runs the rule again and stops there
        QCOMPARE(f.form.focusField(), f.form.indexOf("SOC:CPF_CNPJ"));
        // Two messages: one from typing X, and one from the OK pass running the rule again.
        QCOMPARE(p.shown.size(), 2);
        QVERIFY(!f.form.closed());
        f.form.type("SOC:CPF_CNPJ", "123.456.789-09");
        QVERIFY(f.form.ok());
        QCOMPARE(f.form.response(), Response::Completed);
        // At least 2, because the stopped pass and the successful pass each ran the rule with
        // okPass true; the exact count is left open.
        QVERIFY(f.okPassRuns >= 2);
        // The first key primed in an empty table is 1.
        const Socios saved = partner(*s, 1);
        QCOMPARE(saved.nome.value(), QString("Maria"));
        QCOMPARE(saved.cpf_cnpj.value(), QString("123.456.789-09"));
    }

    // "&OK" that stops at a rule which only moves the focus names the field
    // in the status line; a rule that says why leaves the line empty; a value
    // typed there clears it.
    void okPassNamesTheFieldItStoppedAt_data()
    {
        QTest::addColumn<bool>("ruleSpeaks");
        QTest::addColumn<QString>("status");
        // The expected status quotes the label without its accelerator mark and colon: "&Frete:"
        // becomes Frete.
        QTest::newRow("the rule only moves the focus") << false << "Preencha o campo \"Frete\".";
        QTest::newRow("the rule says why") << true << "";
    }
    void okPassNamesTheFieldItStoppedAt()
    {
        QFETCH(bool, ruleSpeaks);
        QFETCH(QString, status);
        // The form works on plain variables: the entry binds directly to v.freight, and
        // Request::None is used.
        struct Vars {
            int32_t freight = 0;
        } v;
        ScriptedPresenter p;
        FormModel f("Teste", "StatusTest", nullptr, Request::None, &p);
        // The rule refuses only during the OK pass and only while freight is 0, so typing stays
        // free and the first ok() stops here.
        f.entry("V:FRETE", "&Frete:", "n02", &v.freight).onAccept([&](bool okPass) {
            if (!okPass || v.freight != 0)
                return true;
            if (ruleSpeaks)
                f.presenter()->show(Message::notice("Sem frete!"));
            return false;
        });
        // An onSave that returns true lets ok() finish once the rule passes.
        f.onSave([] { return true; });
        QVERIFY(f.open());
        // The spy is attached after open(), so it counts only the status changes made by the OK
        // pass.
        QSignalSpy changes(&f, &FormModel::statusChanged);
        QVERIFY(!f.ok());
        QCOMPARE(f.focusField(), 0);
        QCOMPARE(f.status(), status);
        // One statusChanged emission when the field is named; none when the rule spoke, because
        // the status stays empty.
        QCOMPARE(changes.size(), status.isEmpty() ? 0 : 1);
        QVERIFY(f.type(0, "2"));
        // Typing an accepted value clears the status line again.
        QVERIFY(f.status().isEmpty());
        QVERIFY(f.ok());
    }

    // A button that moves the focus through the reference its declaration
    // returned: the view is asked once, and a later pass is not steered by it.
    void buttonMovesTheFocusByReference()
    {
        struct Vars {
            int32_t code = 0;
            int32_t other = 0;
        } v;
        ScriptedPresenter p;
        FormModel f("Teste", "FocusTest", nullptr, Request::None, &p);
        f.entry("V:OUTRO", "Outro:", "n03", &v.other);
        // The FieldRef that entry() returns is captured by the button handler, so the handler can
        // move the focus to this field later.
        const FieldRef code = f.entry("V:CODIGO", "Código:", "n03", &v.code);
        const int add = f.button("ADICIONAR", "&Adicionar", [&] {
                             v.code = 0;
                             // focus() through the reference emits focusRequested once, carrying
                             // code's index.
                             code.focus();
                         }).index();
        // A button that does nothing: pressing it must not raise another focus request, which
        // shows the earlier request is not repeated.
        const int nothing = f.button("NADA", "&Nada", [] {}).index();
        f.onSave([] { return true; });
        QVERIFY(f.open());
        QSignalSpy focus(&f, &FormModel::focusRequested);
        QVERIFY(f.press(add));
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toInt(), code.index());
        QVERIFY(f.press(nothing));
        QCOMPARE(focus.size(), 1);
        QVERIFY(f.ok());
    }

    void dittoCopiesTheLastSavedRecord()
    {
        TempStore s;
        ScriptedPresenter p;
        {
            Table<Socios> t(*s);
            // Both forms share the procedure name DittoTest, and the test relies on this to carry
            // the first form's saved record over to the second form's ditto.
            Partner f(t, Request::Insert, &p, "DittoTest");
            QVERIFY(f.form.open());
            const int quotas = f.form.indexOf("SOC:VL_QUOTAS");
            f.form.ditto(quotas); // nothing saved yet in this run: the empty record
            QCOMPARE(f.form.text(quotas), QString("0,00"));
            f.form.type("SOC:NOME", "Companhia Paulista");
            f.form.type("SOC:MA_ENTRADA", "032026");
            // This save becomes row 1, so the second form below primes row 2.
            QVERIFY(f.form.ok());
        }
        Table<Socios> t(*s);
        t.clear();
        Partner f(t, Request::Insert, &p, "DittoTest");
        QVERIFY(f.form.open());
        f.form.ditto(f.form.indexOf("SOC:NOME"));
        f.form.ditto(f.form.indexOf("SOC:MA_ENTRADA"));
        QVERIFY(f.form.ok());
        // Row 2 holds the copied name, which proves ditto put the value into the record that was
        // saved.
        const Socios saved = partner(*s, 2);
        QCOMPARE(saved.nome.value(), QString("Companhia Paulista"));
        // The copied month is shown formatted as 03/2026, just as when it was typed.
        QCOMPARE(f.form.text(f.form.indexOf("SOC:MA_ENTRADA")), QString("03/2026"));
    }

    void changeWithNothingChangedWritesNothing()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Igual')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        ScriptedPresenter p;
        Partner f(t, Request::Change, &p);
        QVERIFY(f.form.open());
        // Another handle changes the row: an unchanged form does not notice.
        Table<Socios> other(*s);
        other.rec.id_socio = 1;
        QCOMPARE(other.get(Socios::KEYID), NoError);
        other.rec.nome = QString("Outra");
        QCOMPARE(other.put(), NoError);
        // With nothing typed, ok() writes nothing, so the other handle's "Outra" survives and no
        // conflict message appears.
        QVERIFY(f.form.ok());
        QCOMPARE(f.form.response(), Response::Completed);
        QCOMPARE(partner(*s, 1).nome.value(), QString("Outra"));
        QVERIFY(p.shown.isEmpty());
    }

    void changedElsewhereShowsTheFreshRow()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Antes')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        ScriptedPresenter p;
        Partner f(t, Request::Change, &p);
        QVERIFY(f.form.open());
        Table<Socios> other(*s);
        other.rec.id_socio = 1;
        QCOMPARE(other.get(Socios::KEYID), NoError);
        other.rec.nome = QString("Outra estação");
        QCOMPARE(other.put(), NoError);
        // The form now holds a change on a row that was changed under it.
        f.form.type("SOC:NOME", "Minha mudança");
        // The save is refused with one message, and the form shows the fresh row, with the other
        // handle's name in field 0.
        QVERIFY(!f.form.ok());
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].caption, QString("Registro não pode ser gravado"));
        QCOMPARE(f.form.text(0), QString("Outra estação"));
        // The user's change is typed again on top of the fresh row.
        f.form.type("SOC:NOME", "Minha mudança");
        QVERIFY(f.form.ok()); // made again on the fresh row, it saves
        QCOMPARE(partner(*s, 1).nome.value(), QString("Minha mudança"));
    }

    void deleteAsksThenDeletesWithoutAWindow()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Sai')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        ScriptedPresenter p;
        // Cancel is queued before the form is built, because a Delete request asks its question
        // inside open() without showing a window.
        p.answers << Button::Cancel;
        Partner keep(t, Request::Delete, &p);
        // For a delete, open() returns false in both outcomes; response() is what tells a cancel
        // from a completion.
        QVERIFY(!keep.form.open());
        QCOMPARE(keep.form.response(), Response::Cancelled);
        QCOMPARE(p.shown[0].caption, QString("Confirma Excluir"));
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios"), 1);
        // This time the answer is Ok, and the same handle still holds row 1, so this form deletes
        // it.
        p.answers << Button::Ok;
        Partner go(t, Request::Delete, &p);
        QVERIFY(!go.form.open());
        QCOMPARE(go.form.response(), Response::Completed);
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios"), 0);
    }

    void batchInsertPrimesTheNextAndReturnsTheLastSaved()
    {
        TempStore s;
        Table<Socios> t(*s);
        ScriptedPresenter p;
        Partner f(t, Request::Insert, &p);
        FormOptions o;
        // With batchInsert, the form stays open after each save and primes the next row.
        o.batchInsert = true;
        f.form.setOptions(o);
        QVERIFY(f.form.open());
        f.form.type("SOC:NOME", "Primeiro");
        QVERIFY(f.form.ok());
        QVERIFY(!f.form.closed());
        QCOMPARE(t.rec.id_socio, 2); // the next one, primed
        // The freshly primed record shows an empty name.
        QCOMPARE(f.form.text(0), QString());
        f.form.type("SOC:NOME", "Segundo");
        QVERIFY(f.form.ok());
        QVERIFY(f.form.cancel()); // the third, never typed, goes
        // The response is Completed, not Cancelled, and the record holds the last saved row,
        // Segundo, not the deleted third.
        QCOMPARE(f.form.response(), Response::Completed);
        QCOMPARE(t.rec.nome.value(), QString("Segundo"));
        // Rows 1 and 2 remain; the primed row 3 was deleted by the cancel.
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios"), 2);
    }

    void viewOnlyChangesNothing()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Só ver')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        ScriptedPresenter p;
        Partner f(t, Request::View, &p);
        QVERIFY(f.form.open());
        // In View every field is read-only.
        QVERIFY(f.form.readOnly(0));
        // Typing is attempted anyway, and the stored name must not change.
        f.form.type(0, "Mudou");
        QVERIFY(f.form.ok());
        // ok() closes a view with Cancelled, since nothing was saved.
        QCOMPARE(f.form.response(), Response::Cancelled);
        QCOMPARE(partner(*s, 1).nome.value(), QString("Só ver"));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<int>("chosen"); // 0: cancelled
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // 5 exists, so the key check passes and no browse opens.
        QTest::newRow("found, no browse") << "5" << true << 0 << true << 5 << "";
        // 9 is unknown, so the browse opens and its choice, 7, replaces the typed value.
        QTest::newRow("unknown, chosen") << "9" << true << 7 << true << 7 << "";
        // Cancelling the browse refuses the value and leaves 9 in the variable.
        QTest::newRow("unknown, cancelled") << "9" << true << 0 << false << 9 << "";
        // Typing 0 opens the browse, and the chosen 5 is taken.
        QTest::newRow("zero opens the browse") << "0" << true << 5 << true << 5 << "";
        // Without registered lookups an unknown code cannot be browsed, so a validation message is
        // shown and the value is refused.
        QTest::newRow("no browse yet") << "9" << false << 0 << false << 9 << "Erro Validação: Município inválido.";
    }
    void lookups()
    {
        QFETCH(QString, typed);
        QFETCH(bool, registered);
        QFETCH(int, chosen);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        QFETCH(QString, message);
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO municip(id, nome) VALUES (5, 'Curitiba'), (7, 'Londrina')"), NoError);
        struct Vars {
            int32_t municipality = 0;
        } v;
        Table<Municip> mun(*s);
        ScriptedPresenter p;
        ScriptedLookups lookups;
        // The scripted browse writes chosen into the record and reports success unless chosen is
        // 0.
        lookups.municipalities = [&](Municip &m) {
            m.id = chosen;
            return chosen != 0;
        };
        int ruleRuns = 0;
        FormModel f("Teste", "LookupTest", nullptr, Request::None, &p);
        if (registered) // a window of the program always has its lookups
            f.setLookups(&lookups);
        // The three callables open the browse on mun.rec, check the typed code by reading municip
        // by key, and copy the chosen record's id back into the variable.
        f.entry("V:MUNIC", "Município:", "n06", &v.municipality)
            .lookup([&](Lookups &l) { return l.municipality(mun.rec); },
                    [&] {
                        mun.rec.id = v.municipality;
                        return bool(mun.get(Municip::KEYID));
                    },
                    [&] { v.municipality = mun.rec.id; })
            .onAccept([&](bool) {
                ++ruleRuns;
                return true;
            });
        QVERIFY(f.open());
        QCOMPARE(f.type(0, typed), accepted);
        QCOMPARE(v.municipality, value);
        QCOMPARE(ruleRuns, accepted ? 1 : 0);
        // A browse opens only when lookups are registered and the typed code is not 5, the one
        // that exists.
        QCOMPARE(lookups.opened.size(), registered && (typed != "5") ? 1 : 0);
        QStringList seen;
        for (const Message &m : p.shown)
            seen << m.caption + ": " + m.text;
        QCOMPARE(seen.join('\n'), message);
        // The OK pass looks nothing up.
        v.municipality = 9;
        lookups.opened.clear();
        QVERIFY(f.ok());
        QVERIFY(lookups.opened.isEmpty());
    }

    void stateFollowsTheDeclarations()
    {
        struct Vars {
            uint8_t kind = 1;
            Str<18> document;
        } v;
        ScriptedPresenter p;
        FormModel f("Teste", "StateTest", nullptr, Request::None, &p);
        // The page is created first, so the third entry can be placed on it.
        const int other = f.addPage("Outros");
        // Page visibility follows v through this condition rather than a fixed flag.
        f.setPageVisibleIf(other, [&] { return v.kind == 2; });
        // The choice index maps to a stored value: index 0 stores 1, and index 1 stores 2.
        f.dropList("V:KIND", "Pessoa:", {{"Jurídica", "1"}, {"Física", "2"}}, &v.kind);
        f.entry("V:DOC", "Doc:", "s18", &v.document).promptIf([&] {
            return v.kind == 1 ? QString("CNPJ: ") : QString("CPF: ");
        });
        // This entry shares v.document with field 1, so typing into field 1 decides whether field
        // 2 is enabled.
        f.entry("V:OUTRO", "Outro:", "s10", &v.document, other).enabledIf([&] { return !v.document.isEmpty(); });
        QVERIFY(f.open());
        QCOMPARE(f.prompt(1), QString("CNPJ: "));
        QVERIFY(!f.pageVisible(other));
        // Field 2 sits on the hidden page, so it is not visible.
        QVERIFY(!f.visible(2));
        QCOMPARE(f.choiceIndex(0), 0);
        // choose() picks by list index: index 1 stores 2 in v.kind, which switches the prompt and
        // shows the page.
        QVERIFY(f.choose(0, 1));
        QCOMPARE(v.kind, 2);
        QCOMPARE(f.prompt(1), QString("CPF: "));
        QVERIFY(f.pageVisible(other));
        QVERIFY(!f.enabled(2));
        f.type(1, "123");
        QVERIFY(f.enabled(2));
    }

    void childRowsRunTheChildsForm()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, id_cliente, nome) VALUES (1, 10, 'A'), (2, 11, 'Outro')"),
                 NoError);
        Table<Socios> child(*s);
        ScriptedPresenter p;
        // The parent key is read through a callable, so the list follows its current value.
        int32_t parent = 10;
        // The list holds child rows whose id_cliente equals the parent key, read through the
        // KEYID_CLIENTE key.
        auto list = childRowsOf(
            child, &Socios::id_cliente, [&] { return int64_t(parent); }, Socios::KEYID_CLIENTE);
        list->setColumns({fieldColumn("Nome", "s40", &Socios::nome)});
        QString typeName = "B";
        // The list runs this callable for insert, change and remove, passing the matching request.
        // The callable opens a Partner form on the shared child table and returns its response.
        list->setForm([&](Request r) {
            Partner f(child, r, &p);
            // A delete finishes inside open(), so its response is returned at once; the remove
            // below answers its question with the queued Ok.
            if (!f.form.open())
                return f.form.response();
            f.form.type("SOC:NOME", typeName);
            f.form.ok();
            return f.form.response();
        });
        list->addTotal("Sócios:", [&] { return QString::number(list->count()); });
        list->reload();
        // Only row 1 has id_cliente 10, since row 2 belongs to parent 11.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->insert(), Response::Completed);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->totalText(0), QString("2"));
        QCOMPARE(child.rec.id_cliente, 10); // preset from the parent
        // After insert, the current row is the new one.
        const int b = list->current();
        QCOMPARE(list->rows()->data(list->rows()->index(b, 0), Qt::DisplayRole).toString(), QString("B"));
        typeName = "B2";
        QCOMPARE(list->change(b), Response::Completed);
        QCOMPARE(list->rows()->data(list->rows()->index(list->current(), 0), Qt::DisplayRole).toString(),
                 QString("B2"));
        p.answers << Button::Ok;
        // Removes row 0, and the row of parent 11 must stay untouched.
        QCOMPARE(list->remove(0), Response::Completed);
        QCOMPARE(list->count(), 1);
        QCOMPARE(countRows(*s, "SELECT count(*) FROM socios WHERE id_cliente = 11"), 1);
    }

    void windowOfVariablesSaves()
    {
        struct Vars {
            int32_t company = 0;
        } v;
        ScriptedPresenter p;
        FormModel f("Teste", "VarsTest", nullptr, Request::None, &p);
        f.entry("V:EMPRESA", "Empresa:", "n06", &v.company);
        int saves = 0;
        // For a form on variables, onSave decides whether ok() closes the form; returning false
        // keeps it open.
        f.onSave([&] {
            ++saves;
            if (v.company != 0)
                return true;
            p.show(Message::notice("Empresa inválida!"));
            return false;
        });
        QVERIFY(f.open());
        // company is still 0, so the first save is refused.
        QVERIFY(!f.ok());
        QVERIFY(!f.closed());
        f.type(0, "12");
        QVERIFY(f.ok());
        QCOMPARE(f.response(), Response::Completed);
        // Two save calls: the refused one and the accepted one.
        QCOMPARE(saves, 2);
    }
};

// A main without a GUI, since the model is tested without widgets and needs no display.
QTEST_GUILESS_MAIN(TestFormModel)
#include "tst_form_model.moc"
