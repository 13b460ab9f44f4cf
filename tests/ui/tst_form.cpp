/*
 * Drives forms and their dialogs with simulated keys and clicks over a temporary database, then
 * checks what each request left in the socios table. PartnerForm declares a four-entry form over a
 * Table<Socios> before its dialog is built, then finds the edits by object name. Each test queues
 * its typing with whenShown and then blocks in run(), so the checks after run() see both the
 * values recorded inside the dialog and the stored row. MessageAnswerer records each message shown
 * as "caption: text" and holds the answers to give. The other tests cover a window inside an MDI
 * area, a gauge's progress bar, a view-only form, a child list and page keys.
 */
#include "common/stddate.h"
#include "gui_helpers.h"
#include "scripted_presenter.h"
#include "store/tables.h"
#include "temp_store.h"
#include "ui/child_list.h"
#include "ui/form.h"
#include "ui/form_panel.h"
#include "ui/form_view.h"
#include "ui/keyboard.h"
#include "ui/pictured_edit.h"

#include <QBoxLayout>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;

namespace {

// Runs a query that yields one integer, such as a count(*), and gives -1 when the statement
// returns no row.
int rows(Database &db, const QString &sql)
{
    Stmt s = db.prepare(sql);
    return s.row() ? int(s.int64(0)) : -1;
}

// A form over a partner row: name, document with a rule, share value, entry
// month, shown in its dialog.
struct PartnerForm {
    ScriptedPresenter unused;
    Form<Socios> model;
    FormView form;
    // Found by object name once the view exists; a name that matches no widget leaves the pointer
    // null.
    PicturedEdit *name, *document, *shares, *entry;
    // Counts every run of the CPF/CNPJ rule, while okPassRuns counts only the runs made during the
    // OK pass. A test can therefore tell a run on leaving the field from a run on OK.
    int documentRuleRuns = 0;
    int okPassRuns = 0;

    PartnerForm(Table<Socios> &t, Request r)
        : model(t, r, "Sócio", "UpdateSociosTeste", nullptr), form((declare(t), model))
    {
        name = edit("SOC:NOME");
        document = edit("SOC:CPF_CNPJ");
        shares = edit("SOC:VL_QUOTAS");
        entry = edit("SOC:MA_ENTRADA");
    }
    // Returns 0 only so that it can sit inside the comma expression of the constructor.
    int declare(Table<Socios> &t)
    {
        FormOptions o;
        o.confirmCancel = true;
        model.setOptions(o);
        model.entry(&Socios::nome, "Nome/Razão Social:", "@s40");
        // The rule reads t.rec, so the typed text is already in the record when it runs. On "X" it
        // shows a notice and returns false, which refuses the value.
        model.entry(&Socios::cpf_cnpj, "CPF/CNPJ:", "@s18").onAccept([this, &t](bool okPass) {
            ++documentRuleRuns;
            okPassRuns += okPass;
            if (t.rec.cpf_cnpj.value() == "X") {
                model.presenter()->show(Message::notice("Documento inválido!"));
                return false;
            }
            return true;
        });
        model.entry(&Socios::vl_quotas, "Valor das quotas:", "n14.`2");
        model.entry(&Socios::ma_entrada, "Mês/Ano de entrada:", "d014B");
        return 0;
    }
    PicturedEdit *edit(const char *name) { return form.findChild<PicturedEdit *>(name); }
    QPushButton *ok() { return form.findChild<QPushButton *>("OK"); }
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT
private slots:
    // Sends anything the forms save under the standard locations to Qt's test directories instead
    // of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void insertAddsItsRowAtOnceAndCancelDeletesIt()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (7, 'Existente')"), NoError);
        Table<Socios> t(*s);
        // Starts from a blank record, so the insert numbers its row from the table rather than
        // from a leftover id.
        t.clear();
        PartnerForm f(t, Request::Insert);
        MessageAnswerer answers;
        answers.answers << "Sim";
        int whileOpen = 0;
        // The lambda runs while run() is blocked with the dialog up, so the count of row 8 is
        // taken while the form is still open.
        whenShown(
            [&] {
                whileOpen = rows(*s, "SELECT count(*) FROM socios WHERE id_socio = 8");
                QTest::keyClicks(f.name, "Novo socio");
                QTest::keyClick(&f.form, Qt::Key_Escape);
            },
            50);
        QCOMPARE(f.form.run(), Response::Cancelled);
        QCOMPARE(whileOpen, 1); // numbered highest + 1 and added before anything was typed
        // Typing a name makes the form dirty, so Escape asks for confirmation; the answer "Sim"
        // cancels, and the final count of 1 shows that the row added for the insert was removed.
        QCOMPARE(answers.seen, QStringList({"Cancelar Alteração: Tem certeza que deseja cancelar?"}));
        QCOMPARE(rows(*s, "SELECT count(*) FROM socios"), 1);
    }

