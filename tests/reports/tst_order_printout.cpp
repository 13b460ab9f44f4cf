/*
 * Checks the order printout through two results: the pages that orderPages builds for layouts 1 to
 * 4 from a fixture order, inspected directly through their text runs, frames and images, and the
 * PDF that writePdf makes of them, read back as text lines and metadata. One TempStore is filled
 * once in initTestCase, and every slot starts from a fresh PrintOrder loaded from it, changing
 * only that copy. The program folder is a temporary directory set as the program dir; it receives
 * the written PDFs and the logo files that one slot creates and removes. The helpers pdfLines,
 * boxedValue and amount turn printed text into lines, the value beside a caption, and a Decimal.
 */
#include "common/installation.h"
#include "order_fixture.h"
#include "page_checks.h"
#include "pdf_tools.h"
#include "reports/order_layouts.h"
#include "reports/order_printout.h"
#include "reports/pdf_output.h"
#include "reports/text_output.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::reports;
using namespace zev::reports::order;

namespace {

// Metadata for writePdf: the title comes from documentTitle of the order number, which the
// read-back test expects as Pedido # 00000123, and the three other fields are ZEV+.
PdfInfo info(int32_t number)
{
    return {documentTitle(number), QStringLiteral("ZEV+"), QStringLiteral("ZEV+"), QStringLiteral("ZEV+")};
}

// Lines of the PDF's text with their blanks collapsed.
QStringList pdfLines(const QString &file)
{
    // Blank lines are dropped, and simplified() collapses each run of whitespace to one space and
    // trims the ends, so "  50,00    1.380,00" becomes "50,00 1.380,00", the spacing the expected
    // lines are written with.
    QStringList lines;
    for (const QString &l : pdf::text(file).split(u'\n'))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

// The value in the box captioned `caption`; empty when there is no such box.
QString boxedValue(const Page &page, const QString &caption)
{
    // For each run whose text equals the caption exactly, the smallest frame around the caption's
    // origin is taken as its box, and the first other run whose origin lies inside it is the
    // value; a caption outside every frame, or a box holding nothing else, moves on to the next
    // matching run.
    for (const TextRun &c : page.texts) {
        if (c.text != caption)
            continue;
        const QRectF *box = nullptr; // the innermost frame around the caption
        // Only heights are compared, and the strict < keeps the first of two equally tall frames.
        for (const QRectF &f : page.frames)
            if (f.contains(c.origin) && (!box || f.height() < box->height()))
                box = &f;
        // The first other run in page.texts order wins, so this expects a box holding its caption
        // and a single value.
        for (const TextRun &t : page.texts)
            if (box && &t != &c && box->contains(t.origin))
                return t.text;
    }
    return {};
}

// "1.548,53" as a number; none for a text that is not an amount.
std::optional<Decimal> amount(QString shown)
{
    // shown is a copy, so the edits stay local: the dots go, then the comma becomes a point, e.g.
    // 1.548,53 → 1548,53 → 1548.53.
    return Decimal::fromString(shown.remove(u'.').replace(u',', u'.').toStdString());
}

} // namespace

class TestOrderPrintout : public QObject {
    Q_OBJECT
    QTemporaryDir program;
    // One store for all slots, filled once in initTestCase; slots change the PrintOrder loaded
    // from it, never the store.
    TempStore store;

    // productOrder chooses the item order: false gives the fixture's products as 102 101 103 999,
    // true as 101 102 103 999.
    PrintOrder load(bool productOrder = false) const
    {
        return loadPrintOrder(*store.db, fixture::order(), fixture::kCompany, productOrder);
    }

    // Each layout writes its own layoutN.pdf in the program folder, replaced on every call; a
    // failed write only warns, so the checks that read the file are what fail.
    QString writeLayout(const PrintOrder &p, int layout)
    {
        const QString file = program.filePath(QStringLiteral("layout%1.pdf").arg(layout));
        QString error;
        if (!writePdf(orderPages(p, layout), file, info(p.order.numer), &error))
            qWarning() << error;
        return file;
    }

private slots:
    void initTestCase()
    {
        // Logos are looked up in this folder, which is why logosFromTheProgramFolder writes its
        // images here.
        install::setProgramDir(program.path());
        // A failure here fails initTestCase, and QtTest then runs none of the slots.
        QVERIFY(fixture::fill(*store.db));
    }

