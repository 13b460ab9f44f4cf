// zevmail: the mail settings for technicians.
//   zevmail --senha             keeps the password read from standard input
//                               in the desktop's credential store
//   zevmail --teste ENDERECO    sends a test message with the settings of
//                               section [Mail] of vornel.ini
// Exit 0 when done; 1 with the reason when not; 2 for a wrong command line.
#include "common/command_line.h"
#include "common/config_files.h"
#include "outside/zevutils.h"
#include "reports/mail_password.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace zev;

namespace {

int fail(int code, const QString &text)
{
    QTextStream(stderr) << "zevmail: " << text << Qt::endl;
    return code;
}

int storePassword()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty())
        return fail(2, QStringLiteral("a senha vem da entrada padrão (uma linha)."));
    if (!reports::storeMailPassword(password))
        return fail(1, QStringLiteral("não há cofre de senhas nesta sessão; a senha não foi guardada."));
    QTextStream(stdout) << "Senha do e-mail guardada no cofre de senhas." << Qt::endl;
    return 0;
}

int sendTest(const QString &to)
{
    SETMAILPASSWORD(reports::storedMailPassword().toUtf8().constData());
    const QByteArray body = QStringLiteral("Mensagem de teste do ZEV+.\r\n").toUtf8();
    const int rc = SENDMAIL(to.toUtf8().constData(), "Teste do ZEV+", body.constData(), "", 0);
    SETMAILPASSWORD(nullptr);
    if (rc != 0)
        return fail(1, QString::fromUtf8(GETMAPIERRORTEXT(rc)) + QStringLiteral(" (erro %1)").arg(rc));
    QTextStream(stdout) << "Mensagem enviada para " << to << "." << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    cli::silenceQtWarnings();
    QCoreApplication app(argc, argv);
    cli::loadQtTranslations();
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Configuração do envio de e-mail."));
    p.addOptions(
        {{QStringLiteral("senha"), QStringLiteral("Guarda a senha lida da entrada padrão.")},
         {QStringLiteral("teste"), QStringLiteral("Envia uma mensagem de teste."), QStringLiteral("ENDERECO")}});
    p.addHelpOption();
    if (const int wrong = cli::parse(p, QStringLiteral("zevmail")))
        return wrong;
    for (const QString &problem : cfg::configProblems())
        QTextStream(stderr) << "zevmail: aviso: " << problem << Qt::endl;
    if (p.isSet(QStringLiteral("senha")) == p.isSet(QStringLiteral("teste")))
        return fail(2, QStringLiteral("use --senha ou --teste ENDERECO."));
    return p.isSet(QStringLiteral("senha")) ? storePassword() : sendTest(p.value(QStringLiteral("teste")));
}
