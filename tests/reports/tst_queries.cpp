/*
 * Checks two list screens and a printout against a temporary store: the receivables list filtered
 * by company, situation and debtor, with its overdue days and red colouring, and the back office's
 * order list with its read-only order form and PDF printout. initTestCase first checks how the
 * store writes a day number, then seeds customers and titles (ctr rows) through raw SQL.
 * backOfficeOrders inserts the order rows that theBackOfficeOrderPrintout reads later, so the
 * slots rely on Qt Test running them in declared order. ScriptedPresenter records the messages
 * shown, and ScriptedLookups answers the pick lists from the functions the tests set.
 */
#include "pdf_tools.h"
#include "reports/pdf_output.h"
#include "reports/queries/backoffice_order_printout.h"
#include "reports/queries/backoffice_orders_query.h"
#include "reports/queries/receivables_query.h"
#include "scripted_lookups.h"
#include "scripted_presenter.h"
#include "temp_store.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::reports;
using namespace zev::ui;

namespace {

// A fixed today is passed to every list, so each due date below is an offset from it and the days
// overdue come out exact: a title due kToday - 1 is one day overdue.
constexpr int32_t kToday = 46000; // a day number; titles are dated around it

// The texts of a column of the list, top to bottom.
QStringList column(BrowseModel &b, int col)
{
    QStringList out;
    // Reads the DisplayRole text of every row in column col, trimmed so that padded display texts
    // compare equal to the plain expected strings.
    for (int r = 0; r < b.rows()->rowCount(); ++r)
        out << b.rows()->data(b.rows()->index(r, col), Qt::DisplayRole).toString().trimmed();
    return out;
}

QString date(int32_t day)
{
    // Turns a day number into an SQL date literal by counting days from the base date that
    // initTestCase confirms the store uses; day 0 becomes NULL, which is how unpaid titles get no
    // payment date.
    return day ? QString("'%1'").arg(QDate(1800, 12, 28).addDays(day).toString(Qt::ISODate)) : QString("NULL");
}

} // namespace

class TestQueries : public QObject {
    Q_OBJECT
    TempStore s;
    ScriptedPresenter presenter;
    ScriptedLookups lookups;

    // Inserts one title with face value 100.00, issued 30 days before it falls due, with the given
    // balance and payment day (0 leaves it NULL). Bank and portfolio are "Banco <number>" and
    // "Carteira <number>", so a highlighted row can be recognised by them. The values are pasted
    // into the SQL as they are, so number and balance must contain no quotes.
    void title(int company, const QString &number, int debtor, int32_t due, const QString &balance, int32_t paid = 0)
    {
        QVERIFY(s.db->exec(QString("INSERT INTO ctr(id_empresa, numer, deved, emiss, vecto, valor, saldo, data_recbto, "
                                   "portador, carteira) VALUES (%1, '%2', %3, %4, %5, '100.00', '%6', %7, 'Banco %2', "
                                   "'Carteira %2')")
                               .arg(company)
                               .arg(number)
                               .arg(debtor)
                               .arg(date(due - 30), date(due))
                               .arg(balance, date(paid)))
                    .ok());
    }

private slots:
    void initTestCase()
    {
        // Day numbers are stored as dates: find how the store writes one.
        Table<Ctr> probe(*s);
        // A probe is added through the typed Table API and read back as text. If the store did not
        // write vecto as an ISO date on the same base as date(), every raw insert below would
        // disagree with what the lists read.
        probe.rec.numer = QString("SONDA");
        probe.rec.vecto = kToday;
        QCOMPARE(probe.add(), NoError);
        Stmt st = s.db->prepare("SELECT vecto FROM ctr WHERE numer = 'SONDA'");
        QVERIFY(st.row());
        QCOMPARE(st.text(0), QDate(1800, 12, 28).addDays(kToday).toString(Qt::ISODate));
        // Removes the probe so it never shows up in the lists.
        QVERIFY(s.db->exec("DELETE FROM ctr").ok());

        QVERIFY(s.db->exec("INSERT INTO clientes(id, razao, lib_cred, alerta, obs) VALUES "
                           "(7, 'Comercial Ipê Ltda', 1, 0, ''), (8, 'Outro Cliente', 0, 1, 'Cobrar na entrega')")
                    .ok());
        // Debtor 7 of company 1: the situation edges and the day rules.
        title(1, "PAGO", 7, kToday - 40, "0.00");
        title(1, "UM", 7, kToday - 35, "0.01");
        title(1, "CINCO", 7, kToday - 30, "0.05");
        title(1, "NOVE", 7, kToday - 25, "0.09");
        title(1, "DEZ", 7, kToday - 20, "0.10");
        title(1, "ONTEM", 7, kToday - 1, "100.00");
        title(1, "ATRASO", 7, kToday - 10, "0.00", kToday - 7); // paid 3 days late
        title(1, "FUTURO", 7, kToday + 5, "50.00");
        title(2, "OUTRA", 7, kToday - 1, "70.00"); // another company
        title(1, "OUTRO", 8, kToday - 1, "70.00"); // another debtor
    }

