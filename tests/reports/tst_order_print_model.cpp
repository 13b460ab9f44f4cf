/*
 * Exercises OrderPrintModel, the model behind the order print window, with a temporary store
 * filled by the order fixture and a ScriptedPresenter that records the messages shown. Output
 * callbacks record previews, prints and opened files instead of using a printer or viewer.
 * initTestCase points XDG_CONFIG_HOME, TMPDIR and the program folder into one temporary directory,
 * so remembered choices, written PDFs and mail settings stay inside it. Each slot calls reset()
 * before model(). Mail slots talk to a local SmtpServer, and the PDFs written are read back with
 * pdfinfo and pdftotext.
 */
#include "common/config_files.h"
#include "common/installation.h"
#include "order_fixture.h"
#include "pdf_tools.h"
#include "reports/order_data.h"
#include "reports/order_print_model.h"
#include "reports/text_output.h"
#include "scripted_presenter.h"
#include "smtp_fixture.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::reports;

namespace {
// Fixed port the local SMTP server listens on; the mail settings written in that slot must name
// the same port.
constexpr int kSmtpPort = 25465;
// Port used where no server is expected to answer, so sending fails with the communication error.
const int kClosedPort = closedPort();

// Turns each message into "caption:text", the form expectations such as "Aviso:Pedido sem itens!"
// are written in.
QStringList texts(const QList<Message> &shown)
{
    QStringList out;
    for (const Message &m : shown)
        out << m.caption + u':' + m.displayText();
    return out;
}
} // namespace

// The window "Pedido" through its model: what it offers, what it remembers,
// and what each button does, with the real store, files and mail server.
class TestOrderPrintModel : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Recreated by reset(). model() dereferences it, so reset() must run first in each slot.
    std::unique_ptr<TempStore> store;
    // Records every message the model shows; reset() clears it.
    ScriptedPresenter presenter;
    QStringList opened;
    // Copies of the pages handed to the preview and print callbacks, in call order.
    std::vector<Pages> previewed, printed;
    // What the print callback returns. False stands for a cancelled print dialog, and then nothing
    // is recorded.
    bool printerAccepts = true;

    // The lambdas capture this, so a model must not outlive the test object. mailPassword returns
    // an empty password.
    PrintOutputs outputs()
    {
        PrintOutputs o;
        o.preview = [this](const Pages &p) { previewed.push_back(p); };
        o.print = [this](const Pages &p) {
            if (printerAccepts)
                printed.push_back(p);
            return printerAccepts;
        };
        o.openFile = [this](const QString &path) {
            opened << path;
            return true;
        };
        o.mailPassword = [] { return QString(); };
        return o;
    }

    // Each call builds a new model for the fixture company, so choices saved by one model are read
    // back by the next.
    std::unique_ptr<OrderPrintModel> model(const store::Vendas &order = fixture::order())
    {
        return std::make_unique<OrderPrintModel>(*store->db, &presenter, fixture::kCompany, order, outputs());
    }

    // A fresh store with the fixture, fresh settings files, nothing seen.
    void reset(int modeloPedido = 0)
    {
        // A new store drops rows added by earlier slots. modeloPedido goes to fixture::fill and
        // decides which layouts are offered.
        store = std::make_unique<TempStore>();
        QVERIFY(fixture::fill(*store->db, modeloPedido));
        // Removing the settings folder forgets the layouts, preferences and mail settings
        // remembered by earlier slots.
        QDir(tmp.filePath(QStringLiteral("config"))).removeRecursively();
        presenter.clear();
        opened.clear();
        previewed.clear();
        printed.clear();
        printerAccepts = true;
    }

    store::Clientes customer() const
    {
        const CustomerMail m = customerMail(*store->db, fixture::kCustomer);
        store::Clientes c;
        c.email_zev = m.orderMail;
        c.e_mail = m.mail;
        return c;
    }

    // Adds customer 555 with the given addresses; the slot then points the order's clien at 555.
    void setCustomerMails(const QString &orderMail, const QString &mail)
    {
        store::Clientes c = fixture::customer();
        c.id = 555;
        c.cgcpf = QString(); // the document number is unique
        c.email_zev = orderMail;
        c.e_mail = mail;
        QVERIFY(fixture::add(*store->db, c));
    }

