/*
 * Maps each MailResult code to the Portuguese message shown to the user; GETMAPIERRORTEXT builds
 * on this text and appends the last send's detail.
 */
#include "outside/mail_send.h"

namespace zev::outside {

const char *mailResultText(int code)
{
    switch (code) {
    case MailSent:
        return "E-mail enviado.";
    case MailFailure:
        return "Falha no envio do e-mail.";
    case MailLoginFailure:
        return "O servidor de e-mail recusou o usuário ou a senha.";
    case MailNoMemory:
        return "Memória insuficiente para enviar o e-mail.";
    case MailAttachmentNotFound:
        return "Arquivo anexo não encontrado.";
    case MailAttachmentUnreadable:
        return "Não foi possível ler o arquivo anexo.";
    case MailRecipientRefused:
        return "O servidor de e-mail recusou o destinatário.";
    case MailNetworkFailure:
        return "Não foi possível comunicar com o servidor de e-mail.";
    case MailInvalidRecipient:
        return "Endereço de e-mail inválido.";
    case MailNotConfigured:
        return "Envio de e-mail não configurado (seção \"Mail\" do arquivo vornel.ini).";
    }
    // Codes outside the enum, such as 1 or a negative value, fall through the switch to this
    // generic message.
    return "Erro desconhecido no envio do e-mail.";
}

} // namespace zev::outside
