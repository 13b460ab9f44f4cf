/*
 * Loads, checks and saves a company's communication settings and decides whether a run may start.
 * Both loaders fill in the stored credentials first and then the connection defaults. takeSetting
 * validates one key/value pair against the row's field definition and the table of allowed numbers
 * before writing it. saveSettings copies only the editable connection fields onto the stored row,
 * so the other columns keep their stored values. transferOrdersToHead and mayStartRun ask through
 * the presenter and show their outcome there, and mayStartRun skips its question when there is
 * none.
 */
#include "sync/communication_settings.h"

#include "store/codes.h"
#include "store/handle.h"
#include "store/order_form_lock.h"
#include "store/table_rules.h"

#include <climits>

namespace zev::sync {

using namespace zev::store;

namespace {

// Credentials go in first, so fillConnectionDefaults fills only what they left empty.
void complete(ZevCfg &cfg, const Credentials *credentials)
{
    if (credentials)
        credentials->fill(cfg);
    fillConnectionDefaults(cfg);
}

} // namespace

ZevCfg settingsForWindow(Database &db, int32_t activeCompany, const Credentials *credentials)
{
    Table<ZevCfg> t(db);
    t.clear();
    t.rec.id_empresa = activeCompany;
    // When the company has no row, the first row in key order is taken instead; with no rows at
    // all the record stays cleared.
    if (t.get(ZevCfg::KEYID_EMPRESA) != NoError) {
        t.set(ZevCfg::KEYID_EMPRESA);
        if (t.next() != NoError)
            t.clear();
    }
    ZevCfg cfg = t.rec;
    complete(cfg, credentials);
    return cfg;
}

ZevCfg settingsOfCompany(Database &db, int32_t company, const Credentials *credentials)
{
    ZevCfg cfg = companyConfig(db, company);
    // Set after companyConfig, so the row always names the company asked for, whatever row came
    // back.
    cfg.id_empresa = company;
    complete(cfg, credentials);
    return cfg;
}

RunType initialRunType(const ZevCfg &cfg)
{
    // Total only when the system is blocked and tp_com is "C"; a blocked row with any other tp_com
    // still starts as Parcial.
    return cfg.sistema_bloqueado && cfg.tp_com.value() == QStringLiteral("C") ? RunType::Total : RunType::Parcial;
}

namespace {

// The settings zevcom and the tabs take, and the numbers each allows.
struct Setting {
    const char *key;
    // Checked only for non-string fields; a string setting is bounded by its field size instead.
    long long lo = 0, hi = 0; // for numbers
};
const Setting kSettings[] = {
    {"bd_host"},
    {"bd_porta", 1, 65535},
    {"bd_usuario"},
    {"bd_senha"},
    {"bd_nome"},
    {"cod_vendedor", 0, INT32_MAX},
    {"senha_vendedor"},
    {"ponto_instalacao"},
    {"id_empmatriz", 0, INT32_MAX},
    {"supervisor", 0, 1},
    {"ativa_leit_cod_barras", 0, 1},
    {"ativa_entrega_imediata", 0, 1},
    {"id_estlocal", 0, INT32_MAX},
    {"dias_historico", 0, 36500}, // 100 years: the history's start stays a date
    {"zev_hub", 0, 1},
};

} // namespace

QString takeSetting(ZevCfg &cfg, const QString &key, const QString &value)
{
    const Setting *setting = nullptr;
    // A key that matches nothing leaves setting null, and field becomes -1 below.
    for (const Setting &s : kSettings)
        if (key == QLatin1String(s.key))
            setting = &s;
    const TableDef &def = ZevCfg::def();
    // A key missing from this list gets the same answer as a key that is listed but has no field
    // in the table definition.
    const int field = setting ? def.fieldIndex(setting->key) : -1;
    if (field < 0)
        return QStringLiteral(" (chave desconhecida)");
    const FieldDesc &f = def.fields[size_t(field)];
    if (f.type == FieldType::String) {
        // QString::size counts UTF-16 code units, not characters as shown.
        if (value.size() > f.size)
            return QStringLiteral(" (no máximo %1 caracteres)").arg(f.size);
    } else {
        bool ok = false;
        const long long n = value.toLongLong(&ok);
        // For example, "70000" for bd_porta parses but is above 65535, so " (um número de 1 a
        // 65535)" comes back; empty or non-numeric text fails to parse.
        if (!ok || n < setting->lo || n > setting->hi)
            return QStringLiteral(" (um número de %1 a %2)").arg(setting->lo).arg(setting->hi);
    }
    setFieldText(def, &cfg, field, value);
    // An empty result means the value was taken; otherwise the result is a suffix for the caller's
    // message.
    return {};
}

SaveResult saveSettings(Database &db, const ZevCfg &edited, Presenter *presenter, const Credentials *credentials)
{
    auto tell = [&](const Message &m) {
        if (presenter)
            presenter->show(m);
    };
    // Company 0 is refused before the table is touched.
    if (edited.id_empresa == 0) {
        tell(Message::notice(QStringLiteral("Empresa inválida!")));
        return SaveResult::InvalidCompany;
    }
    Table<ZevCfg> t(db);
    t.clear();
    t.rec.id_empresa = edited.id_empresa;
    const bool found = t.get(ZevCfg::KEYID_EMPRESA) == NoError;
    // For a new row, only the key and the fields copied below are set before add().
    if (!found) {
        t.clear();
        t.rec.id_empresa = edited.id_empresa;
    }
    ZevCfg &r = t.rec;
    r.bd_host = edited.bd_host;
    r.bd_porta = edited.bd_porta;
    r.bd_usuario = edited.bd_usuario;
    r.bd_senha = edited.bd_senha;
    r.bd_nome = edited.bd_nome;
    r.cod_vendedor = edited.cod_vendedor;
    r.senha_vendedor = edited.senha_vendedor;
    r.ponto_instalacao = edited.ponto_instalacao;
    r.id_empmatriz = edited.id_empmatriz;
    r.supervisor = edited.supervisor;
    r.ativa_leit_cod_barras = edited.ativa_leit_cod_barras;
    r.ativa_entrega_imediata = edited.ativa_entrega_imediata;
    r.id_estlocal = edited.id_estlocal;
    r.dias_historico = edited.dias_historico;
    r.zev_hub = edited.zev_hub;
    if (credentials) {
        // Written to the credential store first: a row saved without its
        // passwords must never be the only copy.
        credentials->take(r);
    }
    const Result rc = found ? t.put(false) : t.add();
    if (!rc) {
        tell(Message::error(QStringLiteral("Erro (%1) ao grava configurações!").arg(rc.code())));
        return SaveResult::Failed;
    }
    tell(Message::notice(QStringLiteral("Configurações gravadas com sucesso!")));
    return SaveResult::Saved;
}

int transferOrdersToHead(Database &db, int32_t company, int32_t head, Presenter *presenter)
{
    Message ask =
        Message::question(QStringLiteral("Confirme"), QStringLiteral("Confirma transferir pedidos da empresa %1 "
                                                                     "para empresa %2?")
                                                          .arg(company)
                                                          .arg(head));
    ask.defaultButton = Button::No;
    // Without a presenter nothing is asked and nothing moves; -1 tells a refusal apart from 0
    // orders moved.
    if (!presenter || presenter->show(ask) != Button::Yes)
        return -1;
    int moved = 0;
    Table<Vendas> t(db);
    t.setFilter(QStringLiteral("id_empresa = ?"), {SqlValue::integer(company)});
    t.set(Vendas::KEYID);
    // A failed put is reported and the loop goes on; moved counts only the orders written. A moved
    // order that was Released becomes Pending.
    while (t.next() == NoError) {
        t.rec.id_empresa = head;
        if (t.rec.situa == OrderStatus::Released)
            t.rec.situa = OrderStatus::Pending;
        const Result rc = t.put(false);
        if (!rc)
            presenter->show(Message::notice(QStringLiteral("Erro (%1) ao gravar pedido!").arg(rc.code())));
        else
            ++moved;
    }
    presenter->show(Message::notice(QStringLiteral("Fim do processamento!")));
    return moved;
}

bool mayStartRun(const QString &folder, const ZevCfg &cfg, Presenter *presenter)
{
    auto refuse = [&](const QString &text) {
        if (presenter)
            presenter->show(Message::notice(text));
        return false;
    };
    // Refused while any order form on this data folder is open.
    if (orderFormsOpen(folder) > 0)
        return refuse(QStringLiteral("Cadastro de pedidos está aberto!|Impossível fazer comunicação!"));
    // Immediate delivery needs a stock location; an id_estlocal of 0 blocks the run.
    if (cfg.ativa_entrega_imediata && cfg.id_estlocal == 0)
        return refuse(QStringLiteral("Local de estoque não definido nas configurações!|Impossível fazer comunicação!"));
    if (!presenter)
        return true;
    return presenter->show(Message::question(QStringLiteral("Confirma"), QStringLiteral("Confirma comunicação?")))
           == Button::Yes;
}

} // namespace zev::sync
