#include "common/stddate.h"
#include "gui_helpers.h"
#include "store/tables.h"
#include "temp_store.h"
#include "scripted_presenter.h"
#include "ui/form.h"
#include "ui/form_view.h"
#include "ui/pictured_edit.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;

namespace {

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
    PicturedEdit *name, *document, *shares, *entry;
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
    int declare(Table<Socios> &t)
    {
        FormOptions o;
        o.confirmCancel = true;
        model.setOptions(o);
        model.entry(&Socios::nome, "Nome/Razão Social:", "@s40");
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
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void insertAddsItsRowAtOnceAndCancelDeletesIt()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (7, 'Existente')"), NoError);
        Table<Socios> t(*s);
        t.clear();
        PartnerForm f(t, Request::Insert);
        MessageAnswerer answers;
        answers.answers << "Sim";
        int whileOpen = 0;
        whenShown(
            [&] {
                whileOpen = rows(*s, "SELECT count(*) FROM socios WHERE id_socio = 8");
                QTest::keyClicks(f.name, "Novo socio");
                QTest::keyClick(&f.form, Qt::Key_Escape);
            },
            50);
        QCOMPARE(f.form.run(), Response::Cancelled);
        QCOMPARE(whileOpen, 1); // numbered highest + 1 and added before anything was typed
        QCOMPARE(answers.seen, QStringList({"Cancelar Alteração: Tem certeza que deseja cancelar?"}));
        QCOMPARE(rows(*s, "SELECT count(*) FROM socios"), 1);
    }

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
                QTRY_COMPARE(f.form.focusWidget(), static_cast<QWidget *>(f.document));
                f.document->selectAll();
                QTest::keyClicks(f.document, "123.456.789-09");
                f.ok()->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Completed);
        QVERIFY(stayed);
        QVERIFY(f.documentRuleRuns >= 2);
        Table<Socios> r(*s);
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
                QTest::keyClick(f.name, Qt::Key_Return);
                afterName = f.form.focusWidget();
                f.shares->setFocus();
                QTest::keyClicks(f.shares, "abc");
                QTest::keyClick(f.shares, Qt::Key_Return);
                QTRY_COMPARE(answers.seen.size(), 1);
                afterLetters = f.form.focusWidget();
                kept = f.shares->text();
                f.shares->selectAll();
                QTest::keyClicks(f.shares, "1500");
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
                QTest::keyClick(f.entry, Qt::Key_Apostrophe, Qt::ControlModifier);
                f.name->setFocus();
                QTest::keyClick(f.name, Qt::Key_QuoteLeft, Qt::ControlModifier);
                f.ok()->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Completed);
        Table<Socios> r(*s);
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
                other.get(Socios::KEYID).ignore();
                other.rec.nome = QString("Outra estação");
                other.put().ignore();
                f.name->selectAll();
                QTest::keyClicks(f.name, "Minha mudanca");
                f.ok()->click();
                QTRY_COMPARE(answers.seen.size(), 1);
                shownAfter = f.name->text();
                f.form.findChild<QPushButton *>("CANCEL")->click();
            },
            50);
        QCOMPARE(f.form.run(), Response::Cancelled);
        QVERIFY(
            answers.seen[0].startsWith("Registro não pode ser gravado: Este registro foi alterado por outra estação."));
        QCOMPARE(shownAfter, QString("Outra estação"));
    }

    void deleteAsksThenDeletes()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO socios(id_socio, nome) VALUES (1, 'Sai')"), NoError);
        Table<Socios> t(*s);
        t.rec.id_socio = 1;
        QCOMPARE(t.get(Socios::KEYID), NoError);
        MessageAnswerer answers;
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
