#pragma once

// A hub installation against the test cluster: a central database in the
// "orvane" flavour, and a local store whose company 1 is a hub with seller
// 12, a price list numbered "P1" and customer 500.
#include "hub/hub_run.h"
#include "run_fixture.h"
#include "store/tables.h"

#include <QTemporaryDir>

#include <functional>

using namespace zev;
using namespace zev::store;

// Central orders of company 7: two to import (one without a mark at all:
// NULL), one marked by an earlier import, one not released (situa 1); and
// one of company 8.
inline const char *kCentralOrders = R"(
INSERT INTO orvane.clientes (id_cliente, razao, nome, cgcpf, suf_cgcpf, cod_vendedor, ativo, t_end, t_ser, ender)
    VALUES (900777, 'Cliente D''Ávila \ Central; Ltda', 'Fantasia', '12.345.678/0001-90', '', 99, 1, 5, 6, 'Rua Z');
INSERT INTO orvane.pedidos (id_pedido, id_empresa, numero, situa, data, clien, e_ender, fconta, num_pauta, totpr,
                            total, obs, num_ped_zev)
    VALUES (970001, 7, 501, 2, '2026-12-01', 500, 'Rua A', 3, '', 100.50, 100.50, 'obs a', ''),
           (970002, 7, 502, 2, '2026-12-02', 900777, 'Rua B', 2, 'P1', 20, 20, '', NULL),
           (970003, 7, 503, 2, '2026-12-03', 500, '', 1, '', 1, 1, '', 'ZEV#12'),
           (970004, 7, 504, 1, '2026-12-04', 500, '', 1, '', 1, 1, '', ''),
           (970005, 8, 505, 2, '2026-12-05', 500, '', 1, '', 1, 1, '', '');
INSERT INTO orvane.peditens (id_pedido, ordem, produ, qtd, pruni, total, ipi, obs)
    VALUES (970001, 2, 11, 3, 10.5, 31.5, 1.25, 'b'), (970001, 1, 10, 1, 69, 69, 0, 'a'),
           (970002, 1, 12, 2, 10, 20, 0, '');
)";

struct HubSetup : RunSetup {
    // With `orders`, the demo data and the central orders above; else an
    // empty central database.
    explicit HubSetup(const QString &db, bool orders = true) : RunSetup(db)
    {
        QString error;
        ok = central::createDatabase(db, QStringLiteral("orvane"), orders)
             && (!orders || central::exec(db, kCentralOrders, &error));
        if (!ok)
            qWarning("%s", qPrintable(error));
        setConfig([](ZevCfg &c) { c.zev_hub = 1; });
        Table<Pauta> pauta(*store);
        pauta.rec.id = 3;
        pauta.rec.id_empresa = 1;
        pauta.rec.codigo = 33;
        pauta.rec.num_pauta = QStringLiteral("P1");
        ok = ok && pauta.add();
        Table<Vendedor> ven(*store);
        ven.rec.id_vendedor = 1;
        ven.rec.codigo = 12;
        ven.rec.id_empresa = 1;
        ven.rec.origem_com = 1;
        ven.rec.taxa_comissao = Decimal::scaled(450, 2);
        ok = ok && ven.add();
        Table<Clientes> cli(*store);
        cli.rec.id = 500;
        cli.rec.razao = QStringLiteral("Cliente 500");
        ok = ok && cli.add();
    }
    hub::HubSettings settings() const
    {
        hub::HubSettings s;
        s.nome = database;
        s.host = central::access().host;
        s.porta = central::access().port;
        s.usuario = central::access().user;
        s.senha = central::access().password;
        s.empresa = 7;
        s.pastaTps = tps.path();
        return s;
    }
    // One run of the chain on this store (or another one of the same hub).
    bool hubRun(zev::store::Database *db = nullptr, const std::function<void(const QString &)> &observer = {})
    {
        hub::HubRun r(db ? *db : *store, company, settings(), &presenter, &recorder);
        if (observer)
            r.setStatementObserver(observer);
        return r.run();
    }
    QString centralValue(const QString &sql) const { return central::value(database, sql); }
    // The import alone, without the steps that publish.
    bool importOnly()
    {
        zev::sync::RunSession session(*store, &presenter, &recorder);
        hub::HubContext c;
        c.settings = settings();
        c.company = company;
        c.seller = 12;
        return hub::connectHub(session, c) && hub::importOrders(session, c);
    }
    bool ok = false;
    QTemporaryDir tps; // the back office's folder of the product file
};