private slots:
    void initTestCase()
    {
        // Set before any model reads settings or writes a PDF, so nothing outside the temporary
        // directory is touched.
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
        qputenv("TMPDIR", tmp.filePath(QStringLiteral("temp")).toUtf8());
        install::setProgramDir(tmp.filePath(QStringLiteral("pgms")));
    }

    void anOrderWithoutItemsDoesNotOpen()
    {
        reset();
        store::Vendas empty = fixture::order();
        empty.id = 99;
        // Order 99 is expected to have no items, so open() fails and shows a single warning.
        QVERIFY(!model(empty)->open());
        QCOMPARE(texts(presenter.shown), QStringList{QStringLiteral("Aviso:Pedido sem itens!")});
    }

    void layoutsAndTheHighlightedOne_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("remembered");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("modelo");
        const QString r1 = QStringLiteral("Retrato s/Comissão"), r2 = QStringLiteral("Retrato c/Comissão"),
                      p3 = QStringLiteral("Paisagem s/Comissão"), r4 = QStringLiteral("Retrato s/IPI");
        // Each row gives the mask for reset, a remembered layout number, the names offered, the
        // highlighted row and the resulting modelo. An offered remembered layout is highlighted: 3
        // gives row 2 and modelo 3. One not offered falls back to the first offered: remembered 1
        // under mask 4 gives row 0 and modelo 3.
        QTest::newRow("0, first use") << 0 << 0 << QStringList{r1, r2, p3, r4} << 0 << 1;
        QTest::newRow("0, remembered 3") << 0 << 3 << QStringList{r1, r2, p3, r4} << 2 << 3;
        QTest::newRow("4, remembered 4") << 4 << 4 << QStringList{p3, r4} << 1 << 4;
        QTest::newRow("4, remembered 1 not offered") << 4 << 1 << QStringList{p3, r4} << 0 << 3;
        QTest::newRow("8") << 8 << 3 << QStringList{r4} << 0 << 4;
        // With nothing offered, the row is -1, canRun() is false and preview() produces nothing.
        QTest::newRow("16: nothing to print") << 16 << 1 << QStringList{} << -1 << 1;
    }
    void layoutsAndTheHighlightedOne()
    {
        QFETCH(int, mask);
        QFETCH(int, remembered);
        QFETCH(QStringList, offered);
        QFETCH(int, row);
        QFETCH(int, modelo);
        reset(mask);
        // 0 means no preference is written, which is the first-use case.
        if (remembered)
            QVERIFY(cfg::writePref(cfg::kImpPedidoModelo, remembered));
        auto m = model();
        QVERIFY(m->open());
        QStringList names;
        for (const auto &c : m->layouts())
            names << c.name;
        QCOMPARE(names, offered);
        QCOMPARE(m->currentRow(), row);
        QCOMPARE(int(m->v.modelo), modelo);
        QCOMPARE(m->canRun(), row >= 0);
        m->preview();
        QCOMPARE(previewed.size(), size_t(row >= 0 ? 1 : 0));
    }

    void choicesAreRemembered()
    {
        reset();
        auto m = model();
        QVERIFY(m->open());
        QCOMPARE(int(m->v.ordemProduto), 1);
        QCOMPARE(int(m->v.outlookOffice), 0);
        // Row 3 is the fourth offered layout, modelo 4.
        m->chooseRow(3);
        QCOMPARE(int(m->v.modelo), 4);
        m->v.ordemProduto = 0;
        m->setOutlookOffice(true); // written at once
        QCOMPARE(cfg::readPref(cfg::kMailOutlookOffice), 1);
        // The layout choice still reads 1, not 4, before close().
        QCOMPARE(cfg::readPref(cfg::kImpPedidoModelo), 1);
        m->close();
        // A second model opened after close() must read back modelo 4, product order 0 and the
        // Outlook flag.
        auto again = model();
        QVERIFY(again->open());
        QCOMPARE(int(again->v.modelo), 4);
        QCOMPARE(int(again->v.ordemProduto), 0);
        QCOMPARE(int(again->v.outlookOffice), 1);
    }

    void mailAddressProposedAndKept_data()
    {
        QTest::addColumn<QString>("orderMail"); // CLI:EMAIL_ZEV
        QTest::addColumn<QString>("mail");      // CLI:E_MAIL
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed"); // "-": left as proposed
        QTest::addColumn<QString>("kept");  // CLI:EMAIL_ZEV after closing
        // "-" leaves the proposal untouched. The order address is proposed first and the general
        // one otherwise. After close, the order address field keeps only an address that differs
        // from the general one, and a blank entry leaves it as it was.
        QTest::newRow("general address proposed, kept out") << ""
                                                            << "compras@c.com.br"
                                                            << "compras@c.com.br"
                                                            << "-"
                                                            << "";
        QTest::newRow("order address first") << "pedidos@c.com.br"
                                             << "compras@c.com.br"
                                             << "pedidos@c.com.br"
                                             << "-"
                                             << "pedidos@c.com.br";
        QTest::newRow("another typed is kept") << ""
                                               << "compras@c.com.br"
                                               << "compras@c.com.br"
                                               << "maria@c.com.br"
                                               << "maria@c.com.br";
        QTest::newRow("general typed back clears it") << "maria@c.com.br"
                                                      << "compras@c.com.br"
                                                      << "maria@c.com.br"
                                                      << "compras@c.com.br"
                                                      << "";
        QTest::newRow("blank leaves it") << "maria@c.com.br"
                                         << "compras@c.com.br"
                                         << "maria@c.com.br"
                                         << ""
                                         << "maria@c.com.br";
        QTest::newRow("no address at all") << ""
                                           << ""
                                           << ""
                                           << "-"
                                           << "";
    }
    void mailAddressProposedAndKept()
    {
        QFETCH(QString, orderMail);
        QFETCH(QString, mail);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        reset();
        setCustomerMails(orderMail, mail);
        store::Vendas order = fixture::order();
        // The order is pointed at the customer holding the row's addresses.
        order.clien = 555;
        auto m = model(order);
        QVERIFY(m->open());
        QCOMPARE(m->v.email.value(), proposed);
        if (typed != QStringLiteral("-"))
            m->v.email = typed;
        m->close();
        QCOMPARE(customerMail(*store->db, 555).orderMail, kept);
        // Closing must save without showing any message.
        QVERIFY(presenter.shown.isEmpty());
    }

    void pdfIsWrittenAndOpened()
    {
        reset();
        auto m = model();
        QVERIFY(m->open());
        m->chooseRow(2); // landscape
        m->pdf();
        QVERIFY(presenter.shown.isEmpty());
        // The PDF goes to the temp folder of the redirected TMPDIR, named after the order number.
        const QString file = tmp.filePath(QStringLiteral("temp/pedido_00000123.pdf"));
        QCOMPARE(m->pdfPath(), file);
        QCOMPARE(opened, QStringList{file});
        QCOMPARE(pdf::info(file, QStringLiteral("Title")), QStringLiteral("Pedido # 00000123"));
        // Landscape: pdfinfo reports a width of 842 before a height of 595.
        QVERIFY(pdf::info(file, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));
        QVERIFY(pdf::squeezed(pdf::text(file)).contains(QStringLiteral("Nº Pedido ZEV")));
    }

    void pdfThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("says");
        // "arquivo" is made a plain file below, so a folder "arquivo/temp" cannot be created.
        QTest::newRow("folder cannot be made") << "arquivo/temp"
                                               << "Erro:Não foi possível criar a pasta ";
        QTest::newRow("file cannot be written") << "somente"
                                                << "Erro:Não foi possível gravar o arquivo ";
    }
    void pdfThatCannotBeWritten()
    {
        QFETCH(QString, temp);
        QFETCH(QString, says);
        reset();
        QFile blocker(tmp.filePath(QStringLiteral("arquivo")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder where the PDF should be: the file cannot be written, even by root.
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("somente/pedido_00000123.pdf"))));
        // TMPDIR is swapped only around these calls and restored before the checks, so later slots
        // use the usual temporary folder.
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.filePath(temp).toUtf8());
        auto m = model();
        QVERIFY(m->open());
        // Both pdf() and sendMail() need the PDF, so each reports an error: two messages, the
        // first naming the cause.
        m->pdf();
        m->sendMail();
        qputenv("TMPDIR", saved);
        QCOMPARE(presenter.shown.size(), 2);
        QVERIFY2(texts(presenter.shown)[0].startsWith(says), qPrintable(texts(presenter.shown)[0]));
        QVERIFY(opened.isEmpty());
    }

    void printerAndPreviewGetTheChosenLayout()
    {
        reset();
        auto m = model();
        QVERIFY(m->open());
        m->chooseRow(0);
        m->v.ordemProduto = 1;
        // Preview uses the first layout with items by product, so Parafuso comes before Perfil.
        m->preview();
        m->v.ordemProduto = 0;
        m->chooseRow(1);
        printerAccepts = false; // "Imprimir" cancelled: nothing printed
        m->print();
        QVERIFY(printed.empty());
        printerAccepts = true;
        // The print uses the second layout in entry order, where Perfil comes first.
        m->print();
        QCOMPARE(previewed.size(), size_t(1));
        QCOMPARE(printed.size(), size_t(1));
        const QString byProduct = pagesText(previewed[0]), byEntry = pagesText(printed[0]);
        QVERIFY(byProduct.indexOf(QStringLiteral("Parafuso")) < byProduct.indexOf(QStringLiteral("Perfil")));
        QVERIFY(byEntry.indexOf(QStringLiteral("Perfil")) < byEntry.indexOf(QStringLiteral("Parafuso")));
        QVERIFY(byEntry.contains(QStringLiteral("Natureza Operação"))); // layout 2
        QVERIFY(!byProduct.contains(QStringLiteral("Natureza Operação")));
    }

    void mailGoesToTheCustomerAndThePdfIsRemoved()
    {
        reset();
        SmtpServer server;
        // Messages received are kept under "caixa". The settings name this server, its port and a
        // sender.
        QVERIFY(server.start(kSmtpPort, tmp.filePath(QStringLiteral("caixa"))));
        QVERIFY(writeMailSettings(
            tmp.filePath(QStringLiteral("config")),
            QStringLiteral("Servidor=127.0.0.1\nPorta=%1\nRemetente=vendas@exemplo.com.br\n").arg(kSmtpPort)));
        // The current folder is noted so the send can be shown not to change it.
        const QString folder = QDir::currentPath();
        auto m = model();
        QVERIFY(m->open());
        // The customer's address is proposed without typing anything.
        QCOMPARE(m->v.email.value(), QStringLiteral("compras@ferragens.com.br"));
        m->sendMail();
        QVERIFY2(presenter.shown.isEmpty(), qPrintable(texts(presenter.shown).join(u'\n')));
        // After a successful send, the PDF is removed from the temporary folder.
        QVERIFY(!QFile::exists(m->pdfPath()));
        QCOMPARE(QDir::currentPath(), folder);
        const QString saved = tmp.filePath(QStringLiteral("recebido"));
        QVERIFY(QDir().mkpath(saved));
        // messages() is expected to write the attachments into saved, where the PDF is read back
        // below.
        const QJsonArray got = server.messages(saved);
        QCOMPARE(got.size(), 1);
        const QJsonObject mail = got[0].toObject();
        QCOMPARE(mail[QStringLiteral("To")].toString(), QStringLiteral("compras@ferragens.com.br"));
        QCOMPARE(mail[QStringLiteral("Subject")].toString(), QStringLiteral("Confirmação do Pedido"));
        // The body greets the contact and is signed with the seller and company names from the
        // fixture. After trimming, it is compared with plain newlines, as the server hands it
        // back.
        QCOMPARE(mail[QStringLiteral("Body")].toString().trimmed(),
                 QStringLiteral("Att Maria Souza\n\nSegue em anexo cópia do pedido para vossa conferência!\n\n"
                                "Atenciosamente,\n\n\nJoão da Silva\nMetalúrgica Exemplo Ltda"));
        const QString pdfFile = saved + QStringLiteral("/pedido_00000123.pdf");
        QCOMPARE(pdf::info(pdfFile, QStringLiteral("Title")), QStringLiteral("Pedido # 00000123"));
        QVERIFY(pdf::squeezed(pdf::text(pdfFile)).contains(QStringLiteral("CONFIRMAÇÃO DO PEDIDO")));
    }

    void mailFailures_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // An invalid address first gets its own error, then the send reports number 25 with the
        // PDF path. An unreachable server gives only the send error, number 23.
        QTest::newRow("not an address") << "fulano@"
                                        << QStringList{QStringLiteral("Erro"),
                                                       QStringLiteral("Erro no envio do e-mail")}
                                        << "E-mail inválido: fulano@!\nVerifique!!"
                                        << "Endereço de e-mail inválido.\nErro número 25\nArquivo: ";
        QTest::newRow("server unreachable")
            << "compras@ferragens.com.br" << QStringList{QStringLiteral("Erro no envio do e-mail")}
            << "Não foi possível comunicar com o servidor de e-mail. (127.0.0.1:" + QString::number(kClosedPort) + ": "
            << "\nErro número 23\nArquivo: ";
    }
    void mailFailures()
    {
        QFETCH(QString, to);
        QFETCH(QStringList, captions);
        QFETCH(QString, first);
        QFETCH(QString, last);
        reset();
        // The settings point to the closed port, so any send that reaches the network fails.
        QVERIFY(writeMailSettings(
            tmp.filePath(QStringLiteral("config")),
            QStringLiteral("Servidor=127.0.0.1\nPorta=%1\nRemetente=vendas@exemplo.com.br\n").arg(kClosedPort)));
        auto m = model();
        QVERIFY(m->open());
        m->v.email = to;
        m->sendMail();
        QCOMPARE(presenter.captions(), captions);
        QVERIFY2(presenter.shown.first().displayText().startsWith(first), qPrintable(presenter.shown.first().text));
        const QString lastText = presenter.shown.last().displayText();
        // The last message ends with the PDF path in native separators.
        QVERIFY2(lastText.contains(last + QDir::toNativeSeparators(m->pdfPath())), qPrintable(lastText));
        // The PDF is removed even when sending fails.
        QVERIFY(!QFile::exists(m->pdfPath()));
    }

    void mailBodyGreetsTheContactOrThePurchasingDepartment()
    {
        // A blank contact greets the purchasing department, and lines end with CRLF.
        QCOMPARE(orderMailBody(QStringLiteral("   "), QStringLiteral("V"), QStringLiteral("E")),
                 QStringLiteral("Att Setor de Compras\r\n\r\nSegue em anexo cópia do pedido para vossa conferência!"
                                "\r\n\r\nAtenciosamente,\r\n\r\n\r\nV\r\nE"));
        // Trailing blanks of the contact's name are dropped.
        QVERIFY(orderMailBody(QStringLiteral("Ana  "), {}, {}).startsWith(QStringLiteral("Att Ana\r\n")));
        // With seller and company names of 500 characters each, the body is expected to be exactly
        // 800 characters long.
        QCOMPARE(orderMailBody(QStringLiteral("Ana"), QString(500, u'v'), QString(500, u'e')).size(), 800);
    }
};

QTEST_MAIN(TestOrderPrintModel)
#include "tst_order_print_model.moc"
