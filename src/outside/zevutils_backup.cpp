// The helper library's backup calls, over the backup library.
#include "common/layout_version.h"
#include "outside/backup/backup.h"
#include "outside/zevutils.h"

#include <string>

namespace {

// Per-thread text that ERROCOPIA and CONTEUDOCOPIA hand out, valid until this thread's next call.
thread_local std::string backupText;
thread_local std::string backupDescription;

std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

// The folder without a trailing slash, as the callers of the old library
// wrote it (".\\dados\\").
std::string folderArg(const char *s)
{
    std::string f = text(s);
    // Strips every trailing separator but never the first character, so ".\dados\" becomes
    // ".\dados" and "/" stays "/".
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    return f;
}

int result(const zev::backup::Outcome &o)
{
    // Every call overwrites backupText with the outcome's error text and returns 1 or 0 from the
    // outcome's truth value.
    backupText = o.error;
    return o ? 1 : 0;
}

} // namespace

extern "C" {

int COPIADESEGURANCA(const char *, const char *folder, const char *archive)
{
    if (text(archive).empty())
        return result({"Nenhum arquivo informado para a cópia de segurança."});
    return result(zev::backup::makeBackup(folderArg(folder), text(archive)));
}

const char *CONTEUDOCOPIA(const char *folder, const char *archive)
{
    zev::backup::Manifest m;
    if (!result(zev::backup::inspect(text(archive), folderArg(folder), zev::kLayoutVersion, &m)))
        return nullptr;
    zev::backup::StoreFacts now;
    // A folder whose state cannot be read does not block the description. The description is then
    // built without current facts and with that error.
    const zev::backup::Outcome read = zev::backup::folderFacts(folderArg(folder), &now);
    backupDescription = zev::backup::describeRestore(m, read ? &now : nullptr, read.error);
    return backupDescription.c_str();
}

int RESTAURACOPIA(const char *folder, const char *archive)
{
    zev::backup::RestoreOptions options;
    options.layoutVersion = zev::kLayoutVersion;
    zev::backup::RestoreReport report;
    const int done = result(zev::backup::restore(folderArg(folder), text(archive), options, &report));
    // After a successful restore, ERROCOPIA reports where the replaced store was kept instead of
    // an error.
    if (done)
        backupText = report.keptCopy;
    return done;
}

const char *ERROCOPIA(void)
{
    return backupText.c_str();
}

} // extern "C"
