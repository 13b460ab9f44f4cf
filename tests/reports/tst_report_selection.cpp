/*
 * Tests the report selection windows and the command-line report program against a small data
 * folder made once with one customer. It checks that catalogue ids name the right procedures, that
 * every report's layout fits its page, what "&Emitir" refuses, remembered choices, typing into a
 * real window, the cancellable progress window, and the external program's exit codes, messages
 * and output files. XDG_CONFIG_HOME is pointed into the temporary folder before anything else
 * runs, and the program started through QProcess inherits it.
 */
#include "gui_helpers.h"
#include "listing_fixture.h"
#include "pdf_tools.h"
#include "scripted_presenter.h"

#include "reports/listings/report_catalogue.h"
#include "reports/queries/report_selection.h"
#include "ui/form_view.h"
#include "ui/long_work.h"

#include <QApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace zev;
using namespace zev::reports;
using namespace zev::reports::listings;
using namespace listing_fixture;

namespace {

// Holds the exit code and both output streams of one run; code stays -1 when the program did not
// finish.
struct Run {
    int code = -1;
    QString out, err;
};

Run zevrel(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZEVREL_PATH), args);
    // Waits up to 60 s; a hang or a failed start returns the default Run, whose -1 matches no
    // expected code.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestReportSelection : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString folder;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
        folder = tmp.filePath(QStringLiteral("dados"));
        QDir().mkpath(folder);
        // Creates the store in folder and fills it through the listing fixture, adding customer 1,
        // whose name the PDF check at the end looks for.
        auto opened = store::openStore(folder, nullptr);
        QVERIFY(opened.ok() && base(*opened.db));
        QVERIFY(add(*opened.db, customer(1, QStringLiteral("Cliente Um"))));
    }

    // The reports the program opens by id are the ones the ids name.
    void idsNameTheirReports()
    {
        using I = ReportId;
        const std::pair<I, const char *> ids[] = {
            {I::Orders, "RelPedidos"},         {I::BackOfficeOrders, "RelPedidoConsulta"},
            {I::Receivables, "RelCTR"},        {I::Commission, "RelComissao"},
            {I::Customers, "RelClientes"},     {I::InactiveCustomers, "RelClientesInativos"},
            {I::CustomerData, "AtDadosOrvane"}};
        for (const auto &[id, procedure] : ids)
            QCOMPARE(report(id).procedure, QString::fromLatin1(procedure));
        // The counts must also match, so a catalogue report with no entry in this table fails.
        QCOMPARE(reportCatalogue().size(), std::size(ids));
    }

    // Every report's layout is sound: no cell overlaps another or leaves the page.
    void layoutsAreSound()
    {
        auto db = store::Database::openFile(folder, false, nullptr);
        for (const ReportDecl &r : reportCatalogue()) {
            // Every date field gets the same day, so no period is missing or reversed; all other
            // fields keep their initial values.
            Selection sel = initialSelection(r);
            for (auto &[name, v] : sel.numbers)
                if (r.field(name)->kind == SelectionKind::Date)
                    v = day(2026, 12, 1);
            // The pedidos-consulta report is run with MODELO 1 to 5, every other report once.
            for (int model = 1; model <= (r.name == u"pedidos-consulta" ? 5 : 1); ++model) {
                if (r.field(QStringLiteral("MODELO")))
                    sel.numbers[QStringLiteral("MODELO")] = model;
                BandRecorder rec;
                // BandRecorder collects the layout the report would print. checkLayout returns its
                // problems as texts, empty when there are none, and they are joined into the
                // failure message.
                QCOMPARE(r.run(ListingContext(*db, 1, day(2026, 12, 14), 1), sel, rec), Outcome::Done);
                QVERIFY2(checkLayout(rec.layout()).isEmpty(),
                         qPrintable(r.name + QStringLiteral(": ") + checkLayout(rec.layout()).join(u'\n')));
            }
        }
    }

    // The window's checks: what "&Emitir" refuses, where the focus goes, the
    // message when there is one; the remembered choices.
    void checks_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("typed"); // name=text
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        // An empty focus means the checks pass and the report prints. An empty message means the
        // refusal only moves the focus: RelCTR shows messages for a missing or reversed period,
        // while RelPedidoConsulta only moves the focus.
        QTest::newRow("pedidos sem datas") << "RelPedidos" << QStringList{} << "VDATA_INI" << QString();
        QTest::newRow("pedidos sem fim") << "RelPedidos" << QStringList{"VDATA_INI=01/12/2026"} << "VDATA_FIM"
                                         << QString();
        QTest::newRow("ctr sem início") << "RelCTR" << QStringList{} << "DT_INI"
                                        << "Selecione data Inicial";
        QTest::newRow("ctr invertido") << "RelCTR" << QStringList{"DT_INI=10/12/2026", "DT_FIM=01/12/2026"} << "DT_FIM"
                                       << "Período Inicail maior que Período Final!\nVerifique!";
        QTest::newRow("consulta invertida")
            << "RelPedidoConsulta" << QStringList{"DT_INI=10/12/2026", "DT_FIM=01/12/2026"} << "DT_FIM" << QString();
        QTest::newRow("comissão sem início") << "RelComissao" << QStringList{} << "DT_INI" << QString();
        QTest::newRow("clientes") << "RelClientes" << QStringList{"V:UF=sc"} << QString() << QString();
    }
    void checks()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, typed);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        auto db = store::Database::openFile(folder, false, nullptr);
        ScriptedPresenter messages;
        int printed = 0;
        ReportRunner runner;
        runner.print = [&](const ReportDecl &, const Selection &) { ++printed; };
        ReportSelectionForm w(*db, 1, *findReport(report), &messages, runner);
        QVERIFY(w.form().open());
        // Each entry is split at its first "=" into field name and text.
        for (const QString &t : typed)
            QVERIFY(w.form().type(t.section(u'=', 0, 0), t.section(u'=', 1)));
        w.form().ok();
        QVERIFY(!w.form().closed()); // the window stays open after printing too
        if (focus.isEmpty()) {
            QCOMPARE(printed, 1);
            QCOMPARE(w.selection().text(QStringLiteral("V:UF")), QStringLiteral("sc"));
            return;
        }
        QCOMPARE(printed, 0);
        QCOMPARE(w.form().focusField(), w.form().indexOf(focus));
        // Only the first message shown is compared; when there is none, the empty string is
        // expected.
        QCOMPARE(messages.shown.isEmpty() ? QString() : messages.shown.first().text, message);
    }

    // " Faturado" chosen once is where the window starts the next time.
    void remembersChoices()
    {
        auto db = store::Database::openFile(folder, false, nullptr);
        {
            // The first window is destroyed before the second is made; choice index 2 reads back
            // as number 3.
            ReportSelectionForm w(*db, 1, *findReport(QStringLiteral("RelPedidoConsulta")), nullptr, {});
            QVERIFY(w.form().open());
            QVERIFY(w.form().choose(w.form().indexOf(QStringLiteral("LSIT")), 2));
        }
        ReportSelectionForm again(*db, 1, *findReport(QStringLiteral("RelPedidoConsulta")), nullptr, {});
        QCOMPARE(again.selection().number(QStringLiteral("LSIT")), 3);
    }

    // Each selection window typed as a person does: the dates, Tab, Enter
    // on "&Emitir"; the report receives what was typed.
    void typedWindows_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("pedidos") << "RelPedidos"
                                 << "VDATA_INI"
                                 << "VDATA_FIM";
        QTest::newRow("consulta") << "RelPedidoConsulta"
                                  << "DT_INI"
                                  << "DT_FIM";
        QTest::newRow("ctr") << "RelCTR"
                             << "DT_INI"
                             << "DT_FIM";
        QTest::newRow("comissão") << "RelComissao"
                                  << "DT_INI"
                                  << "DT_FIM";
        QTest::newRow("inativos") << "RelClientesInativos"
                                  << "DT1"
                                  << "DT2";
        QTest::newRow("clientes") << "RelClientes"
                                  << "V:UF" << QString();
    }
    void typedWindows()
    {
        QFETCH(QString, report);
        QFETCH(QString, first);
        QFETCH(QString, second);
        auto db = store::Database::openFile(folder, false, nullptr);
        // A real presenter and FormView, so the window is driven through key and mouse events.
        zev::ui::WidgetPresenter presenter;
        Selection got;
        ReportRunner runner;
        runner.print = [&](const ReportDecl &, const Selection &s) { got = s; };
        ReportSelectionForm w(*db, 1, *findReport(report), &presenter, runner);
        zev::ui::FormView view(w.form(), nullptr, db.get());
        QVERIFY(view.start());
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const bool dates = !second.isEmpty();
        // Dates are typed as digits, day, month, year, and must arrive as the day numbers compared
        // below; the customer report gets a text instead.
        QVERIFY(typeAndLeave(&view, qPrintable(first), dates ? QStringLiteral("01122026") : QStringLiteral("sc")));
        if (dates)
            QVERIFY(typeAndLeave(&view, qPrintable(second), QStringLiteral("31122026")));
        QTest::mouseClick(view.okButton(), Qt::LeftButton);
        // The selection may reach the runner after the click returns, so QTRY waits until it holds
        // a number or a text.
        QTRY_VERIFY(!got.numbers.empty() || !got.texts.empty());
        if (dates) {
            QCOMPARE(got.number(first), day(2026, 12, 1));
            QCOMPARE(got.number(second), day(2026, 12, 31));
        } else {
            QCOMPARE(got.text(first), QStringLiteral("sc"));
        }
        // The window stays open after printing and keeps its "&Emitir" button.
        QVERIFY(view.isVisible());
        QCOMPARE(view.okButton()->text(), QStringLiteral("&Emitir"));
        view.close();
    }

    // The progress window: "N% Completed" as the work tells it, and
    // "Cancel" stops the work between rows.
    void progressAndCancel()
    {
        QString seen;
        // The work climbs to 40% quickly, then stays there at 20 ms a step, long enough for the
        // timer to see the label and press Cancel; c.cancel is checked on every step.
        const auto work = [](zev::ui::WorkControl &c) {
            for (int i = 0; i <= 100 && !c.cancel; ++i) {
                c.percent = std::min(i, 40);
                QThread::msleep(i < 40 ? 2 : 20);
            }
        };
        // Fires while runCancellable blocks in the modal progress dialog; the first QPushButton
        // found is taken to be Cancel.
        QTimer::singleShot(300, [&] {
            auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTRY_COMPARE(dialog->labelText(), QStringLiteral("40% Completed"));
            seen = dialog->windowTitle();
            dialog->findChild<QPushButton *>()->click();
        });
        // Cancelled work makes runCancellable return false, and work that finishes returns true.
        QVERIFY(!zev::ui::runCancellable(nullptr, QStringLiteral("Generating Report"), work));
        QCOMPARE(seen, QStringLiteral("Generating Report"));
        QVERIFY(zev::ui::runCancellable(nullptr, QStringLiteral("Generating Report"),
                                        [](zev::ui::WorkControl &c) { c.percent = 100; }));
    }

    // zevrel: the exit codes and the reasons, and the files it writes.
    void zevrelExits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        // Code 0 writes the file. Code 2 is for bad arguments: an unknown report, an invalid date,
        // an option the report does not take, or no --saida. Code 1 is for failures found while
        // running: a reversed or missing period, an unknown salesman, or an output folder that
        // does not exist. Dates are accepted both as ISO and as dd/mm/yyyy.
        QTest::newRow("pdf") << QStringList{"--relatorio", "clientes", "--saida", "out.pdf"} << 0 << "gravado em";
        QTest::newRow("csv") << QStringList{"--relatorio", "contas-receber", "--de",    "2026-12-01",
                                            "--ate",       "31/12/2026",     "--saida", "out.csv"}
                             << 0 << "gravado em";
        QTest::newRow("desconhecido") << QStringList{"--relatorio", "vendas", "--saida", "x.pdf"} << 2
                                      << "desconhecido";
        QTest::newRow("data errada") << QStringList{"--relatorio", "pedidos", "--de", "32/12/2026", "--saida", "x.pdf"}
                                     << 2 << "não é uma data";
        QTest::newRow("opção de outro") << QStringList{"--relatorio", "clientes", "--de",
                                                       "01/12/2026",  "--saida",  "x.pdf"}
                                        << 2 << "não vale";
        QTest::newRow("invertido") << QStringList{"--relatorio", "contas-receber", "--de",    "10/12/2026",
                                                  "--ate",       "01/12/2026",     "--saida", "x.pdf"}
                                   << 1 << "Período Inicail maior que Período Final! Verifique!";
        QTest::newRow("sem período") << QStringList{"--relatorio", "pedidos", "--saida", "x.pdf"} << 1
                                     << "data inicial";
        QTest::newRow("vendedor inexistente")
            << QStringList{"--relatorio", "clientes", "--vendedor", "99", "--saida", "x.pdf"} << 1
            << "Vendedor 99 não encontrado";
        QTest::newRow("pasta inexistente")
            << QStringList{"--relatorio", "clientes", "--saida", "nao/existe/x.pdf"} << 1 << QString();
        QTest::newRow("sem saída") << QStringList{"--relatorio", "clientes"} << 2 << "--saida";
    }
    void zevrelExits()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, says);
        QTemporaryDir out;
        // Each row's --saida value is moved into a fresh temporary folder, inside which nao/existe
        // does not exist.
        const int at = int(args.indexOf(QStringLiteral("--saida")));
        if (at >= 0)
            args[at + 1] = out.filePath(args[at + 1]);
        // --dados points the program at the folder made in initTestCase.
        const Run r = zevrel(QStringList{QStringLiteral("--dados"), folder} + args);
        QVERIFY2(r.code == code, qPrintable(r.err + r.out));
        QVERIFY2((r.err + r.out).contains(says), qPrintable(r.err + r.out));
        // A failed run must leave no file behind, hidden ones included; a PDF from a good run must
        // contain the customer's name.
        if (code != 0)
            QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        else if (args[at + 1].endsWith(u".pdf"))
            QVERIFY(pdf::text(args[at + 1]).contains(QStringLiteral("Cliente Um")));
    }
};

QTEST_MAIN(TestReportSelection)
#include "tst_report_selection.moc"
