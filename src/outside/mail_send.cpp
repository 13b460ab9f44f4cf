/*
 * Reads the "Mail" settings from an ini file and sends one message over SMTP through a libcurl
 * easy handle. readMailSettings validates and fills a MailSettings. sendMail then checks
 * recipients, the attachment and the password before any network use. After that it builds the
 * header list and MIME body, sets the transport options and maps the libcurl result to a
 * MailResult. The only shared state is libcurl's global initialisation, run once per process.
 */
#include "outside/mail_send.h"

#include "outside/ini_file.h"
#include "outside/mail_format.h"

#include <curl/curl.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace zev::outside {
namespace {

const char *kSection = "Mail";

// Maps the "TLS" value to a MailTls, comparing words with sameName. An absent value means Auto,
// and an unknown word makes the caller report an error.
bool readTls(const std::string &v, MailTls *tls)
{
    if (v.empty() || sameName(v, "auto"))
        *tls = MailTls::Auto;
    else if (sameName(v, "obrigatório") || sameName(v, "obrigatorio") || sameName(v, "starttls"))
        *tls = MailTls::Required;
    else if (sameName(v, "ssl") || sameName(v, "smtps"))
        *tls = MailTls::Implicit;
    else if (sameName(v, "não") || sameName(v, "nao") || sameName(v, "nenhum"))
        *tls = MailTls::None;
    else
        return false;
    return true;
}

// Admits letters, digits, dots and hyphens, plus ':' and brackets, which a bracketed IPv6 literal
// such as [::1] needs. 253 is the limit on a full host name.
bool isHostName(const std::string &h)
{
    if (h.empty() || h.size() > 253)
        return false;
    for (char c : h)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
              || c == ':' || c == '[' || c == ']'))
            return false;
    return true;
}

// A whole number in [lo, hi]; false for anything else.
bool readNumber(const std::string &v, int lo, int hi, int *out)
{
    // Capping at six digits keeps std::stoi within int, so it cannot throw for input that passed
    // the digit check.
    if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::stoi(v);
    if (n < lo || n > hi)
        return false;
    *out = n;
    return true;
}

std::string setting(const std::string &path, const char *key)
{
    std::string v;
    iniValue(path, kSection, key, &v);
    return v;
}

std::string missing(const char *key)
{
    return std::string("Informe \"") + key + "\" na seção \"Mail\" do arquivo vornel.ini.";
}

int defaultPort(MailTls tls)
{
    return tls == MailTls::Implicit ? 465 : tls == MailTls::None ? 25 : 587;
}

} // namespace

bool readMailSettings(const std::string &path, MailSettings *s, std::string *problem)
{
    s->server = setting(path, "Servidor");
    if (s->server.empty())
        return *problem = missing("Servidor"), false;
    if (!isHostName(s->server))
        return *problem = "Servidor de e-mail inválido: \"" + s->server + "\".", false;
    s->sender = setting(path, "Remetente");
    if (s->sender.empty())
        return *problem = missing("Remetente"), false;
    if (!isMailAddress(s->sender))
        return *problem = "Remetente inválido: \"" + s->sender + "\".", false;
    s->user = setting(path, "Usuário");
    if (s->user.empty())
        s->user = setting(path, "Usuario");
    // TLS must be read before the port, since defaultPort picks 465, 25 or 587 from it.
    if (!readTls(setting(path, "TLS"), &s->tls))
        return *problem = "Valor de \"TLS\" inválido (use auto, obrigatório, ssl ou não).", false;
    const std::string port = setting(path, "Porta");
    s->port = defaultPort(s->tls);
    if (!port.empty() && !readNumber(port, 1, 65535, &s->port))
        return *problem = "Porta do servidor de e-mail inválida: \"" + port + "\".", false;
    const std::string timeout = setting(path, "Tempo limite");
    if (!timeout.empty() && !readNumber(timeout, 1, 600, &s->timeoutSeconds))
        return *problem = "Tempo limite inválido: \"" + timeout + "\" (segundos, de 1 a 600).", false;
    s->caFile = setting(path, "Certificados");
    return true;
}

