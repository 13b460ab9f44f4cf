/*
 * Runs the zevpdf program as a child process against data folders built from the order fixture,
 * and checks its exit codes, messages and PDFs. initTestCase must run first. It points
 * XDG_CONFIG_HOME into the temporary folder and builds two data folders: all, with company mask 0,
 * and onlyWithoutIpi, with mask 8. Each folder holds the fixture order 123 and an order 124 that
 * the refusals expect to have no items. Later slots only read these folders, except outputTargets,
 * which writes and removes a bd.ver in all. Every run goes through zevpdf(), and results are read
 * back with the pdf helpers.
 */
#include "order_fixture.h"
#include "pdf_tools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The outcome of one run: exit code, then standard output and standard error decoded as UTF-8.
struct Outcome {
    int code;
    QString out, err;
};

// Starts the program and waits up to 60 s. On timeout it kills the process and returns code -2
// with a marker in err; a crash gives -1. The raw stdout bytes can be copied out before decoding,
// which the PDF-on-stdout checks need because PDF bytes are not UTF-8 text.
Outcome zevpdf(const QStringList &args, const QString &program = QStringLiteral(ZEVPDF_PATH),
               QByteArray *stdoutBytes = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-2, {}, QStringLiteral("<não terminou>")};
    }
    const QByteArray out = p.readAllStandardOutput();
    if (stdoutBytes)
        *stdoutBytes = out;
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns an empty array when the file cannot be opened.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data folder with the fixture order, its company allowing `mask`.
bool makeFolder(const QString &folder, int mask)
{
    QDir().mkpath(folder);
    // Opens or creates the store in the folder and fills it with the fixture data, passing the
    // company mask.
    auto opened = zev::store::openStore(folder, nullptr);
    if (!opened.ok() || !fixture::fill(*opened.db, mask))
        return false;
    // A copy of the fixture order is added again under id 8 and number 124; the refusals expect
    // this order to have no items.
    zev::store::Vendas empty = fixture::order();
    empty.id = 8;
    empty.numer = 124;
    return fixture::add(*opened.db, empty);
}

} // namespace

class TestZevPdf : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Paths of the two data folders built in initTestCase, shared by all later slots.
    QString all, onlyWithoutIpi;

    QString out(const QString &name) const { return tmp.filePath(name); }

