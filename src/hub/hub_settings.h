#pragma once

#include "common/profile.h"
#include "sync/odbc.h"

#include <QString>

#include <cstdint>

// The settings of a hub's back-office integration: section "BD Orvane" of
// zev.cfg, shared by the window "Integração Orvane" and zevcom --integracao.
// The password is not kept in zev.cfg: it goes to the system's credential
// store, as the communication's passwords do, or, without one, to a file of
// its own beside zev.cfg that only its owner can read.
namespace zev::hub {

struct HubSettings {
    QString nome;        // "Nome": the central database
    QString host;        // "Host"
    int porta = 0;       // "Porta"
    QString usuario;     // "Usuário"
    QString senha;       // "Senha": never written to zev.cfg
    QString pastaTps;    // "Pasta TPS": the folder of the back-office product file
    int32_t empresa = 0; // "Empresa": the company whose central orders are imported
};

// The keys of zevcom --integracao --configurar ("nome", "host", "porta",
// "usuario", "senha", "pasta_tps", "empresa").
QStringList hubSettingKeys();

// One setting from its text, by its key: empty when taken, else why it was
// refused. A text longer than its field or a number out of range is
// refused, never cut, and leaves the settings as they were.
QString takeHubSetting(HubSettings &s, const QString &key, const QString &value);

// The settings as zev.cfg and the credential store hold them (missing keys
// give empty texts and 0).
HubSettings readHubSettings(const ProfileFile &cfg);
// Writes them back; false when a file could not be written.
bool saveHubSettings(const ProfileFile &cfg, const HubSettings &s);

// The connection the integration opens with these settings.
sync::ConnectionSettings connectionOf(const HubSettings &s);

} // namespace zev::hub