    // Nothing is typed, so Cancel asks nothing even with confirmCancel set, and the row added for
    // the insert is removed, leaving 0 rows.
    void cancellingNothingAsksNothing()
    {
        TempStore s;
        Table<Socios> t(*s);
        PartnerForm f(t, Request::Insert);
        MessageAnswerer answers;
        whenShown([&] { f.form.findChild<QPushButton *>("CANCEL")->click(); }, 50);
        QCOMPARE(f.form.run(), Response::Cancelled);
        QVERIFY(answers.seen.isEmpty());
        QCOMPARE(rows(*s, "SELECT count(*) FROM socios"), 0);
    }

    void okPassStopsAtARuleThatKeepsTheFocus()
    {
        TempStore s;
        Table<Socios> t(*s);
        PartnerForm f(t, Request::Insert);
        MessageAnswerer answers;
        bool stayed = false;
        whenShown(
            [&] {
                f.name->setFocus();
                QTest::keyClicks(f.name, "Maria");
                f.document->setFocus();
                QTest::keyClicks(f.document, "X");
                f.shares->setFocus(); // leaving the field runs its rule
                QTRY_COMPARE(answers.seen.size(), 1);
                f.ok()->click(); // the OK pass runs it again and stops there
                QTRY_COMPARE(answers.seen.size(), 2);
                stayed = f.form.isVisible();
                // Retried because focus returns to the refused entry only after the event loop
                // runs.
                QTRY_COMPARE(f.form.focusWidget(), static_cast<QWidget *>(f.document));
                f.document->selectAll();
                QTest::keyClicks(f.document, "123.456.789-09");
                f.ok()->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Completed);
        QVERIFY(stayed);
        // At least two runs: one on leaving the field and one in the OK pass. Focus events may add
        // more, so the count is not exact.
        QVERIFY(f.documentRuleRuns >= 2);
        Table<Socios> r(*s);
        // The table was empty, so the insert numbered its row highest + 1 = 1.
        r.rec.id_socio = 1;
        QCOMPARE(r.get(Socios::KEYID), NoError);
        QCOMPARE(r.rec.nome.value(), QString("Maria"));
        QCOMPARE(r.rec.cpf_cnpj.value(), QString("123.456.789-09"));
    }

    void enterMovesOnAndRefusedTextStays()
    {
        TempStore s;
        Table<Socios> t(*s);
        PartnerForm f(t, Request::Insert);
        MessageAnswerer answers;
        QWidget *afterName = nullptr, *afterLetters = nullptr;
        QString kept;
        whenShown(
            [&] {
                f.name->setFocus();
                QTest::keyClicks(f.name, "Ana");
                // Enter accepts the name and moves focus on to the document entry, as afterName
                // shows.
                QTest::keyClick(f.name, Qt::Key_Return);
                afterName = f.form.focusWidget();
                f.shares->setFocus();
                QTest::keyClicks(f.shares, "abc");
                // "abc" is refused by the numeric picture: a notice is shown, focus stays on the
                // entry and the text is kept for correction.
                QTest::keyClick(f.shares, Qt::Key_Return);
                QTRY_COMPARE(answers.seen.size(), 1);
                afterLetters = f.form.focusWidget();
                kept = f.shares->text();
                f.shares->selectAll();
                QTest::keyClicks(f.shares, "1500");
                // The keypad period acts as the decimal point, so "1500", ".", "5" is stored as
                // 1500.5.
                QTest::keyClick(f.shares, Qt::Key_Period, Qt::KeypadModifier);
                QTest::keyClicks(f.shares, "5");
                QTest::keyClick(f.shares, Qt::Key_Return);
                f.ok()->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Completed);
        QCOMPARE(afterName, static_cast<QWidget *>(f.document));
        QCOMPARE(afterLetters, static_cast<QWidget *>(f.shares));
        QCOMPARE(kept, QString("abc"));
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].startsWith("Aviso: Valor numérico inválido"));
        Table<Socios> r(*s);
        r.rec.id_socio = 1;
        QCOMPARE(r.get(Socios::KEYID), NoError);
        QCOMPARE(r.rec.vl_quotas, 1500.5);
    }