private slots:
    void initTestCase()
    {
        // Child processes inherit this environment, so the tool's configuration is kept under tmp
        // rather than the user's home.
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
        all = tmp.filePath(QStringLiteral("todos"));
        onlyWithoutIpi = tmp.filePath(QStringLiteral("so-ipi"));
        QVERIFY(makeFolder(all, 0));
        // With mask 8, layout 1 is refused with "MODELO_PEDIDO = 8", and with no --modelo the tool
        // picks "Retrato s/IPI".
        QVERIFY(makeFolder(onlyWithoutIpi, 8));
    }

    void writesEachLayout_data()
    {
        // Each row gives a layout number, the name the tool prints on stdout, the page size prefix
        // in points, and a phrase its PDF text must contain.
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
        // Every layout carries the credit-approval notice.
        QVERIFY(text.contains(QStringLiteral("\"CONFIRMAÇÃO DO PEDIDO SUJEITO A APROVAÇÃO DE CRÉDITO!\"")));
    }

    void refusals_data()
    {
        // Exit code 1 is for refusals once the arguments are accepted and 2 for argument errors;
        // says must be a substring of stderr.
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
        // This row writes under a folder that does not exist.
        QTest::newRow("file cannot be written")
            << QStringList{"--dados", all, "--pedido", "123", "--saida", out(QStringLiteral("nao/existe/x.pdf"))} << 1
            << "Não foi possível gravar o arquivo ";
        QTest::newRow("no order number") << base << 2 << "--pedido NUMERO";
        QTest::newRow("order number not a number") << base + QStringList{"--pedido", "abc"} << 2 << "--pedido NUMERO";
        QTest::newRow("layout out of range")
            << base + QStringList{"--pedido", "123", "--modelo", "5"} << 2 << "--modelo deve ser 1, 2, 3 ou 4.";
        QTest::newRow("no output") << QStringList{"--dados", all, "--pedido", "123"} << 2 << "--saida ARQUIVO.pdf";
        // tmp.path() holds no store, so the tool reports a folder without tables.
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
        // Every row aims at x.pdf or at a path under a missing folder, and none may leave x.pdf
        // behind.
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

    // Whatever the output names, only a regular file (or nothing) is
    // written, through a temporary file and a rename; nothing that was
    // there is damaged or removed, and the tool never hangs. "-" (and the
    // names of the standard output) gives the PDF on stdout, the message on
    // stderr.
    void outputTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("a new file") << "novo.pdf" << 0 << "";
        QTest::newRow("an existing file") << "velho.pdf" << 0 << "";
        QTest::newRow("/dev/null") << "/dev/null" << 1 << "não é um arquivo comum";
        QTest::newRow("/dev/full") << "/dev/full" << 1 << "não é um arquivo comum";
        QTest::newRow("a FIFO") << "fila.pdf" << 1 << "não é um arquivo comum";
        QTest::newRow("a folder") << "pasta" << 1 << "é uma pasta";
        // outputTargets maps "@store" and "@bdver" to the store file and the bd.ver of the folder
        // all.
        QTest::newRow("the store") << "@store" << 1 << "banco de dados";
        QTest::newRow("bd.ver of the data folder") << "@bdver" << 1 << "configuração ou de controle";
        QTest::newRow("-") << "-" << 0 << "";
        QTest::newRow("/dev/stdout") << "/dev/stdout" << 0 << "";
        QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1" << 0 << "";
    }
    void outputTargets()
    {
        QFETCH(QString, target);
        QFETCH(int, code);
        QFETCH(QString, says);
        const QString folder = out(QStringLiteral("alvos"));
        // The folder is rebuilt for every row with a pasta folder, a velho.pdf with known bytes
        // and a FIFO fila.pdf. It is removed first because mkfifo fails on a name that already
        // exists.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/pasta")));
        QFile old(folder + QStringLiteral("/velho.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("o pedido de ontem") > 0);
        old.close();
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fila.pdf")).constData(), 0600), 0);
        // Relative targets go inside folder; absolute paths and "-" are used as they are.
        QString file = target.startsWith(u'/') || target == u"-" ? target : folder + u'/' + target;
        if (target == u"@store")
            file = all + QStringLiteral("/zevplus.db");
        if (target == u"@bdver") {
            // bd.ver is created here so that the tool must refuse to replace an existing one.
            file = all + QStringLiteral("/bd.ver");
            QFile ver(file);
            QVERIFY(ver.open(QIODevice::WriteOnly) && ver.write("[ZEVPlus]\nVersaoBD=187\n") > 0);
        }
        // Snapshot of the target's bytes, compared after a refused run.
        const bool wasFile = QFileInfo(file).isFile();
        const QByteArray before = wasFile ? bytesOf(file) : QByteArray();

        QByteArray stdoutBytes;
        const Outcome o = zevpdf({QStringLiteral("--dados"), all, QStringLiteral("--pedido"), QStringLiteral("123"),
                                  QStringLiteral("--saida"), file},
                                 QStringLiteral(ZEVPDF_PATH), &stdoutBytes);
        QVERIFY2(o.code == code, qPrintable(o.err));
        QVERIFY2(o.err.contains(says), qPrintable(o.err));
        // "/proc/self/fd/1" resolves in the child to its own stdout pipe, so it counts as standard
        // output too.
        const bool toStdout = target == u"-" || target.startsWith(u"/dev/std") || target.startsWith(u"/proc/");
        if (code == 0 && toStdout) {
            // The PDF must arrive whole on stdout, from "%PDF-" to "%%EOF". The message goes to
            // stderr so stdout holds only the PDF.
            QVERIFY(stdoutBytes.startsWith("%PDF-"));
            QVERIFY(stdoutBytes.trimmed().endsWith("%%EOF"));
            QVERIFY2(o.err.contains(QStringLiteral("gravado em a saída padrão")), qPrintable(o.err));
        } else if (code == 0) {
            QVERIFY(bytesOf(file).startsWith("%PDF-"));
            QVERIFY(o.out.contains(QStringLiteral("gravado em")));
        } else if (wasFile) {
            QCOMPARE(bytesOf(file), before);
        }
        // The folder, the FIFO and /dev/null must survive every target.
        QVERIFY(QFileInfo(folder + QStringLiteral("/pasta")).isDir());
        QVERIFY(QFileInfo(folder + QStringLiteral("/fila.pdf")).exists());
        QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists() && !QFileInfo(QStringLiteral("/dev/null")).isFile());
        // Counts names containing a dot with and without hidden files; a hidden temporary left
        // behind, whose name starts with a dot, would raise only the first count.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".")).size(),
                 QDir(folder).entryList(QDir::Files).filter(QStringLiteral(".")).size()); // no temporary file left
        // Removes bd.ver so later rows and slots see all without it; for the other targets the ||
        // lets the check pass when there is nothing to remove.
        QVERIFY(QFile::remove(all + QStringLiteral("/bd.ver")) || target != u"@bdver");
    }

    // Runs writing the same file at once: each one's file is whole, the
    // last one stays, and each says it wrote it.
    void runsWritingOneFile()
    {
        const QString file = out(QStringLiteral("mesmo.pdf"));
        std::vector<std::unique_ptr<QProcess>> runs;
        // Three runs, with layouts 1, 2 and 3, start at once on the same output file.
        for (int i = 0; i < 3; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(QStringLiteral(ZEVPDF_PATH),
                               {QStringLiteral("--dados"), all, QStringLiteral("--pedido"), QStringLiteral("123"),
                                QStringLiteral("--modelo"), QString::number(i + 1), QStringLiteral("--saida"), file});
        }
        for (auto &r : runs) {
            QVERIFY(r->waitForFinished(60000));
            QCOMPARE(r->exitCode(), 0);
        }
        QVERIFY(pdf::info(file, QStringLiteral("Title")) == QStringLiteral("Pedido # 00000123"));
        // No hidden ".mesmo.pdf-" temporary may remain beside the file.
        QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral(".mesmo.pdf-*")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // --pasta names a data folder beside the program's folder.
    void dataFolderByName()
    {
        // The binary is copied into inst/pgms and inst/filial is built beside it, so "--pasta
        // filial" must resolve relative to the program's own folder.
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
        // The fixture company's name in the text shows that the order was read from that folder.
        QVERIFY(pdf::squeezed(pdf::text(file)).contains(QStringLiteral("Comércio de Ferragens São João Ltda")));
    }
};

QTEST_GUILESS_MAIN(TestZevPdf)
#include "tst_zevpdf.moc"
