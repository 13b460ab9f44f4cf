/*
 * Exports the helper library's C entry points: document checks that forward to zev::docs, folder
 * creation, one ini setting writer and the mail calls. SETMAILPASSWORD stores the password in a
 * process-wide holder guarded by a mutex. SENDMAIL reads the per-user vornel.ini, sends with a
 * copy of that password, and records its code and detail in thread-local state. GETMAPIERRORTEXT
 * reads that state, so the detail appears only when both calls run on the same thread.
 */
#include "outside/zevutils.h"

#include "common/safe_file.h"
#include "outside/documents.h"
#include "outside/ini_file.h"
#include "outside/mail_send.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace zev::outside;

namespace {

std::string_view arg(const char *s)
{
    // Null pointers become empty views, so every entry point treats NULL as an empty string.
    return s ? std::string_view(s) : std::string_view();
}

bool isDir(const std::string &p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; backslashes are taken as folder separators.
bool makePath(std::string p)
{
    for (char &c : p)
        if (c == '\\')
            c = '/';
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty())
        return false;
    if (isDir(p))
        return true;
    // Creates each prefix ending at a '/' and then the whole path, so "a/b/c" tries "a", "a/b" and
    // "a/b/c". Starting at 1 skips the empty prefix of an absolute path. EEXIST is tolerated in
    // case the folder appears meanwhile; a plain file in the way also gives EEXIST, so the final
    // isDir decides.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/')
            continue;
        const std::string part = p.substr(0, i);
        if (isDir(part))
            continue;
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return isDir(p);
}

// The mail password, kept only in memory and wiped when replaced.
struct MailPassword {
    std::mutex lock;
    std::string value;

    void set(std::string_view v)
    {
        std::lock_guard<std::mutex> g(lock);
        // The old contents are zeroed before being overwritten, so the previous password does not
        // stay in memory.
        if (!value.empty())
            explicit_bzero(value.data(), value.size());
        value.assign(v);
    }
    std::string get()
    {
        std::lock_guard<std::mutex> g(lock);
        return value;
    }
};
MailPassword &mailPassword()
{
    static MailPassword p;
    return p;
}

// What the last SENDMAIL of this thread left for GETMAPIERRORTEXT.
thread_local int lastMailCode = 0;
thread_local std::string lastMailDetail;
thread_local std::string mailText;

} // namespace

extern "C" {

int CNPJ(const char *number, int)
{
    return zev::docs::isValidCnpj(arg(number)) ? 1 : 0;
}

int CPF(const char *number)
{
    return zev::docs::isValidCpf(arg(number)) ? 1 : 0;
}

int VALIDAIE(const char *uf, const char *ie)
{
    return zev::docs::isValidIe(arg(uf), arg(ie)) ? 1 : 0;
}

int CREATEDIR(const char *path)
{
    return makePath(std::string(arg(path))) ? 1 : 0;
}

// The setting lives in "registro.ini" of the per-user configuration folder:
// section "a\b", line "c=d".
int GRAVAREGISTRO(const char *a, const char *b, const char *c, const char *d)
{
    const std::string dir = configDir();
    if (!makePath(dir))
        return 0;
    const std::string path = dir + "/registro.ini";
    const std::string section = std::string(arg(a)) + "\\" + std::string(arg(b));
    const std::string key(arg(c));
    const std::string value(arg(d));
    // Keys with '=' or line breaks, values with line breaks, and section names with brackets would
    // break the ini layout, so they are refused before anything is read.
    if (key.empty() || key.find_first_of("=\r\n") != std::string::npos
        || value.find_first_of("\r\n") != std::string::npos || section.find_first_of("[]\r\n") != std::string::npos)
        return 0;

    std::vector<std::string> lines;
    if (!readLines(path, &lines))
        return 0; // never write over what could not be read
    bool inSection = false, done = false;
    size_t insertAt = std::string::npos;
    // Inside the target section, insertAt trails the last key line, so a new key lands after the
    // section's existing entries. The next section header ends the search.
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        const std::string t = trim(lines[i]);
        std::string name;
        if (sectionName(t, &name)) {
            if (inSection)
                break;
            inSection = name == section;
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const auto eq = t.find('=');
        if (eq != std::string::npos) {
            insertAt = i + 1;
            // Only the file's side is trimmed before comparing keys, and the first match is
            // rewritten in place.
            if (trim(t.substr(0, eq)) == key) {
                lines[i] = key + "=" + value;
                done = true;
            }
        }
    }
    if (!done) {
        // When the section does not exist, a new one is appended at the end of the file.
        if (insertAt == std::string::npos) {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        } else {
            lines.insert(lines.begin() + static_cast<long>(insertAt), key + "=" + value);
        }
    }
    std::string text;
    for (const auto &l : lines)
        text += l + '\n';
    return zev::files::writeFile(path, text, nullptr) ? 1 : 0;
}

int SENDMAIL(const char *to, const char *subject, const char *body, const char *attachment, int)
{
    std::string detail;
    MailSettings settings;
    // Unreadable or incomplete settings leave this code, with readMailSettings' reason in detail.
    int rc = MailNotConfigured;
    if (readMailSettings(configDir() + "/vornel.ini", &settings, &detail)) {
        std::string password = mailPassword().get();
        rc = sendMail(
            settings, password,
            {std::string(arg(to)), std::string(arg(subject)), std::string(arg(body)), std::string(arg(attachment))},
            &detail);
        if (!password.empty())
            explicit_bzero(password.data(), password.size());
    }
    lastMailCode = rc;
    lastMailDetail = detail;
    return rc;
}

const char *GETMAPIERRORTEXT(int code)
{
    mailText = mailResultText(code);
    // The detail belongs only to the last code of this thread; any other code gets the bare text.
    if (code == lastMailCode && !lastMailDetail.empty())
        mailText += " (" + lastMailDetail + ")";
    return mailText.c_str();
}

void SETMAILPASSWORD(const char *password)
{
    mailPassword().set(arg(password));
}

} // extern "C"
