// zevlib: issues the release code of an order, for the commercial department.
//   zevlib --empresa ID --pedido NUMERO --cliente ID --total 1234.56 --flag 01 [--cfg ARQUIVO]
// Prints the eight digits. The company's key is "Chave" + company id in
// section "Liberação" of zev.cfg beside the program, or of the file given.
#include "common/command_line.h"
#include "common/installation.h"
#include "common/profile.h"
#include "orders/release_code.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>

// Every option is checked before zev.cfg is read, so a wrong command line exits 2 without touching
// the file, while a missing or unreadable configuration or key exits 1.
int main(int argc, char **argv)
{
    zev::cli::silenceQtWarnings();
    QCoreApplication app(argc, argv);
    zev::cli::loadQtTranslations();
    QTextStream out(stdout), err(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Emite o código de liberação de um pedido."));
    const QCommandLineOption company(QStringLiteral("empresa"), QStringLiteral("Empresa do pedido."),
                                     QStringLiteral("ID"));
    const QCommandLineOption order(QStringLiteral("pedido"), QStringLiteral("Número do pedido."),
                                   QStringLiteral("NUMERO"));
    const QCommandLineOption customer(QStringLiteral("cliente"), QStringLiteral("Cliente do pedido."),
                                      QStringLiteral("ID"));
    const QCommandLineOption total(QStringLiteral("total"), QStringLiteral("Total do pedido (1234.56)."),
                                   QStringLiteral("VALOR"));
    const QCommandLineOption flag(QStringLiteral("flag"),
                                  QStringLiteral("Liberação: 00 a 99 (ímpar libera títulos em atraso)."),
                                  QStringLiteral("NN"));
    const QCommandLineOption cfg(QStringLiteral("cfg"),
                                 QStringLiteral("Arquivo de configuração (padrão: zev.cfg do programa)."),
                                 QStringLiteral("ARQUIVO"));
    p.addOptions({company, order, customer, total, flag, cfg});
    p.addHelpOption();
    if (const int wrong = zev::cli::parse(p, QStringLiteral("zevlib"))) // exits 2, as every refusal of one
        return wrong;

    // Reads an option as a 64-bit integer and accepts it only when it is given, parses, and lies
    // in lo..hi inclusive. For example, "--flag 01" gives 1, and "--flag 100" is refused because
    // it is above 99.
    auto number = [&](const QCommandLineOption &o, const char *what, long long lo, long long hi, long long *v) {
        bool ok = false;
        *v = p.value(o).trimmed().toLongLong(&ok);
        if (!p.isSet(o) || !ok || *v < lo || *v > hi) {
            err << "zevlib: " << what << " inválido ou ausente." << Qt::endl;
            return false;
        }
        return true;
    };
    long long companyId, orderNumber, customerId, flagValue;
    // The customer may be 0, but the company and the order must be at least 1. Because the checks
    // short-circuit, only the first bad option is reported.
    if (!number(company, "--empresa", 1, INT32_MAX, &companyId)
        || !number(order, "--pedido", 1, INT32_MAX, &orderNumber)
        || !number(customer, "--cliente", 0, INT32_MAX, &customerId) || !number(flag, "--flag", 0, 99, &flagValue))
        return 2;
    QString totalText = p.value(total).trimmed();
    if (totalText.contains(u',') && !totalText.contains(u'.'))
        totalText.replace(u',', u'.');
    bool ok = false;
    const double totalValue = totalText.toDouble(&ok);
    if (!p.isSet(total) || !ok || !std::isfinite(totalValue)) {
        err << "zevlib: --total inválido ou ausente." << Qt::endl;
        return 2;
    }
    // The range check belongs to totalInCents. An empty result means the total is outside the
    // limits printed below.
    const std::optional<int64_t> cents = zev::orders::totalInCents(totalValue);
    if (!cents) {
        err << "zevlib: --total fora do limite: o total de um pedido vai de 0 a 9.999.999.999.999,99." << Qt::endl;
        return 2;
    }
    const QString cfgPath = p.isSet(cfg) ? p.value(cfg) : zev::install::programDir() + QStringLiteral("/zev.cfg");
    if (!QFileInfo::exists(cfgPath)) {
        err << "zevlib: o arquivo de configuração " << QDir::toNativeSeparators(QFileInfo(cfgPath).absoluteFilePath())
            << " não existe." << Qt::endl;
        return 1;
    }
    // A file that exists but that ProfileFile reports a problem for stops the run before any key
    // is looked up.
    if (const QString problem = zev::ProfileFile(cfgPath).problem(); !problem.isEmpty()) {
        err << "zevlib: " << problem << Qt::endl;
        return 1;
    }
    const QByteArray key = zev::orders::releaseKey(cfgPath, int32_t(companyId));
    // An empty key means the company has no entry in the "Liberação" section of that file.
    if (key.isEmpty()) {
        err << "zevlib: a empresa " << companyId << " não tem chave de liberação (seção \"Liberação\", chave \"Chave"
            << companyId << "\" em " << QFileInfo(cfgPath).absoluteFilePath() << ")." << Qt::endl;
        return 1;
    }
    const auto code = zev::orders::releaseCode(key, int(flagValue), int32_t(orderNumber), int32_t(customerId), *cents);
    // The code is printed in decimal and padded with leading zeros to eight digits, so 1234 prints
    // as "00001234".
    out << QStringLiteral("%1").arg(*code, 8, 10, QChar(u'0')) << Qt::endl;
    return 0;
}
