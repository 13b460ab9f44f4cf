/*
 * Builds the shared rows the report tests start from: base adds one representative, two companies
 * with their configurations, a seller with code 7 in each company and two municipalities, while
 * customer only builds a customer row for a test to add. Because the adds are chained with &&,
 * base stops at the first failed add and returns false.
 */
#pragma once

#include "order_fixture.h"

#include "common/stddate.h"
#include "reports/listings/listing.h"
#include "store/handle.h"
#include "store/tables.h"

// A small store for the reports: two companies, sellers, municipalities,
// customers, local orders, back-office orders and titles, added through
// the table handles as the program adds them.
namespace listing_fixture {

using namespace zev;
using namespace zev::store;

inline int32_t day(int y, int m, int d)
{
    // A date that does not exist gives 0 instead of failing.
    return stddate::fromYmd(y, m, d).value_or(0);
}

using fixture::add;
using fixture::dec;

inline bool base(Database &db)
{
    Representante rep;
    rep.id = 1;
    rep.nome = QStringLiteral("Representações Sul Ltda");
    rep.munic = QStringLiteral("Joinville");
    rep.uf = QStringLiteral("SC");
    Empresa e;
    e.id_empresa = 1;
    e.nome = QStringLiteral("Indústria Alfa S.A.");
    Empresa e2 = e;
    e2.id_empresa = 2;
    e2.nome = QStringLiteral("Beta Ltda");
    ZevCfg cfg;
    cfg.id_empresa = 1;
    // Only company 1 has ativa_rel_com set; company 2's configuration keeps its defaults.
    cfg.ativa_rel_com = 1;
    ZevCfg cfg2;
    cfg2.id_empresa = 2;
    Vendedor v;
    v.id_vendedor = 1;
    v.id_empresa = 1;
    v.codigo = 7;
    v.nome = QStringLiteral("Vendedor Sete");
    Vendedor other = v; // the same code in the other company
    other.id_vendedor = 2;
    other.id_empresa = 2;
    other.nome = QStringLiteral("Outro Sete");
    Municip m1;
    m1.id = 10;
    m1.nome = QStringLiteral("Joinville");
    m1.estado = QStringLiteral("SC");
    Municip m2;
    m2.id = 20;
    m2.nome = QStringLiteral("Curitiba");
    m2.estado = QStringLiteral("PR");
    return add(db, rep) && add(db, e) && add(db, e2) && add(db, cfg) && add(db, cfg2) && add(db, v) && add(db, other)
           && add(db, m1) && add(db, m2);
}

// Defaults point at municipality 10 (Joinville) and seller code 7, active.
inline Clientes customer(int32_t id, const QString &razao, int32_t municipality = 10, int32_t seller = 7,
                         uint8_t active = 1)
{
    Clientes c;
    c.id = id;
    c.razao = razao;
    c.id_municipio = municipality;
    c.cod_vendedor = seller;
    c.ativo = active;
    c.ddd = QStringLiteral("47");
    c.telef = QStringLiteral("3422-1000");
    return c;
}

} // namespace listing_fixture
