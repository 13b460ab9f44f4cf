// Step 1 of the run (connect and validate the seller) and step 4 (the
// active company's record).
#include "sync/communication_run.h"

#include "common/config_files.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "store/handle.h"
#include "sync/server_errors.h"

#include <QDate>

#include <algorithm>

namespace zev::sync {

using namespace zev::store;

namespace {

// The release number of a version text: 187 of "2026.187".
int releaseOf(const QString &version)
{
    // section(u'.', 1) takes the text after the first dot; a version without a dot or with a
    // non-numeric part gives 0.
    return version.section(u'.', 1).toInt();
}

// What a new connection sets for the run's session, from the server's
// version() text.
void setUpSession(RunSession &r, const QString &version)
{
    if (version.mid(11, 2).trimmed().toInt() == 8)
        r.sql().executaSql(QStringLiteral("SELECT set_curcfg('default');"));
}

// Costs its own round trip for version(), unlike open(), which gets the version with the schema
// query.
void setUpSession(RunSession &r)
{
    setUpSession(r, r.sql().executaSql(QStringLiteral("SELECT version();")));
}

} // namespace

namespace {

// The connection settings a run cannot go without; false after the message,
// with the focus on the setting.
bool settingsComplete(RunSession &r, const ZevCfg &c, const ConnectOptions &o)
{
    // Checked in this order and only the first missing setting is reported, so the user fixes one
    // at a time; field is the setting's name handed to focusSetting.
    const struct {
        bool missing;
        const char *text;
        const char *field;
    } checks[] = {
        {c.bd_nome.isEmpty(), "Sem nome do BD!", "bd_nome"},
        {c.bd_host.isEmpty(), "Sem Host do BD!", "bd_host"},
        {c.bd_porta == 0, "Sem Porta de Comunicação do BD!", "bd_porta"},
        {c.bd_usuario.isEmpty(), "Sem Usuário do BD!", "bd_usuario"},
        {c.bd_senha.isEmpty(), "Sem Senha do BD!", "bd_senha"},
        {c.cod_vendedor == 0, "Código vendedor/representante inválido!", "cod_vendedor"},
    };
    for (const auto &check : checks) {
        if (check.missing) {
            r.notice(QString::fromUtf8(check.text));
            if (o.focusSetting)
                o.focusSetting(QString::fromLatin1(check.field));
            return false;
        }
    }
    return true;
}

bool open(RunSession &r, const ZevCfg &c, const ConnectOptions &o, Connected *out)
{
    ConnectionSettings s;
    s.database = c.bd_nome;
    s.host = c.bd_host;
    s.port = c.bd_porta;
    s.user = c.bd_usuario;
    s.password = c.bd_senha;
    s.useDeclareFetch = o.useDeclareFetch;
    s.fetchRows = o.fetchRows;
    const long long wait = cfg::readPref(cfg::kComunicacaoTempoLimite);
    // A negative preference means unset and takes the default; larger values are capped, so 5000
    // becomes 3600, and 0 passes through and waits for ever.
    s.statementTimeout = wait < 0 ? int(cfg::kComunicacaoTempoLimite.def) : int(std::min(wait, 3600LL));
    if (!r.connect(s)) {
        r.error(QStringLiteral("ERRO CONEXÃO BANCO DE DADOS.|") + serverErrorText(r.connection().error()));
        return false;
    }
    // The back office's schema and the server's version in one round trip.
    out->flavour = r.sql()
                       .executaSql(QStringLiteral("SELECT (SELECT schemaname FROM pg_tables WHERE tablename='pedidos' "
                                                  "AND schemaname NOT IN ('zevpalm') LIMIT 1), version();"))
                       .left(20)
                       .trimmed();
    // Column 1 of the same answer is the version() text, so the session is set up without another
    // round trip; column 0, the schema, was cut to 20 characters above.
    setUpSession(r, r.sql().row().value(1));
    return true;
}

// The seller of the settings, with his password, allowed and active.
bool validateSeller(RunSession &r, const RunContext &context, Connected *out)
{
    r.log(QStringLiteral("Validando Vendedor/Representante..."));
    const ZevCfg &c = context.cfg;
    const QString seller = QStringLiteral("SELECT ") + comm::Gven::server().selectList()
                           + QStringLiteral(" FROM gestao.vendedor WHERE id_empresa=");
    comm::Gven &g = out->seller;
    // An empty answer is taken as no such seller; the row's columns land in g.
    const QString found =
        r.sql().executaSql(seller + QString::number(context.headCompany()) + QStringLiteral(" AND codigo=")
                               + QString::number(c.cod_vendedor) + u';',
                           g);
    const QString password = c.senha_vendedor.value();
    // The first refusal that applies wins: unknown seller, then password (an empty local one is
    // always refused, and the server's is clipped before comparing), then permission, then
    // activity.
    const char *refusal = found.isEmpty() ? "Empresa e/ou Vendedor/Representante não cadastrados no BD informado!"
                          : password.isEmpty() || password != clip(g.senha.value()) ? "Senha inválida!"
                          : g.exp_zev == 0 ? "Vendedor/Representante não autorizado para usar o ZEV!"
                          : g.ativo == 0   ? "Vendedor/Representante inativo!"
                                           : nullptr;
    if (refusal) {
        r.notice(QString::fromUtf8(refusal));
        return false;
    }
    return true;
}

// The oldest program the server lets communicate; false (after offering
// the download page) when this one is older. A server that cannot say lets
// it in (after the box).
bool releasedVersion(RunSession &r, const ZevCfg &c, const ConnectOptions &o)
{
    r.log(QStringLiteral("Verificando Versão ZEV Liberada no Servidor..."));
    const QString released = r.sql().executaSql(
        QStringLiteral("SELECT valor FROM gestao.zevconfig WHERE id_empresa=") + QString::number(c.id_empresa)
        + QStringLiteral(" AND chave='Configuração' AND nome='Versão ZEV Liberada';"));
    const int releasedVersion = released.trimmed().toInt();
    // Zero covers a missing row, an empty value and a non-numeric one, all of which let the
    // program communicate. Otherwise a program "2026.187" against 190 is blocked.
    if (releasedVersion == 0)
        return true;
    if (releaseOf(cfg::programVersion()) < releasedVersion) {
        const QString text =
            QStringLiteral("Comunicação Bloqueada! Atualizar ZEV para versão %1 ou superior").arg(released.trimmed());
        r.log(text + QStringLiteral("..."));
        // The page opens only on Yes and when a callback was given; communication stays blocked
        // either way.
        if (r.show(Message::question(
                QStringLiteral("Aviso/Confirma"),
                text + QStringLiteral("!|Deseja abrir página WEB para baixar atualização do ZEV agora?")))
                == Button::Yes
            && o.openDownloadPage)
            o.openDownloadPage();
        return false;
    }
    r.log(QStringLiteral("Comunicação Liberada. Versão Liberada ZEV %1 ou Superior...").arg(released.trimmed()));
    return true;
}

} // namespace

bool connectAndValidate(RunSession &r, const RunContext &context, const ConnectOptions &o, Connected *out)
{
    // Any earlier connection is dropped first, so a failed validation never leaves it in use.
    r.disconnect();
    r.log(QStringLiteral("Conectando Servidor..."));
    const ZevCfg &c = context.cfg;
    // Short-circuits: the server is not contacted with incomplete settings, and no seller is
    // queried without a connection.
    if (!settingsComplete(r, c, o) || !open(r, c, o, out) || !validateSeller(r, context, out))
        return false;
    out->typeText = context.total()     ? QStringLiteral("Completa")
                    : context.parcial() ? QStringLiteral("Parcial")
                                        : QStringLiteral("Somente Pedidos");
    if (backOfficeOf(out->flavour) == BackOffice::Unknown) {
        r.notice(QStringLiteral("Sistema \"") + out->flavour + QStringLiteral("\" desconhecido!"));
        return false;
    }
    // The run's first log row and the server's date travel together.
    const QString log =
        QStringLiteral("INSERT INTO gestao.log (   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)"
                       "   VALUES ('ZEV', 'ZEV', 'LOG', 'vendedor', ")
        + QString::number(out->seller.id) + QStringLiteral(", 'Inicio - ") + out->typeText + QStringLiteral("/ZEV+ ")
        + cfg::programVersion() + QStringLiteral("',") + QString::number(context.headCompany()) + QStringLiteral(");");
    // The INSERT and SELECT now() go as one text; lastError() is checked because the INSERT can
    // fail while still leaving an answer.
    const QString now = r.sql().executaSql(log + QStringLiteral("\nSELECT now();"));
    if (r.sql().lastError().isSet())
        return false; // its box was shown
    // Only the date part of now() is parsed; a text that is not an ISO date gives an invalid date.
    out->serverDate = stddate::fromQDate(QDate::fromString(now.left(10), Qt::ISODate));
    r.log(QStringLiteral("Data no servidor ") + formatDate(out->serverDate, u"d06") + QStringLiteral("..."));
    return releasedVersion(r, c, o);
}

bool reconnectRun(RunSession &r, ConnectionUse use)
{
    ConnectionSettings s = r.settings();
    // Uploads read whole results and have a failed statement fail the whole transaction, unlike
    // downloads.
    if (use == ConnectionUse::Upload) {
        s.useDeclareFetch = false;
        s.statementRollback = false;
    }
    const ConnectionSettings &now = r.current();
    // Only a change in these two driver behaviours makes a new connection; the other settings come
    // from the run as they are.
    if (r.connected() && now.useDeclareFetch == s.useDeclareFetch && now.statementRollback == s.statementRollback)
        return true;
    if (!r.reconnect(s)) {
        r.error(QStringLiteral("ERRO CONEXÃO BANCO DE DADOS.|") + serverErrorText(r.connection().error()));
        return false;
    }
    // The new connection has a fresh session, so it needs the same set-up as the first.
    setUpSession(r);
    return true;
}

Empresa readActiveCompany(RunSession &r, const RunContext &c)
{
    Table<Empresa> e(r.local());
    e.clear();
    e.rec.id_empresa = c.activeCompany;
    // A company missing from the store comes back cleared, its key included.
    if (!e.get(Empresa::KEYID))
        e.clear();
    if (e.rec.id_matriz == 0)
        e.rec.id_matriz = c.activeCompany; // a company without a head is its own, in memory
    return e.rec;
}

} // namespace zev::sync
