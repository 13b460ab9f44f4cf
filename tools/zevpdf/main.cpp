// zevpdf: an order's printout as a PDF file, without a window, for
// technicians and scripts.
//   zevpdf [--pasta NOME | --dados CAMINHO] --pedido NUMERO [--modelo 1-4]
//          [--ordem produto|entrada] --saida ARQUIVO.pdf
// The layout is the one asked for, else the one the window "Pedido" last
// used when the order's company allows it, else the first it allows; the
// items go in the order the window last used unless --ordem says. Exit 0
// when the file was written; 1 with a message for an order that does not
// exist or has no items, a layout the company does not allow, or a file
// that cannot be written; 2 for a wrong command line or a data folder that
// cannot be used.
#include "common/command_line.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "common/write_file.h"
#include "reports/order_data.h"
#include "reports/order_layouts.h"
#include "reports/order_printout.h"
#include "reports/pdf_output.h"
#include "store/conventions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

using namespace zev;
using namespace zev::reports;

namespace {

int fail(int code, const QString &text)
{
    QTextStream(stderr) << "zevpdf: " << text << Qt::endl;
    return code;
}

struct Options {
    QString folder;
    int32_t number = 0;
    int layout = 0;        // 0: not given
    int productOrder = -1; // -1: not given
    QString output;
};

// The command line; an empty text when it is sound, else what is wrong.
QString readOptions(const QCommandLineParser &p, Options *o)
{
    if (const QString wrong = cli::dataFolderOption(p, &o->folder); !wrong.isEmpty())
        return wrong;
    bool ok = false;
    o->number = p.value(QStringLiteral("pedido")).trimmed().toInt(&ok);
    if (!ok || o->number <= 0)
        return QStringLiteral("informe o número do pedido: --pedido NUMERO.");
    if (p.isSet(QStringLiteral("modelo"))) {
        o->layout = p.value(QStringLiteral("modelo")).trimmed().toInt(&ok);
        if (!ok || o->layout < 1 || o->layout > 4)
            return QStringLiteral("--modelo deve ser 1, 2, 3 ou 4.");
    }
    const QString order = p.value(QStringLiteral("ordem")).trimmed().toLower();
    if (!order.isEmpty() && order != u"produto" && order != u"entrada")
        return QStringLiteral("--ordem deve ser produto ou entrada.");
    if (!order.isEmpty())
        o->productOrder = order == u"produto" ? 1 : 0;
    o->output = p.value(QStringLiteral("saida")).trimmed();
    if (o->output.isEmpty())
        return QStringLiteral("informe o arquivo a gravar: --saida ARQUIVO.pdf.");
    return {};
}

// The layout asked for, or the one the window would highlight; 0 when the
// company allows none (or not the one asked for).
int chooseLayout(int asked, int32_t mask)
{
    if (asked)
        return order::isAllowed(asked, mask) ? asked : 0;
    const int remembered = int(cfg::readPref(cfg::kImpPedidoModelo));
    if (order::isAllowed(remembered, mask))
        return remembered;
    const auto choices = order::allowedChoices(mask);
    return choices.empty() ? 0 : choices.front().number;
}

int writeOrder(store::Database &db, const Options &o)
{
    store::Vendas order;
    if (!findOrder(db, o.number, &order))
        return fail(1, QStringLiteral("pedido %1 não encontrado.").arg(o.number));
    if (!orderHasItems(db, order.id))
        return fail(1, QStringLiteral("Pedido sem itens!"));
    const int32_t mask = allowedLayouts(db, order.id_empresa);
    const int layout = chooseLayout(o.layout, mask);
    if (layout == 0)
        return fail(1, o.layout ? QStringLiteral("o modelo %1 (%2) não é permitido para a empresa %3 "
                                                 "(MODELO_PEDIDO = %4).")
                                      .arg(o.layout)
                                      .arg(order::layoutName(o.layout))
                                      .arg(order.id_empresa)
                                      .arg(mask)
                                : QStringLiteral("a empresa %1 não permite nenhum modelo (MODELO_PEDIDO = %2).")
                                      .arg(order.id_empresa)
                                      .arg(mask));
    const bool productOrder =
        o.productOrder >= 0 ? o.productOrder == 1 : cfg::readPref(cfg::kImpPedidoOrdemProduto) != 0;
    const PrintOrder p = loadPrintOrder(db, order, order.id_empresa, productOrder);
    const QString title = order::documentTitle(order.numer), zev = QStringLiteral("ZEV+");
    QString error;
    if (!writePdf(order::orderPages(p, layout), o.output, {title, zev, zev, zev}, &error))
        return fail(1, error);
    const bool toStdout = files::isStandardOutput(QFile::encodeName(o.output).toStdString());
    QTextStream(toStdout ? stderr : stdout)
        << QStringLiteral("Pedido %1 (%2) gravado em %3")
               .arg(order.numer)
               .arg(order::layoutName(layout),
                    toStdout ? QStringLiteral("a saída padrão") : QFileInfo(o.output).absoluteFilePath())
        << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    cli::paintWithoutDisplay();
    cli::silenceQtWarnings();
    QGuiApplication app(argc, argv);
    cli::loadQtTranslations();
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Grava a impressão de um pedido em PDF, sem janela."));
    p.addOptions(cli::dataFolderOptions());
    p.addOptions(
        {{QStringLiteral("pedido"), QStringLiteral("Número do pedido."), QStringLiteral("NUMERO")},
         {QStringLiteral("modelo"),
          QStringLiteral("1 Retrato s/Comissão, 2 Retrato c/Comissão, 3 Paisagem s/Comissão, 4 Retrato s/IPI."),
          QStringLiteral("1-4")},
         {QStringLiteral("ordem"), QStringLiteral("Itens por produto ou na ordem de entrada."),
          QStringLiteral("produto|entrada")},
         {QStringLiteral("saida"), QStringLiteral("Arquivo PDF a gravar (- para a saída padrão)."),
          QStringLiteral("ARQUIVO.pdf")}});
    p.addHelpOption();
    if (const int wrong = cli::parse(p, QStringLiteral("zevpdf")))
        return wrong;
    for (const QString &problem : cfg::configProblems())
        QTextStream(stderr) << "zevpdf: aviso: " << problem << Qt::endl;
    Options o;
    if (const QString wrong = readOptions(p, &o); !wrong.isEmpty())
        return fail(2, wrong);
    if (const QString refused = files::refusal(o.output, files::Use::Output); !refused.isEmpty())
        return fail(1, refused);
    QString why;
    const std::unique_ptr<store::Database> db = store::openForTool(o.folder, &why);
    if (!db)
        return fail(2, why);
    return writeOrder(*db, o);
}