    void theSituationFilterAndTheCompany_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QStringList>("listed");
        // Situations 1, 2 and 3 select paid, open and all titles. The rows come in due-date order,
        // so ATRASO (due kToday - 10) follows PAGO (kToday - 40). OUTRA and OUTRO never appear,
        // because the list is for company 1 and debtor 7.
        QTest::newRow("Pagas: balance below 0,01") << 1 << QStringList{"PAGO", "ATRASO"};
        QTest::newRow("Em Aberto: balance above 0,09") << 2 << QStringList{"DEZ", "ONTEM", "FUTURO"};
        QTest::newRow("Todas") << 3 << QStringList{"PAGO", "UM", "CINCO", "NOVE", "DEZ", "ATRASO", "ONTEM", "FUTURO"};
    }
    void theSituationFilterAndTheCompany()
    {
        QFETCH(int, situation);
        QFETCH(QStringList, listed);
        ReceivablesList q(*s, 1, situation, 7, kToday);
        q.open(false);
        QCOMPARE(column(q, 0), listed); // by due date
        // The debtor's name is put in the CLI:RAZAO control whatever the situation.
        QCOMPARE(q.controlsModel().text(q.controlsModel().indexOf("CLI:RAZAO")), QString("Comercial Ipê Ltda"));
    }

    void daysOverdueAndTheirColours_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("dueRed");
        QTest::addColumn<bool>("daysRed");
        // Column 6 holds the days overdue. For open titles it is today minus the due day (ONTEM 1,
        // FUTURO -5); for ATRASO it is the payment day minus the due day, (kToday - 7) - (kToday -
        // 10) = 3. UM at 0,01 gets red days but no red due date, while CINCO at 0,05 gets both.
        QTest::newRow("due yesterday, open") << "ONTEM"
                                             << "1" << true << true;
        QTest::newRow("paid 3 days late") << "ATRASO"
                                          << "3" << false << true;
        QTest::newRow("not due yet") << "FUTURO"
                                     << "-5" << false << false;
        QTest::newRow("balance 0,01, long due") << "UM"
                                                << "35" << false << true;
        QTest::newRow("balance 0,05, long due") << "CINCO"
                                                << "30" << true << true;
    }
    void daysOverdueAndTheirColours()
    {
        QFETCH(QString, number);
        QFETCH(QString, days);
        QFETCH(bool, dueRed);
        QFETCH(bool, daysRed);
        ReceivablesList q(*s, 1, 3, 7, kToday);
        q.open(false);
        const int row = column(q, 0).indexOf(number);
        QVERIFY(row >= 0);
        BrowseRows *r = q.rows();
        QCOMPARE(r->data(r->index(row, 6), Qt::DisplayRole).toString().trimmed(), days);
        const auto red = [&](int col, int role) {
            return r->data(r->index(row, col), role).value<QColor>() == QColor(Qt::red);
        };
        QCOMPARE(red(2, Qt::ForegroundRole), dueRed);
        QCOMPARE(red(6, Qt::ForegroundRole), daysRed);
        // Highlighted: white on red.
        QCOMPARE(red(2, BrowseRows::SelectedBackgroundRole), dueRed);
        QCOMPARE(r->data(r->index(row, 6), BrowseRows::SelectedForegroundRole).value<QColor>() == QColor(Qt::white),
                 daysRed);
        // The number column is uncoloured in every case.
        QVERIFY(!red(0, Qt::ForegroundRole));
        // The highlighted title's bank and portfolio.
        q.highlight(row);
        QCOMPARE(q.controlsModel().text(q.controlsModel().indexOf("CTR:PORTADOR")), "Banco " + number);
        QCOMPARE(q.controlsModel().text(q.controlsModel().indexOf("CTR:CARTEIRA")), "Carteira " + number);
    }

    void theDebtorEntry()
    {
        // With debtor 0 the list opens empty and the name control prompts for a debtor. Both the
        // list and its controls model get the lookups, since the ID_DEVED entry runs the customer
        // lookup.
        ReceivablesList q(*s, 1, 3, 0, kToday);
        q.setPresenter(&presenter);
        q.setLookups(&lookups);
        q.controlsModel().setLookups(&lookups);
        q.open(false);
        FormModel &c = q.controlsModel();
        QCOMPARE(q.rows()->rowCount(), 0);
        QCOMPARE(c.text(c.indexOf("CLI:RAZAO")), QString("Selecione um Devedor!"));
        // A number typed on the list goes to the debtor entry.
        QCOMPARE(q.typeOnList("7"), BrowseModel::Typed::ToTabEntry);

        // An id that matches nothing opens the customer list; cancelling keeps the focus.
        lookups.customers = {};
        // With no customer function set, the lookup opens ("customer" is recorded) and counts as
        // cancelled, so type fails and no rows are read.
        QVERIFY(!c.type("ID_DEVED", "99"));
        QCOMPARE(lookups.opened, QStringList{"customer"});
        QCOMPARE(q.rows()->rowCount(), 0);
        // Choosing one takes its id, reads the list and names it.
        lookups.customers = [](Clientes &chosen) {
            chosen.id = 7;
            chosen.razao = QString("Comercial Ipê Ltda");
            return true;
        };
        // Now the lookup answers with id 7, so the typed 99 is replaced and all 8 titles of
        // company 1 and debtor 7 are listed.
        QVERIFY(c.type("ID_DEVED", "99"));
        QCOMPARE(q.debtor(), 7);
        QCOMPARE(q.rows()->rowCount(), 8);
        QCOMPARE(c.text(c.indexOf("CLI:RAZAO")), QString("Comercial Ipê Ltda"));
        // Letters are not a debtor.
        QVERIFY(!c.type("ID_DEVED", "abc"));
        QCOMPARE(q.debtor(), 7);
        // The situation list reads the list again.
        QVERIFY(c.choose(c.indexOf("LSIT"), 1));
        QCOMPARE(column(q, 0), (QStringList{"DEZ", "ONTEM", "FUTURO"}));
    }

    // --- the back office's orders

    void backOfficeOrders()
    {
        // Four orders go in: ids 1 and 2 are deliveries 1 and 2 of order 500 in company 1, id 3
        // belongs to company 2, and id 4 is order 600 dated today. The note and a description hold
        // quotes and a newline, to show that such text survives. The item of delivery 2 must never
        // be listed with delivery 1.
        QVERIFY(
            s.db->exec(QString("DELETE FROM pedcon; DELETE FROM pedicon;"
                               "INSERT INTO pedcon(id_pedcon, id_empresa, numero, num_entrega, data_pedido, situacao, "
                               "id_cliente, "
                               "valor_total, tipo, sit_ped, sit_descr, num_ped_zev, obs, vol_m3) VALUES "
                               "(1, 1, 500, 1, %1, 3, 7, '150.00', 'N', 4, '', '12-A-7', 'Entregar \"já\"\nde manhã', "
                               "'1.250'),"
                               "(2, 1, 500, 2, %2, 1, 7, '80.00', 'X', 5, 'Em separação', '', '', '0'),"
                               "(3, 2, 900, 1, %2, 2, 7, '10.00', 'D', 3, '', '', '', '0'),"
                               "(4, 1, 600, 1, %3, 2, 7, '0.00', 'O', 6, '', '', '', '0');"
                               "INSERT INTO pedicon(id_pedcon, ordem, id_empresa, num_pedido, id_produto, "
                               "descr_produto, comple, "
                               "qtdade, descp, preco_unit) VALUES "
                               "(1, 1, 1, 500, 10, 'Parafuso \"sextavado\"', 'aço inox', '10.00', '5.00', '1.2345'),"
                               "(1, 2, 1, 500, 11, 'Porca', '', '20.00', '0.00', '0.5000'),"
                               "(2, 1, 1, 500, 12, 'Arruela da outra entrega', '', '3.00', '0.00', '2.0000');")
                           .arg(date(kToday - 10), date(kToday - 5), date(kToday)))
                .ok());
        int printed = 0;
        // The print callback only records the id it receives, so the effect of q.print() can be
        // checked.
        BackOfficeOrdersList q(*s, 1, 7, [&](Database &, int32_t company, int32_t id) {
            QCOMPARE(company, 1);
            printed = id;
        });
        q.setPresenter(&presenter);
        q.open(false);
        QCOMPARE(q.typeOnList("8"), BrowseModel::Typed::ToTabEntry); // a customer's code
        // Newest first, company 1 only; the situation's own text wins; codes as texts.
        QCOMPARE(column(q, 0), (QStringList{"00000600", "00000500", "00000500"}));
        QCOMPARE(column(q, 1), (QStringList{"00000001", "00000002", "00000001"}));
        QCOMPARE(column(q, 4), (QStringList{"Liberado", "Em separação", "Faturado"}));
        QCOMPARE(column(q, 8), (QStringList{"CA", "", "FT"}));
        // Columns 4 and 9 carry the group header texts Número and Pedido.
        QCOMPARE(q.rows()->headerData(4, Qt::Horizontal, BrowseRows::GroupRole).toString(), QString("Número"));
        QCOMPARE(q.rows()->headerData(9, Qt::Horizontal, BrowseRows::GroupRole).toString(), QString("Pedido"));

        // Insert and Delete are refused in words; nothing is offered as a button.
        presenter.clear();
        q.doInsert();
        q.doDelete();
        QCOMPARE(presenter.captions(), (QStringList{"Solicitação Inválida", "Solicitação Inválida"}));
        QVERIFY(presenter.shown[0].text.startsWith("Este procedimento foi chamado para incluir"));
        QVERIFY(presenter.shown[1].text.startsWith("Este procedimento foi chamado para excluir"));

        // "Consulta Pedido": read only, with the items of that delivery only.
        q.highlight(2);
        QVERIFY(q.readHighlighted());
        {
            BackOfficeOrderForm form(*s, q.rec, &presenter);
            QVERIFY(form.model().viewOnly());
            QVERIFY(!static_cast<FormModel &>(form.model()).options().okShown);
            QCOMPARE(static_cast<FormModel &>(form.model()).options().cancelText, QString("&Fechar"));
            QCOMPARE(form.model().title(), QString("Consulta Pedido"));
            QCOMPARE(form.items().count(), 2);
            // The item cell joins description and complement with a newline.
            QCOMPARE(form.items().rows()->data(form.items().rows()->index(0, 1), Qt::DisplayRole).toString(),
                     QString("Parafuso \"sextavado\"\naço inox"));
            QCOMPARE(form.model().text(form.model().indexOf("TIPO")), QString("Normal"));
            QCOMPARE(form.model().text(form.model().indexOf("SITUACAO")), QString("Faturado"));
        }
        q.print();
        // print() passes on the id of the highlighted order.
        QCOMPARE(printed, 1);

        // A customer whose credit is not released, with a note; an empty id
        // says nothing of credit.
        presenter.clear();
        FormModel &c = q.controlsModel();
        // Customer 8 has lib_cred 0 and alerta 1 from initTestCase, which gives the credit warning
        // and then the note. It has no orders, so the list is empty and Consultar is disabled.
        QVERIFY(c.type("ID_CLIENTE", "8"));
        QCOMPARE(presenter.captions(), (QStringList{"Aviso", "Alerta Anotação Cliente"}));
        QCOMPARE(presenter.shown[0].text, QString("Crédito não liberado para o cliente!"));
        QCOMPARE(presenter.shown[1].text, QString("Cobrar na entrega"));
        QCOMPARE(q.rows()->rowCount(), 0);
        int consult = -1;
        for (int i = 0; i < q.actionCount(); ++i)
            if (q.action(i).text == "&Consultar")
                consult = i;
        QVERIFY(consult >= 0 && !q.actionEnabled(consult));
        presenter.clear();
        // Id 0 clears the customer and shows no warnings at all.
        QVERIFY(c.type("ID_CLIENTE", "0"));
        QVERIFY(presenter.shown.isEmpty());
    }

    void theBackOfficeOrderPrintout()
    {
        backoffice::PrintedOrder p;
        // Reads the order inserted by backOfficeOrders, which has to run before this slot.
        QVERIFY(backoffice::loadOrder(*s, 1, 1, &p));
        QCOMPARE(p.items.size(), size_t(2)); // not the item of delivery 2
        QTemporaryDir dir;
        const QString file = dir.filePath("pedido.pdf");
        // The numbers print with decimal commas: the unit price 1.2345 appears as 1,23 and vol_m3
        // 1.250 as 1,250.
        QVERIFY(writePdf(backoffice::pages(p), file, {}));
        const QString text = pdf::text(file);
        for (const char *expected : {"Pedido:", "00000500", "Comercial Ipê Ltda", "Quantidade", "Descrição do Produto",
                                     "Preço Unitário", "Parafuso \"sextavado\" aço inox", "1,23", "Porca",
                                     "Total do Pedido", "150,00", "1,250", "Faturado", "Normal"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        QVERIFY(!text.contains("Arruela"));
        // An id with no order makes loadOrder fail.
        QVERIFY(!backoffice::loadOrder(*s, 1, 77, &p));
    }
};

QTEST_MAIN(TestQueries)
#include "tst_queries.moc"
