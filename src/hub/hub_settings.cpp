/*
 * Reads, checks and saves the hub connection settings kept in zev.cfg under kSection. The kKeys
 * table links each command-line name to its zev.cfg entry and text width. takeHubSetting checks a
 * single value, while readHubSettings and saveHubSettings move the whole set. The password goes to
 * the system credential store when that works, and otherwise to an owner-only file beside zev.cfg.
 * connectionOf turns the settings into database connection settings.
 */
#include "hub/hub_settings.h"

#include "common/config_files.h"
#include "common/safe_file.h"
#include "sync/credentials.h"

#include <QFile>
#include <QFileInfo>

namespace zev::hub {
namespace {

const QString kSection = QString::fromLatin1(cfg::kBdOrvane);

// A width of 0 marks a numeric setting; textOf returns nullptr for those.
struct Key {
    const char *name;  // of zevcom --integracao --configurar
    const char *entry; // of zev.cfg
    int width;         // characters of a text; 0 for a number
};
// The order of this table is the order hubSettingKeys lists the names in.
const Key kKeys[] = {
    {"nome", "Nome", 30},       {"host", "Host", 30},   {"porta", "Porta", 0},
    {"usuario", "Usuário", 30}, {"senha", "Senha", 30}, {"pasta_tps", "Pasta TPS", 200},
    {"empresa", "Empresa", 0},
};

// Only the five text settings map to members. porta, empresa and unknown keys get nullptr, which
// sends takeHubSetting to its numeric branch.
QString *textOf(HubSettings &s, const QString &key)
{
    if (key == u"nome")
        return &s.nome;
    if (key == u"host")
        return &s.host;
    if (key == u"usuario")
        return &s.usuario;
    if (key == u"senha")
        return &s.senha;
    if (key == u"pasta_tps")
        return &s.pastaTps;
    return nullptr;
}

// Where the password goes when the system has no credential store: a file
// of its own beside zev.cfg, readable by its owner only.
QString passwordFile(const ProfileFile &cfg)
{
    return cfg.path() + QStringLiteral(".senha-orvane");
}

// Built from the absolute path of zev.cfg, so each configuration file has its own credential
// entry.
QString credentialKey(const ProfileFile &cfg)
{
    return QFileInfo(cfg.path()).absoluteFilePath() + QStringLiteral("/BD Orvane/Senha");
}

} // namespace

QStringList hubSettingKeys()
{
    QStringList l;
    for (const Key &k : kKeys)
        l << QString::fromLatin1(k.name);
    return l;
}

// Returns an empty string when the value is taken. Otherwise it returns a suffix explaining the
// refusal, for example " (até 30 caracteres)" for a 31-character host.
QString takeHubSetting(HubSettings &s, const QString &key, const QString &value)
{
    for (const Key &k : kKeys) {
        if (key != QLatin1String(k.name))
            continue;
        if (QString *text = textOf(s, key)) {
            if (value.size() > k.width)
                return QStringLiteral(" (até %1 caracteres)").arg(k.width);
            *text = value;
            return {};
        }
        bool ok = false;
        // A blank value counts as 0 and is accepted. In that case ok stays false, but the isEmpty
        // test lets it through.
        const long long n = value.trimmed().isEmpty() ? 0 : value.trimmed().toLongLong(&ok);
        if (key == u"porta") {
            // "70000" or "abc" is refused with the range text; "5432" sets porta to 5432.
            if ((!ok && !value.trimmed().isEmpty()) || n < 0 || n > 65535)
                return QStringLiteral(" (de 1 a 65535)");
            s.porta = int(n);
        } else {
            if ((!ok && !value.trimmed().isEmpty()) || n < 0 || n > 2147483647)
                return QStringLiteral(" (um número de empresa)");
            s.empresa = int32_t(n);
        }
        return {};
    }
    // Reached only when no entry in kKeys has this name.
    return QStringLiteral(" (não existe)");
}

// Text settings are cut to their widths. The password is taken from the credential store first,
// then from the password file, then from the Senha entry in zev.cfg.
HubSettings readHubSettings(const ProfileFile &cfg)
{
    HubSettings s;
    s.nome = cfg.readString(kSection, QStringLiteral("Nome")).left(30);
    s.host = cfg.readString(kSection, QStringLiteral("Host")).left(30);
    s.porta = int(cfg.readNumber(kSection, QStringLiteral("Porta")));
    s.usuario = cfg.readString(kSection, QStringLiteral("Usuário")).left(30);
    s.pastaTps = cfg.readString(kSection, QStringLiteral("Pasta TPS")).left(200);
    s.empresa = int32_t(cfg.readNumber(kSection, QStringLiteral("Empresa")));
    if (const auto secret = sync::Credentials::read(credentialKey(cfg))) {
        s.senha = *secret;
    } else {
        QFile f(passwordFile(cfg));
        if (f.open(QIODevice::ReadOnly))
            s.senha = QString::fromUtf8(f.readAll()).left(30);
        else // kept in zev.cfg by an older version, until the settings are saved
            s.senha = cfg.readString(kSection, QStringLiteral("Senha")).left(30);
    }
    return s;
}

bool saveHubSettings(const ProfileFile &cfg, const HubSettings &s)
{
    // The writes are chained with &&, so the first one that fails skips the rest and ok is false.
    bool ok = cfg.write(kSection, QStringLiteral("Nome"), s.nome) && cfg.write(kSection, QStringLiteral("Host"), s.host)
              && cfg.write(kSection, QStringLiteral("Porta"), (long long)s.porta)
              && cfg.write(kSection, QStringLiteral("Usuário"), s.usuario)
              && cfg.write(kSection, QStringLiteral("Pasta TPS"), s.pastaTps)
              && cfg.write(kSection, QStringLiteral("Empresa"), (long long)s.empresa);
    // A password an older version left in zev.cfg goes.
    if (cfg.contains(kSection, QStringLiteral("Senha")))
        ok = cfg.remove(kSection, QStringLiteral("Senha")) && ok;
    // When the credential store takes the password, any fallback file is removed. Otherwise the
    // password is written to that file with mode 0600. Either way the result also carries ok from
    // the zev.cfg writes.
    if (sync::Credentials::write(credentialKey(cfg), s.senha)) {
        QFile::remove(passwordFile(cfg));
        return ok;
    }
    files::Options owner;
    owner.mode = 0600;
    std::string error;
    return files::writeFile(passwordFile(cfg).toStdString(), s.senha.toStdString(), &error, owner) && ok;
}

// Copies the settings field by field and marks the connection as the Integration variant.
sync::ConnectionSettings connectionOf(const HubSettings &s)
{
    sync::ConnectionSettings c;
    c.database = s.nome;
    c.host = s.host;
    c.port = s.porta;
    c.user = s.usuario;
    c.password = s.senha;
    c.variant = sync::ConnectionSettings::Variant::Integration;
    // Every failure takes its whole record back: no savepoint around each
    // statement, which would cost the server a subtransaction apiece.
    c.statementRollback = false;
    return c;
}

} // namespace zev::hub
