#pragma once

#include <string>

// Sending an e-mail with one attachment over SMTP (libcurl).
namespace zev::outside {

// Result codes of SENDMAIL.
enum MailResult : int {
    MailSent = 0,
    MailFailure = 2,
    MailLoginFailure = 3,
    MailNoMemory = 5,
    MailAttachmentNotFound = 11,
    MailAttachmentUnreadable = 12,
    MailRecipientRefused = 14,
    MailNetworkFailure = 23,
    MailInvalidRecipient = 25,
    MailNotConfigured = 30,
};

// The Portuguese text of a result code.
const char *mailResultText(int code);

enum class MailTls { Auto, Required, Implicit, None };

// Section "Mail" of "vornel.ini": "Servidor", "Porta", "Remetente",
// "Usuário", "TLS" (auto, obrigatório, ssl, não) and "Tempo limite"
// (seconds). The password is not there: the program passes it.
struct MailSettings {
    std::string server;
    int port = 0; // 0: the usual port for the TLS choice
    std::string sender;
    std::string user;
    MailTls tls = MailTls::Auto;
    int timeoutSeconds = 30;
    std::string caFile; // "Certificados": certificate authorities to trust besides the system's
};

// Reads the settings; false with the reason (Portuguese) when one that is
// needed is missing or wrong.
bool readMailSettings(const std::string &iniPath, MailSettings *settings, std::string *problem);

struct MailMessage {
    std::string to; // one address, or several separated by ";" or ","
    std::string subject;
    std::string body;
    std::string attachment; // path of the file, or empty
};

// Sends the message; a MailResult, with what went wrong in *detail.
int sendMail(const MailSettings &settings, const std::string &password, const MailMessage &message,
             std::string *detail);

} // namespace zev::outside