    void enterMovesOnInAWindowInsideTheFrame()
    {
        // In the frame's document area the top-level widget is the frame:
        // the window's own rules still apply, and Enter never reaches its
        // default button from an entry.
        QMdiArea area;
        auto *window = new QDialog;
        auto *first = new PicturedEdit("n06", window);
        auto *second = new PicturedEdit("s10", window);
        auto *button = new QPushButton("&Consultar", window);
        button->setDefault(true);
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&] { ++pressed; });
        auto *layout = new QVBoxLayout(window);
        for (QWidget *w :
             {static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        int accepted = 0;
        first->setAcceptor([&](const QString &) {
            ++accepted;
            return true;
        });
        // The rules are installed on the dialog itself, not on the area, so they must still work
        // once the dialog is reparented into a subwindow.
        installKeyboardRules(window);
        area.addSubWindow(window);
        area.show();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        first->setFocus();
        QTest::keyClicks(first, "2");
        QTest::keyClick(first, Qt::Key_Return);
        // One Enter ran the acceptor once, left the default button unpressed and moved focus to
        // the next entry.
        QCOMPARE(accepted, 1);
        QCOMPARE(pressed, 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(second));
    }

    void dittoCopiesFromTheLastSavedRecord()
    {
        TempStore s;
        {
            Table<Socios> t(*s);
            PartnerForm f(t, Request::Insert);
            whenShown(
                [&] {
                    QTest::keyClicks(f.name, "Companhia Paulista");
                    QTest::keyClicks(f.entry, "032026");
                    f.ok()->click();
                },
                50);
            QCOMPARE(f.form.run(), Response::Completed);
        }
        Table<Socios> t(*s);
        t.clear();
        PartnerForm f(t, Request::Insert);
        whenShown(
            [&] {
                f.entry->setFocus();
                // Ctrl+' on the entry and Ctrl+` on the name each copy that field's value from the
                // last saved record, as the stored row shows.
                QTest::keyClick(f.entry, Qt::Key_Apostrophe, Qt::ControlModifier);
                f.name->setFocus();
                QTest::keyClick(f.name, Qt::Key_QuoteLeft, Qt::ControlModifier);
                f.ok()->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Completed);
        Table<Socios> r(*s);
        // The first insert took id 1, so this one takes 2.
        r.rec.id_socio = 2;
        QCOMPARE(r.get(Socios::KEYID), NoError);
        QCOMPARE(r.rec.nome.value(), QString("Companhia Paulista"));
        QCOMPARE(QDate(2026, 3, 1), stddate::toQDate(r.rec.ma_entrada));
    }

    void changedElsewhereShowsTheFreshRow()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Antes')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        PartnerForm f(t, Request::Change);
        MessageAnswerer answers;
        QString shownAfter;
        whenShown(
            [&] {
                Table<Socios> other(*s);
                other.rec.id_socio = 1;
                // The result of the read is discarded on purpose; the put that follows writes a
                // different name from another handle.
                other.get(Socios::KEYID).ignore();
                other.rec.nome = QString("Outra estação");
                other.put().ignore();
                f.name->selectAll();
                QTest::keyClicks(f.name, "Minha mudanca");
                f.ok()->click();
                // OK finds the row changed since it was read, refuses to save, and shows the
                // message that answers.seen records.
                QTRY_COMPARE(answers.seen.size(), 1);
                shownAfter = f.name->text();
                f.form.findChild<QPushButton *>("CANCEL")->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Cancelled);
        QVERIFY(
            answers.seen[0].startsWith("Registro não pode ser gravado: Este registro foi alterado por outra estação."));
        // After the refusal the edit shows the name from the other handle rather than the text
        // that was typed.
        QCOMPARE(shownAfter, QString("Outra estação"));
    }

    // A progress bar follows its state at each refresh: a share of a known
    // total, a busy bar for a count without one, empty before anything.
    void gaugeShowsItsState()
    {
        Gauge g;
        ScriptedPresenter p;
        FormModel m("Teste", "GaugeTest", nullptr, Request::None, &p);
        const int f = m.gauge("V:PROGRESSO", "Progresso:", [&] { return g; }).index();
        QVERIFY(m.open());
        FormPanel panel(m);
        auto *bar = panel.findChild<QProgressBar *>("V:PROGRESSO");
        QVERIFY(bar);
        QCOMPARE(bar->accessibleName(), QString("Progresso"));
        // A gauge only shows its state, so its field is read-only.
        QVERIFY(m.readOnly(f));
        struct Case {
            Gauge state;
            int maximum, value;
        };
        // A known total puts the bar on a scale of 1000: 250 of 1000 gives 250, and 5 of 3 is held
        // at 1000. A count without a total gives maximum 0, which is Qt's busy bar. Nothing at all
        // gives maximum 1 and value 0, an empty bar.
        const Case cases[] = {{{0, 0, ""}, 1, 0},
                              {{250, 1000, "250 de 1.000 linhas"}, 1000, 250},
                              {{5, 3, "5 de 3"}, 1000, 1000}, // more than announced: full, not past it
                              {{12, 0, "12 linhas"}, 0, -1}};
        for (const Case &c : cases) {
            g = c.state;
            m.refresh();
            QCOMPARE(bar->maximum(), c.maximum);
            // A busy bar has no meaningful value, so the value is compared only when the bar has a
            // maximum.
            if (c.maximum > 0)
                QCOMPARE(bar->value(), c.value);
            QCOMPARE(bar->format(), c.state.text);
            QCOMPARE(m.text(f), c.state.text);
        }
    }

    void formThatOnlyShowsHasNoOk()
    {
        TempStore s;
        Table<Socios> t(*s);
        t.clear();
        Form<Socios> m(t, Request::View, "Sócio", "ViewSociosTeste", nullptr);
        m.entry(&Socios::nome, "Nome:", "s40");
        FormOptions o;
        // With okShown off, the view hides OK and the cancel button, renamed "&Fechar", is the
        // only way out.
        o.okShown = false;
        o.cancelText = "&Fechar";
        m.setOptions(o);
        FormView v(m);
        bool okShown = true;
        whenShown(
            [&] {
                okShown = v.okButton()->isVisible();
                QCOMPARE(v.cancelButton()->text(), QString("&Fechar"));
                v.cancelButton()->click();
            },
            50);
        QCOMPARE(v.run(), Response::Cancelled);
        QVERIFY(!okShown);
    }

    void childListHighlightIsTheRowsCurrent()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, id_cliente, nome) VALUES (1, 10, 'A'), (2, 10, 'B'), "
                            "(3, 10, 'C')"),
                 NoError);
        Table<Socios> child(*s);
        // Reads only the rows whose id_cliente equals the lambda's 10, ordered by KEYID_CLIENTE,
        // so all three inserted partners are listed.
        auto rows = childRowsOf(
            child, &Socios::id_cliente, [] { return int64_t(10); }, Socios::KEYID_CLIENTE);
        rows->setColumns({fieldColumn("Nome", "s40", &Socios::nome)});
        ChildList list(*rows);
        QCOMPARE(rows->current(), 0);
        // Selecting a row in the view moves the rows' current index with it.
        list.list()->selectRow(2);
        QCOMPARE(rows->current(), 2);
        Socios seen;
        TableHandle h(*s, Socios::def(), &seen);
        // currentPosition() is enough to read row 2's record back through a separate handle.
        QCOMPARE(h.reget(rows->currentPosition()), NoError);
        QCOMPARE(seen.nome.value(), QString("C"));
        // A reload resets the current row to 0, and the list's highlight follows it.
        rows->reload();
        QCOMPARE(rows->current(), 0);
        QCOMPARE(list.currentRow(), 0);
    }

    void ctrlPageKeysMoveBetweenPages()
    {
        struct Vars {
            Str<10> a, b, c;
        } v;
        FormModel model("Páginas", "PaginasTeste", nullptr, Request::None, nullptr);
        model.setPageTitle(0, "Um");
        const int two = model.addPage("Dois");
        const int three = model.addPage("Três");
        // Page two is always hidden, so Ctrl+PageDown from page one must skip it and land on page
        // three.
        model.setPageVisibleIf(two, [] { return false; }); // hidden pages are skipped
        model.entry("V:A", "A:", "s10", &v.a);
        model.entry("V:B", "B:", "s10", &v.b, two);
        model.entry("V:C", "C:", "s10", &v.c, three);
        FormView view(model);
        QWidget *onThree = nullptr, *backOnOne = nullptr;
        whenShown(
            [&] {
                auto *a = view.findChild<QLineEdit *>("V:A");
                a->setFocus();
                QTest::keyClick(a, Qt::Key_PageDown, Qt::ControlModifier);
                onThree = QApplication::focusWidget();
                // Ctrl+Shift+Tab moves back a page, again skipping the hidden one, and lands on
                // the first entry of page one.
                QTest::keyClick(onThree, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
                backOnOne = QApplication::focusWidget();
                view.cancelButton()->click();
            },
            50);
        view.run();
        QCOMPARE(onThree, view.findChild<QWidget *>("V:C"));
        QCOMPARE(backOnOne, view.findChild<QWidget *>("V:A"));
    }

    void deleteAsksThenDeletes()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Sai')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        MessageAnswerer answers;
        // No keys are scripted here: the delete confirmation alone decides the outcome. "Cancelar"
        // leaves the row, and the later "Ok" deletes it.
        answers.answers << "Cancelar";
        PartnerForm keep(t, Request::Delete);
        QCOMPARE(keep.form.run(), Response::Cancelled);
        QCOMPARE(rows(*s, "SELECT count(*) FROM socios"), 1);
        answers.answers << "Ok";
        PartnerForm go(t, Request::Delete);
        QCOMPARE(go.form.run(), Response::Completed);
        QCOMPARE(rows(*s, "SELECT count(*) FROM socios"), 0);
        QCOMPARE(answers.seen.first(),
                 QString("Confirma Excluir: Você deseja excluir o registro marcado.  Pressione Ok para confirmar."));
    }
};

QTEST_MAIN(TestForm)
#include "tst_form.moc"
