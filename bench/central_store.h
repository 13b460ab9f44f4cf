#pragma once

// What the benchmarks against a central database share: the connection
// from the environment (ZEV_CENTRAL_HOST, ZEV_CENTRAL_PORT,
// ZEV_CENTRAL_USER and ZEV_CENTRAL_PASSWORD, as in the cluster's conn.env)
// and a representative's computer before its first run.
#include "store/conventions.h"
#include "store/handle.h"
#include "store/tables.h"
#include "sync/odbc.h"

#include <memory>

namespace bench {

inline zev::sync::ConnectionSettings centralSettings(const QString &database)
{
    zev::sync::ConnectionSettings s;
    s.database = database;
    s.host = qEnvironmentVariable("ZEV_CENTRAL_HOST");
    s.port = qEnvironmentVariableIntValue("ZEV_CENTRAL_PORT");
    s.user = qEnvironmentVariable("ZEV_CENTRAL_USER");
    s.password = qEnvironmentVariable("ZEV_CENTRAL_PASSWORD");
    return s;
}

// The configuration row of seller 12 of company 1, and the company row that
// the company step keeps (where products and groups come from).
inline std::unique_ptr<zev::store::Database> freshStore(const QString &folder, const zev::sync::ConnectionSettings &c)
{
    using namespace zev::store;
    auto db = openStore(folder, nullptr).db;
    if (!db)
        return db;
    Table<ZevCfg> t(*db);
    t.clear();
    t.rec.id_empresa = 1;
    t.rec.bd_nome = c.database;
    t.rec.bd_host = c.host;
    t.rec.bd_porta = c.port;
    t.rec.bd_usuario = c.user;
    t.rec.bd_senha = c.password;
    t.rec.cod_vendedor = 12;
    t.rec.senha_vendedor = QStringLiteral("123456");
    t.rec.ponto_instalacao = QStringLiteral("A");
    t.rec.dias_historico = 360;
    t.add().ignore();
    Table<Empresa> e(*db);
    e.clear();
    e.rec.id_empresa = 1;
    e.rec.id_empresa_prod = 1;
    e.rec.id_empresa_grup = 1;
    e.add().ignore();
    return db;
}

// A store kept from an earlier run reaches the server where it is now (the
// link's port changes from run to run).
inline void pointAt(zev::store::Database &db, const zev::sync::ConnectionSettings &c)
{
    using namespace zev::store;
    Table<ZevCfg> t(db);
    t.rec.id_empresa = 1;
    if (!t.get(ZevCfg::KEYID_EMPRESA))
        return;
    t.rec.bd_host = c.host;
    t.rec.bd_porta = c.port;
    t.put(false).ignore();
}

} // namespace bench