    // checkLayout returns the faults it finds in a layout's declaration; an empty list passes, and
    // otherwise the joined list is the failure message.
    void layoutsAreSoundDeclarations()
    {
        for (int n = 1; n <= 4; ++n)
            QVERIFY2(checkLayout(orderLayout(n)).isEmpty(), qPrintable(checkLayout(orderLayout(n)).join(u'\n')));
    }

    // The rows show the mask selecting layouts by bits: 1, 2 and 8 each give one layout, 4 gives
    // the landscape layout together with the one without IPI, 3 = 1|2 gives both of the first two
    // in layout order, 0 gives all four and 16 gives none.
    void layoutsOfferedByTheCompany_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("offered");
        const QString r1 = QStringLiteral("Retrato s/Comissão"), r2 = QStringLiteral("Retrato c/Comissão"),
                      p3 = QStringLiteral("Paisagem s/Comissão"), r4 = QStringLiteral("Retrato s/IPI");
        QTest::newRow("0: all") << 0 << QStringList{r1, r2, p3, r4};
        QTest::newRow("1") << 1 << QStringList{r1};
        QTest::newRow("2") << 2 << QStringList{r2};
        QTest::newRow("4: landscape and without IPI") << 4 << QStringList{p3, r4};
        QTest::newRow("8: only without IPI") << 8 << QStringList{r4};
        QTest::newRow("3") << 3 << QStringList{r1, r2};
        QTest::newRow("16: none") << 16 << QStringList{};
    }
    void layoutsOfferedByTheCompany()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, offered);
        QStringList names;
        for (const LayoutChoice &c : allowedChoices(mask))
            names << c.name;
        QCOMPARE(names, offered);
    }

    // Each expected line must occur inside one simplified PDF line, and each absent text must
    // occur nowhere; common holds what all four layouts print, and portrait holds what layouts 1,
    // 2 and 4 add.
    void eachLayoutReadsBack_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("lines"); // each is found inside one line of the page
        QTest::addColumn<QStringList>("absent");
        const QStringList common = {
            QStringLiteral("Metalúrgica Exemplo Ltda"),
            QStringLiteral("00000123"),
            QStringLiteral("15/04/2026"),
            QStringLiteral("Comércio de Ferragens São João Ltda 1234"),
            QStringLiteral("Id # 999 do produto inválido/35 avulso"),
            QStringLiteral("Perfil alumínio 25x25 (5 PÇ x 6000 MM)"),
            QStringLiteral("Acabamento: Anodizado fosco, Embalagem: Filme plástico"),
            QStringLiteral("Observação"),
            QStringLiteral("Entregar pela manhã"),
            QStringLiteral("Observação Entrega"),
            QStringLiteral("Doca 4, após as 14h"),
            QStringLiteral("Forma de Pagamento"),
            QStringLiteral("28/56 dias"),
            QStringLiteral("Representante / Vendedor"),
            QStringLiteral("João da Silva"),
            QStringLiteral("Visto do Representante/Vendedor Visto do Cliente"),
            QStringLiteral("\"CONFIRMAÇÃO DO PEDIDO SUJEITO A APROVAÇÃO DE CRÉDITO!\""),
            QStringLiteral("Total do Pedido"),
            QStringLiteral("1.548,53"),
            QStringLiteral("Valor do Frete"),
            QStringLiteral("50,00"),
            QStringLiteral("Página 1 de 1"),
        };
        const QStringList portrait = {
            QStringLiteral("Rua das Indústrias, 1500"),
            QStringLiteral("95100-000 Caxias do Sul - RS"),
            QStringLiteral("Fone: (54)3222-1100 Fax: (54)3222-1101"),
            QStringLiteral("Pedido:"),
            QStringLiteral("Data:"),
            QStringLiteral("Nome / Razão Social do Cliente Código do Cliente"),
            QStringLiteral("CEP Município Estado CNPJ / CPF"),
            QStringLiteral("90010-000 Porto Alegre RS 11.222.333/0001-81"),
            QStringLiteral("Contato Inscr. Estadual / C. I. Telefone Fax"),
            QStringLiteral("Maria Souza 0961234567 51 3222-1000 32221001"),
            QStringLiteral("Quantidade Descrição do Produto"),
            QStringLiteral("Total dos Produtos"),
            QStringLiteral("1.413,75"),
        };
        // The screw line reads 10 × 12,5000 = 125,00; less the 5,00 % discount that is 118,75, and
        // its IPI of 11,88 is 10 % of that, rounded.
        QTest::newRow("1 Retrato s/Comissão")
            << 1
            << common + portrait
                   + QStringList{QStringLiteral("Endereço Complemento Bairro"),
                                 QStringLiteral("Av. Brasil Sala 2 Centro"),
                                 QStringLiteral("Descrição do Produto Valor Desc. Valor Valor do"),
                                 QStringLiteral("Unitário Total I.P.I."),
                                 QStringLiteral(
                                     "42,500 KG Perfil alumínio 25x25 (5 PÇ x 6000 MM) 20,0000 0,00 850,00 42,50"),
                                 QStringLiteral(
                                     "10,000 CX Parafuso sextavado 1/2 Caixa azul 12,5000 5,00 118,75 11,88"),
                                 QStringLiteral("4,000 UN Pia inox 110,0000 0,00 440,00 40,00"),
                                 QStringLiteral("1,000 Id # 999 do produto inválido/35 avulso 5,0000 0,00 5,00 0,00"),
                                 QStringLiteral("Total do I.P.I."),
                                 QStringLiteral("54,38")}
            << QStringList{QStringLiteral("Preço (Ex IPI)"), QStringLiteral("Natureza Operação")};
        // Layout 4 drops the IPI column, so the screw line ends at 118,75, and neither the IPI
        // total 54,38 nor the pair 118,75 11,88 may appear.
        QTest::newRow("4 Retrato s/IPI")
            << 4
            << common + portrait
                   + QStringList{QStringLiteral("Descrição do Produto Valor Desc. Valor"),
                                 QStringLiteral("Unitário Total"),
                                 QStringLiteral("10,000 CX Parafuso sextavado 1/2 Caixa azul 12,5000 5,00 118,75"),
                                 QStringLiteral("Preço (Ex IPI)")}
            << QStringList{QStringLiteral("I.P.I."), QStringLiteral("118,75 11,88"), QStringLiteral("54,38")};
        QTest::newRow("2 Retrato c/Comissão")
            << 2
            << common + portrait
                   + QStringList{QStringLiteral("Endereço Número Complemento Bairro"),
                                 QStringLiteral("Av. Brasil 250 Sala 2 Centro"),
                                 QStringLiteral("E-mail Frete Transportador Natureza Operação"),
                                 QStringLiteral("Destinatário Transportes Rápido Ltda Venda Normal"),
                                 QStringLiteral("Descrição do Produto Valor IPI % Total"),
                                 QStringLiteral("Unitário"),
                                 QStringLiteral(
                                     "10,000 CX Parafuso sextavado 1/2 Caixa azul 12,5000 10,00 3,00 118,75"),
                                 QStringLiteral("4,000 UN Pia inox 110,0000 10,00 1,00 440,00"),
                                 QStringLiteral("Peso Volume M3 Quantidade Total % Desconto Valor do ICMSST"),
                                 QStringLiteral("123,456 20 1,250 57,500 0,00 30,40"),
                                 QStringLiteral("Total do I.P.I.")}
            << QStringList{QStringLiteral("Preço (Ex IPI)")};
        // The landscape totals add up as 1.380,00 − 6,25 + 94,38 + 30,40 + 50,00 = 1.548,53, the
        // same order total the portrait layouts print.
        QTest::newRow("3 Paisagem s/Comissão")
            << 3
            << common
                   + QStringList{QStringLiteral("Rua das Indústrias, 1500, Galpão 3, Distrito Industrial"),
                                 QStringLiteral("95100-000 - Caxias do Sul - RS"),
                                 QStringLiteral(
                                     "Fone: (54)3222-1100 - FAX: (54)3222-1101 - EMAIL: vendas@exemplo.com.br"),
                                 QStringLiteral("Nº Pedido ZEV"), QStringLiteral("Data"),
                                 QStringLiteral("Av. Brasil, 250, Sala 2, Centro"),
                                 QStringLiteral("90010-000 - Porto Alegre - RS"),
                                 QStringLiteral(
                                     "Fone: (51) 3222-1000 - Fax 32221001 - EMAIL: compras@ferragens.com.br"),
                                 QStringLiteral("CNPJ / CPF Inscr. Estadual / C. I. Contato Email"),
                                 QStringLiteral("11.222.333/0001-81 0961234567 Maria Souza"),
                                 QStringLiteral("Pauta de Preços Frete"), QStringLiteral("5 - Tabela Sul Destinatário"),
                                 QStringLiteral("Código Descrição do Produto Quantidade Unidade Preço Valor Total IPI "
                                                "Valor ICMS-ST Preço"),
                                 QStringLiteral("Unitário Desconto Liquido IPI Final"),
                                 // gross 125,00 less 6,25; final (118,75 + 11,88) / 10
                                 QStringLiteral("PAR-12 Parafuso sextavado 1/2 Caixa azul 10,000 CX 12,5000 6,25 "
                                                "118,75 10,00 11,88 0,00 13,0630"),
                                 QStringLiteral("PER-25 Perfil alumínio 25x25 (5 PÇ x 6000 MM) 42,500 KG 20,0000 0,00 "
                                                "850,00 5,00 42,50 30,40 21,7153"),
                                 // IPI inside the price: 110 / 1,10; 440 - 40; (400 + 40) / 4
                                 QStringLiteral(
                                     "PIA-10 Pia inox 4,000 UN 100,0000 0,00 400,00 10,00 40,00 0,00 110,0000"),
                                 QStringLiteral("Valor do Frete Total dos Produtos Total do Desconto Total do IPI "
                                                "Total do ICMS-ST Total do Pedido"),
                                 QStringLiteral("50,00 1.380,00 6,25 94,38 30,40 1.548,53"),
                                 QStringLiteral("Forma de Pagamento Representante / Vendedor Peso Bruto Volume M3"),
                                 QStringLiteral("28/56 dias João da Silva 123,456 1,250")}
            << QStringList{QStringLiteral("Natureza Operação")};
    }
    // 595 x 842 points is an upright A4 page; only layout 3 is expected turned, at 842 x 595.
    void eachLayoutReadsBack()
    {
        QFETCH(int, layout);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        const QString file = writeLayout(load(), layout);
        QCOMPARE(pdf::info(file, QStringLiteral("Title")), QStringLiteral("Pedido # 00000123"));
        for (const char *field : {"Author", "Subject", "Creator"})
            QCOMPARE(pdf::info(file, QString::fromLatin1(field)), QStringLiteral("ZEV+"));
        QVERIFY(pdf::info(file, QStringLiteral("Page size"))
                    .startsWith(layout == 3 ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842")));
        const QStringList text = pdfLines(file);
        // QStringList::indexOf with a regular expression needs the whole line to match, hence the
        // .* on both sides of the escaped text.
        for (const QString &l : lines)
            QVERIFY2(text.indexOf(QRegularExpression(QStringLiteral(".*") + QRegularExpression::escape(l)
                                                     + QStringLiteral(".*")))
                         >= 0,
                     qPrintable(QStringLiteral("falta \"%1\" em:\n%2").arg(l, text.join(u'\n'))));
        const QString all = text.join(u'\n');
        for (const QString &a : absent)
            QVERIFY2(!all.contains(a), qPrintable(a));
    }

    // Each amount of the order's total on a line of its own, and the lines
    // give that total. The ICMS-ST has its line when there is any; the
    // landscape layout prints it always. Layout 4 prints no IPI.
    void totalsAddUpToTheOrder_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withSt");
        QTest::addColumn<QStringList>("added");      // captions of the lines
        QTest::addColumn<QStringList>("subtracted"); // captions of the lines
        QTest::addColumn<QString>("unprinted");      // what the total holds besides the lines
        const QString products = QStringLiteral("Total dos Produtos"), ipi = QStringLiteral("Total do I.P.I."),
                      freight = QStringLiteral("Valor do Frete"), st = QStringLiteral("Total do ICMS-ST");
        // Every layout gets one row with the fixture's ICMS-ST and one with it taken out.
        for (bool withSt : {true, false}) {
            const QStringList stLine = withSt ? QStringList{st} : QStringList{};
            const char *which = withSt ? "com ICMS-ST" : "sem ICMS-ST";
            QTest::addRow("1 %s", which) << 1 << withSt << QStringList{products, ipi, freight} + stLine << QStringList{}
                                         << QStringLiteral("0");
            QTest::addRow("2 %s", which) << 2 << withSt << QStringList{products, ipi, freight} + stLine << QStringList{}
                                         << QStringLiteral("0");
            // Layout 3 prints the gross products and subtracts the discount, captions its IPI as
            // Total do IPI, and lists ICMS-ST in both rows.
            QTest::addRow("3 %s", which) << 3 << withSt
                                         << QStringList{products, QStringLiteral("Total do IPI"), freight, st}
                                         << QStringList{QStringLiteral("Total do Desconto")} << QStringLiteral("0");
            // Layout 4 prints no IPI line, so its 54,38 starts the sum: 54,38 + 1.413,75 + 50,00 +
            // 30,40 = 1.548,53.
            QTest::addRow("4 %s", which) << 4 << withSt << QStringList{products, freight} + stLine << QStringList{}
                                         << QStringLiteral("54,38");
        }
    }
    void totalsAddUpToTheOrder()
    {
        QFETCH(int, layout);
        QFETCH(bool, withSt);
        QFETCH(QStringList, added);
        QFETCH(QStringList, subtracted);
        QFETCH(QString, unprinted);
        PrintOrder p = load();
        if (!withSt) {
            // Taking the ST out of both the total and its own field gives 1.548,53 − 30,40 =
            // 1.518,13, the total checked below.
            p.order.total -= p.order.vl_icmsst.value().toDouble();
            p.order.vl_icmsst = Decimal();
        }
        const Pages pages = orderPages(p, layout);
        const Page &page = pages.pages.at(0);
        // The sum starts from what the total holds outside the printed lines, then adds or
        // subtracts each amount found under its caption.
        Decimal lines = *amount(unprinted);
        for (const QString &caption : added + subtracted) {
            const std::optional<Decimal> a = amount(boxedValue(page, caption));
            // A caption with no box, or with no amount in its box, fails under its own name.
            QVERIFY2(a, qPrintable(caption));
            lines += subtracted.contains(caption) ? -*a : *a;
        }
        const QString total = boxedValue(page, QStringLiteral("Total do Pedido"));
        QCOMPARE(total, withSt ? QStringLiteral("1.548,53") : QStringLiteral("1.518,13"));
        QCOMPARE(lines, *amount(total));
        const QString st = QStringLiteral("Total do ICMS-ST");
        // Layouts that list ICMS-ST only when there is some must leave the caption off entirely;
        // layout 3 always lists it and then shows 0,00.
        if (added.contains(st))
            QCOMPARE(boxedValue(page, st), withSt ? QStringLiteral("30,40") : QStringLiteral("0,00"));
        else
            QVERIFY(!pagesText(pages).contains(st));
    }

    // The rate 5 and the value 70,68 differ, so a box reading 5,00 shows that layout 2 prints the
    // rate.
    void discountOfLayout2IsItsPercentage()
    {
        PrintOrder p = load();
        p.order.descp = 5;
        p.order.descv = 70.68;
        const Pages pages = orderPages(p, RetratoComComissao);
        QCOMPARE(boxedValue(pages.pages.at(0), QStringLiteral("% Desconto")), QStringLiteral("5,00"));
    }

    // Both loads keep 999 last; only the product order puts 101 before 102.
    void itemsInEntryOrProductOrder()
    {
        QStringList entry, byProduct;
        for (const PrintItem &i : load(false).items)
            entry << QString::number(i.item.produ);
        for (const PrintItem &i : load(true).items)
            byProduct << QString::number(i.item.produ);
        QCOMPARE(entry.join(u' '), QStringLiteral("102 101 103 999"));
        QCOMPARE(byProduct.join(u' '), QStringLiteral("101 102 103 999"));
    }

    void longTextsWrapInsteadOfOverprinting_data()
    {
        QTest::addColumn<int>("layout");
        for (int n = 1; n <= 4; ++n)
            QTest::newRow(qPrintable(layoutName(n))) << n;
    }
    // Overlong names, descriptions, accessories and notes, plus nine-digit item totals, must fit
    // or wrap with no runs overlapping, no ## fill, and no word lost or repeated.
    void longTextsWrapInsteadOfOverprinting()
    {
        QFETCH(int, layout);
        PrintOrder p = load();
        p.customer.razao = QString(QStringLiteral("Distribuidora Nacional de Materiais ")).repeated(3);
        p.company.nome = QStringLiteral("Indústria e Comércio de Esquadrias Metálicas do Vale do Rio Pardo S.A.");
        p.items[1].product.nome = QString(QStringLiteral("Parafuso autoatarraxante cabeça panela ")).repeated(4);
        p.items[1].accessories = QString(QStringLiteral("Acabamento: Pintura eletrostática branca, ")).repeated(6);
        p.order.obs = QString(QStringLiteral("Observação comprida ")).repeated(12);
        QStringList words;
        // 160 words of 8 to 10 characters plus 159 spaces make 1.649 characters.
        for (int i = 0; i < 160; ++i) // fills most of its 1999 characters
            words << QStringLiteral("entrega%1").arg(i);
        p.order.obs_entrega = words.join(u' ');
        for (PrintItem &it : p.items)
            it.item.total = fixture::dec("123456789.99");
        const Pages pages = orderPages(p, layout);
        // overprinted describes the runs that collide and is empty when none do; the same text
        // serves as the failure message.
        QVERIFY2(page::overprinted(pages, 9.9).isEmpty(), qPrintable(page::overprinted(pages, 9.9)));
        const QString text = pagesText(pages);
        QVERIFY(!text.contains(QStringLiteral("##"))); // no value too wide for its picture
        QCOMPARE(text.count(QStringLiteral("123.456.789,99")), 4);
        // The \b bounds keep entrega1 from matching inside entrega12 or entrega100.
        for (const QString &w : words) // every word of the long note, none twice
            QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\b") + w + QStringLiteral("\\b"))), 1);
    }

    // Layout 1 takes tmp/logo2.png and layout 3 logo1.bmp; once logo1.bmp is gone, layout 2 has no
    // image even while tmp/logo2.png remains, and once that is gone, layout 1 has none either.
    void logosFromTheProgramFolder()
    {
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("tmp")));
        // Only the file path is compared, so any small image will do.
        QImage logo(60, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(program.filePath(QStringLiteral("tmp/logo2.png"))));
        QVERIFY(logo.save(program.filePath(QStringLiteral("logo1.bmp"))));
        const PrintOrder p = load();
        for (int n : {1, 3}) {
            const Pages pages = orderPages(p, n);
            QCOMPARE(pages.pages[0].images.size(), size_t(1));
            QCOMPARE(pages.pages[0].images[0].file,
                     program.filePath(n == 1 ? QStringLiteral("tmp/logo2.png") : QStringLiteral("logo1.bmp")));
        }
        // Removing both files also leaves the folder without logos for the slots that run after
        // this one.
        QVERIFY(QFile::remove(program.filePath(QStringLiteral("logo1.bmp"))));
        QVERIFY(orderPages(p, 2).pages[0].images.empty());
        QVERIFY(QFile::remove(program.filePath(QStringLiteral("tmp/logo2.png"))));
        QVERIFY(orderPages(p, 1).pages[0].images.empty());
    }

    void manyItemsRepeatTheHeadingsOnEveryPage()
    {
        PrintOrder p = load();
        // Copies the first four items in turn until there are 200, enough for at least four pages
        // in every layout.
        while (p.items.size() < 200)
            p.items.push_back(p.items[p.items.size() % 4]);
        for (int n = 1; n <= 4; ++n) {
            const Pages pages = orderPages(p, n);
            QVERIFY(pages.pages.size() >= 4);
            const QString text = pagesText(pages);
            const int count = int(pages.pages.size());
            // Per-page headings appear once on every page, the customer block and the credit
            // notice once in all, and arg(count) fills both %1, e.g. Página 5 de 5 for five pages.
            QCOMPARE(text.count(n == 3 ? QStringLiteral("Nº Pedido ZEV") : QStringLiteral("Pedido:")), count);
            QCOMPARE(text.count(QStringLiteral("Descrição do Produto")), count);
            QCOMPARE(text.count(QStringLiteral("Nome / Razão Social do Cliente")), 1);
            QCOMPARE(text.count(QStringLiteral("CONFIRMAÇÃO DO PEDIDO")), 1);
            QVERIFY(text.contains(QStringLiteral("Página %1 de %1").arg(count)));
            QVERIFY2(page::overprinted(pages, 9.9).isEmpty(), qPrintable(page::overprinted(pages, 9.9)));
        }
    }
};

QTEST_MAIN(TestOrderPrintout)
#include "tst_order_printout.moc"
