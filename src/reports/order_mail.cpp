// "&Enviar e-mail": the order's PDF to the customer through the helper
// library.
#include "outside/zevutils.h"
#include "reports/order_data.h"
#include "reports/order_print_model.h"
#include "reports/order_printout.h"

#include <QDir>
#include <QFile>

namespace zev::reports {

// Starts with "Att" and the clipped contact, or with the purchasing department when the contact is
// blank or only spaces. The fixed text, the seller and the company name follow, with CRLF line
// breaks. The whole text is cut to 800 characters, so very long names can cut off the signature.
QString orderMailBody(const QString &contact, const QString &seller, const QString &company)
{
    QString body =
        contact.trimmed().isEmpty() ? QStringLiteral("Att Setor de Compras") : QStringLiteral("Att ") + clip(contact);
    body += QStringLiteral("\r\n\r\nSegue em anexo cópia do pedido para vossa conferência!")
            + QStringLiteral("\r\n\r\nAtenciosamente,") + QStringLiteral("\r\n\r\n\r\n") + seller
            + QStringLiteral("\r\n") + company;
    return body.left(800);
}

void OrderPrintModel::sendMail()
{
    if (!canRun())
        return;
    // The item order follows the "Ordem Produto" box: nonzero asks loadPrintOrder for product
    // order.
    const PrintOrder p = loadPrintOrder(db_, order_, company_, v.ordemProduto != 0);
    const QString path = pdfPath();
    // writePdfFile has already shown its own message when it fails.
    if (!writePdfFile(order::orderPages(p, v.modelo)))
        return; // nothing was written, so nothing of ours is there to remove
    const QByteArray to = v.email.value().toUtf8();
    const QByteArray body = orderMailBody(order_.conta, p.seller.nome, p.company.nome).toUtf8();
    const QString folder = QDir::currentPath();
    // The password goes to the helper library from a UTF-8 copy, and that copy is overwritten with
    // zeros right after. Once sending returns, the library's password is cleared with nullptr.
    QByteArray password = out_.mailPassword().toUtf8();
    SETMAILPASSWORD(password.constData());
    password.fill('\0');
    const int rc = SENDMAIL(to.constData(), kOrderMailSubject.toUtf8().constData(), body.constData(),
                            QFile::encodeName(path).constData(), 8);
    SETMAILPASSWORD(nullptr);
    // Puts the working folder back to what it was before SENDMAIL, whatever the call did to it.
    QDir::setCurrent(folder);
    // The temporary PDF is removed whether the mail went out or not.
    QFile::remove(path);
    // Code 25 first gets its own message naming the address. Like any nonzero code, it is then
    // followed by the general error with the library's text, the number and the file path.
    if (rc == 25)
        show(Message::error(QStringLiteral("E-mail inválido: ") + v.email.value() + QStringLiteral("!|Verifique!!")));
    if (rc != 0)
        show(Message{QStringLiteral("Erro no envio do e-mail"),
                     QString::fromUtf8(GETMAPIERRORTEXT(rc))
                         + QStringLiteral("|Erro número %1|Arquivo: %2").arg(rc).arg(QDir::toNativeSeparators(path)),
                     Icon::Error});
}

} // namespace zev::reports