namespace {

// One deleter type with an overload per handle lets CurlPtr own easy handles, MIME trees and
// string lists alike.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
template <class T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// curl_global_init must run once before any easy handle is made and is not thread-safe, so
// call_once guards it across threads.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string baseName(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::vector<std::string> &list)
{
    std::string out;
    for (const std::string &s : list)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

curl_slist *headers(const MailSettings &s, const MailMessage &m, const std::vector<std::string> &to)
{
    curl_slist *h = nullptr;
    // Each line is a temporary; curl_slist_append copies it into the list. libcurl sends these
    // lines as the message header of a MIME post.
    for (const std::string &line : {"Date: " + mailDate(std::time(nullptr)), "From: " + s.sender, "To: " + joined(to),
                                    "Subject: " + encodeHeader(m.subject), "Message-ID: " + messageId(s.sender),
                                    std::string("MIME-Version: 1.0")})
        h = curl_slist_append(h, line.c_str());
    return h;
}

curl_mime *mimeOf(CURL *curl, const MailMessage &m)
{
    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    curl_mime_data(text, m.body.c_str(), m.body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!m.attachment.empty()) {
        curl_mimepart *file = curl_mime_addpart(mime);
        // The file is read only during curl_easy_perform. A read failure there surfaces as
        // CURLE_READ_ERROR, which resultOf maps to MailAttachmentUnreadable.
        curl_mime_filedata(file, m.attachment.c_str());
        curl_mime_filename(file, baseName(m.attachment).c_str());
        const bool pdf = m.attachment.size() > 4 && sameName(m.attachment.substr(m.attachment.size() - 4), ".pdf");
        curl_mime_type(file, pdf ? "application/pdf" : "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    return mime;
}

void setTransport(CURL *curl, const MailSettings &s, const std::string &password)
{
    const std::string url =
        std::string(s.tls == MailTls::Implicit ? "smtps://" : "smtp://") + s.server + ":" + std::to_string(s.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // A password never travels in clear unless the settings say so ("TLS=não").
    long ssl = CURLUSESSL_TRY;
    // None never upgrades to TLS. Required, Implicit, or Auto with a user name all demand TLS, so
    // Auto with a login fails rather than send the password to a server without STARTTLS. Auto
    // without a login tries TLS and goes on without it.
    if (s.tls == MailTls::None)
        ssl = CURLUSESSL_NONE;
    else if (s.tls != MailTls::Auto || !s.user.empty())
        ssl = CURLUSESSL_ALL;
    curl_easy_setopt(curl, CURLOPT_USE_SSL, ssl);
    if (!s.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, s.caFile.c_str());
    if (!s.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    // NOSIGNAL stops libcurl from using signals for its timeouts, which matters when SENDMAIL runs
    // on several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(s.timeoutSeconds));
    // Connect and reply waits use the setting as given, while the whole transfer gets ten times as
    // long: 300 s for the default 30.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(s.timeoutSeconds) * 10);
}

int resultOf(CURLcode rc, const std::string &error)
{
    switch (rc) {
    case CURLE_OK:
        return MailSent;
    case CURLE_LOGIN_DENIED:
        return MailLoginFailure;
    case CURLE_OUT_OF_MEMORY:
        return MailNoMemory;
    case CURLE_READ_ERROR:
        return MailAttachmentUnreadable;
    case CURLE_SEND_ERROR:
        // A send error whose message begins with "RCPT" is taken as a refused recipient. Any other
        // send error is a general failure.
        return error.rfind("RCPT", 0) == 0 ? MailRecipientRefused : MailFailure;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return MailNetworkFailure;
    default:
        return MailFailure;
    }
}

int checkAttachment(const std::string &path)
{
    struct stat st;
    // A missing path, or one that is not a regular file such as a folder, counts as not found.
    // Opening the file then tests that it can be read. MailSent here only means no problem was
    // found.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return MailAttachmentNotFound;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return MailAttachmentUnreadable;
    std::fclose(f);
    return MailSent;
}

} // namespace

int sendMail(const MailSettings &s, const std::string &password, const MailMessage &m, std::string *detail)
{
    // All local checks come before curl_easy_init, so a bad address, attachment or missing
    // password returns without any network traffic.
    const std::vector<std::string> to = mailRecipients(m.to);
    if (to.empty())
        return MailInvalidRecipient;
    if (!m.attachment.empty())
        if (const int rc = checkAttachment(m.attachment); rc != MailSent)
            return *detail = m.attachment, rc;
    if (!s.user.empty() && password.empty())
        return *detail = "A senha do usuário \"" + s.user + "\" não está no cofre de senhas do sistema.",
               MailLoginFailure;
    globalInit();
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl)
        return MailNoMemory;
    // libcurl writes its detailed message here during perform, so the buffer must stay alive until
    // then. Zero-filling it lets an unused buffer be told apart.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    setTransport(curl.get(), s, password);
    const std::string from = "<" + s.sender + ">";
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    CurlPtr<curl_slist> rcpt;
    for (const std::string &a : to)
        rcpt.reset(curl_slist_append(rcpt.release(), ("<" + a + ">").c_str()));
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, rcpt.get());
    // libcurl keeps only pointers to the recipient list, headers and MIME tree, so they are held
    // here until perform returns. curl is declared first and is therefore freed last.
    CurlPtr<curl_slist> head(headers(s, m, to));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, head.get());
    CurlPtr<curl_mime> mime(mimeOf(curl.get(), m));
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    const CURLcode rc = curl_easy_perform(curl.get());
    // Prefers the detailed buffer; the "RCPT" check in resultOf depends on this text.
    const std::string text = *error ? error : curl_easy_strerror(rc);
    if (rc != CURLE_OK)
        *detail = s.server + ":" + std::to_string(s.port) + ": " + text;
    return resultOf(rc, text);
}

} // namespace zev::outside
