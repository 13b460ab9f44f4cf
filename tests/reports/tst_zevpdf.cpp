#include "order_fixture.h"
#include "pdf_tools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome {
    int code;
    QString out, err;
};

Outcome zevpdf(const QStringList &args, const QString &program = QStringLiteral(ZEVPDF_PATH))
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A data folder with the fixture order, its company allowing `mask`.
bool makeFolder(const QString &folder, int mask)
{
    QDir().mkpath(folder);
    auto opened = zev::store::openStore(folder, nullptr);
    if (!opened.ok() || !fixture::fill(*opened.db, mask))
        return false;
    zev::store::Vendas empty = fixture::order();
    empty.id = 8;
    empty.numer = 124;
    return fixture::add(*opened.db, empty);
}

} // namespace

class TestZevPdf : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString all, onlyWithoutIpi;

    QString out(const QString &name) const { return tmp.filePath(name); }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
        all = tmp.filePath(QStringLiteral("todos"));
        onlyWithoutIpi = tmp.filePath(QStringLiteral("so-ipi"));
        QVERIFY(makeFolder(all, 0));
        QVERIFY(makeFolder(onlyWithoutIpi, 8));
    }

    void writesEachLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("says");
        QTest::newRow("1") << 1 << "Retrato s/Comissão"
                           << "595 x 842"
                           << "Total do I.P.I.";
        QTest::newRow("2") << 2 << "Retrato c/Comissão"
                           << "595 x 842"
                           << "Natureza Operação";
        QTest::newRow("3") << 3 << "Paisagem s/Comissão"
                           << "842 x 595"
                           << "Nº Pedido ZEV";
        QTest::newRow("4") << 4 << "Retrato s/IPI"
                           << "595 x 842"
                           << "Preço (Ex IPI)";
    }
    void writesEachLayout()
    {
        QFETCH(int, layout);
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(QString, says);
        const QString file = out(QStringLiteral("m%1.pdf").arg(layout));
        const Outcome o =
            zevpdf({QStringLiteral("--dados"), all, QStringLiteral("--pedido"), QStringLiteral("123"),
                    QStringLiteral("--modelo"), QString::number(layout), QStringLiteral("--saida"), file});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY(o.out.contains(name));
        QCOMPARE(pdf::info(file, QStringLiteral("Title")), QStringLiteral("Pedido # 00000123"));
        QVERIFY(pdf::info(file, QStringLiteral("Page size")).startsWith(size));
        const QString text = pdf::squeezed(pdf::text(file));
        QVERIFY(text.contains(says));
        QVERIFY(text.contains(QStringLiteral("\"CONFIRMAÇÃO DO PEDIDO SUJEITO A APROVAÇÃO DE CRÉDITO!\"")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        const QString file = out(QStringLiteral("x.pdf"));
        const QStringList base = {QStringLiteral("--dados"), all, QStringLiteral("--saida"), file};
        QTest::newRow("unknown order") << base + QStringList{"--pedido", "999"} << 1 << "pedido 999 não encontrado.";
        QTest::newRow("order without items") << base + QStringList{"--pedido", "124"} << 1 << "Pedido sem itens!";
        QTest::newRow("layout not allowed")
            << QStringList{"--dados", onlyWithoutIpi, "--saida", file, "--pedido", "123", "--modelo", "1"} << 1
            << "o modelo 1 (Retrato s/Comissão) não é permitido para a empresa 1 (MODELO_PEDIDO = 8).";
        QTest::newRow("file cannot be written")
            << QStringList{"--dados", all, "--pedido", "123", "--saida", out(QStringLiteral("nao/existe/x.pdf"))} << 1
            << "Não foi possível gravar o arquivo ";
        QTest::newRow("no order number") << base << 2 << "--pedido NUMERO";
        QTest::newRow("order number not a number") << base + QStringList{"--pedido", "abc"} << 2 << "--pedido NUMERO";
        QTest::newRow("layout out of range")
            << base + QStringList{"--pedido", "123", "--modelo", "5"} << 2 << "--modelo deve ser 1, 2, 3 ou 4.";
        QTest::newRow("no output") << QStringList{"--dados", all, "--pedido", "123"} << 2 << "--saida ARQUIVO.pdf";
        QTest::newRow("folder without tables")
            << QStringList{"--dados", tmp.path(), "--pedido", "123", "--saida", file} << 2 << "não tem tabelas";
        QTest::newRow("both folders") << base + QStringList{"--pedido", "123", "--pasta", "dados"} << 2
                                      << "use --pasta ou --dados";
        QTest::newRow("unknown option") << base + QStringList{"--pedido", "123", "--cor", "azul"} << 2 << "cor";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, says);
        const Outcome o = zevpdf(args);
        QCOMPARE(o.code, code);
        QVERIFY2(o.err.contains(says), qPrintable(o.err));
        QVERIFY(!QFile::exists(out(QStringLiteral("x.pdf"))));
    }

    void defaultLayoutIsOneTheCompanyAllows()
    {
        const QString file = out(QStringLiteral("padrao.pdf"));
        const Outcome o = zevpdf({QStringLiteral("--dados"), onlyWithoutIpi, QStringLiteral("--pedido"),
                                  QStringLiteral("123"), QStringLiteral("--saida"), file});
        QCOMPARE(o.code, 0);
        QVERIFY(o.out.contains(QStringLiteral("Retrato s/IPI")));
    }

    // --pasta names a data folder beside the program's folder.
    void dataFolderByName()
    {
        const QString pgms = tmp.filePath(QStringLiteral("inst/pgms"));
        QVERIFY(QDir().mkpath(pgms));
        QVERIFY(QFile::copy(QStringLiteral(ZEVPDF_PATH), pgms + QStringLiteral("/zevpdf")));
        QVERIFY(makeFolder(tmp.filePath(QStringLiteral("inst/filial")), 0));
        const QString file = out(QStringLiteral("filial.pdf"));
        const Outcome o = zevpdf({QStringLiteral("--pasta"), QStringLiteral("filial"), QStringLiteral("--pedido"),
                                  QStringLiteral("123"), QStringLiteral("--modelo"), QStringLiteral("2"),
                                  QStringLiteral("--saida"), file},
                                 pgms + QStringLiteral("/zevpdf"));
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY(pdf::squeezed(pdf::text(file)).contains(QStringLiteral("Comércio de Ferragens São João Ltda")));
    }
};

QTEST_GUILESS_MAIN(TestZevPdf)
#include "tst_zevpdf.moc"
