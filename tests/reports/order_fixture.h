/*
 * Builds the rows of one order and adds them through Table<R>::add; fill adds the configuration,
 * company, customer, municipality, seller, payment form, price list, carrier, order, three
 * products, four items and two accessories, returning false once any add fails. Rows are tied by
 * codes: the order names customer 1234, seller 12, payment 3, price list 5 and carrier 7, matching
 * the rows fill adds.
 */
#pragma once

#include "common/stddate.h"
#include "store/handle.h"
#include "store/tables.h"
#include "temp_store.h"

#include <QTest>

// A store with one company, its configuration, a customer and the order
// 123 with four items: one with a discount, one by length with two
// accessories, one priced with its IPI inside, and one whose product no
// longer exists.
namespace fixture {

using namespace zev;
using namespace zev::store;

// The parse result is dereferenced directly, so every literal passed here must be a valid decimal.
inline Decimal dec(const char *s)
{
    return *Decimal::fromString(s);
}

// Adds a row; the only store write of the fixtures.
template <class R>
bool add(Database &db, const R &row)
{
    // A fresh table handle per row; true only when add returns NoError.
    Table<R> t(db);
    t.rec = row;
    return t.add() == NoError;
}

constexpr int32_t kCompany = 1;
// The id links the items (id_venda) to the order; 123 is the number shown to users.
constexpr int32_t kOrderId = 7;
constexpr int32_t kOrderNumber = 123;
constexpr int32_t kCustomer = 1234;

inline Empresa company()
{
    Empresa e;
    e.id_empresa = kCompany;
    e.nome = "Metalúrgica Exemplo Ltda";
    e.ender = "Rua das Indústrias, 1500";
    e.complemento = "Galpão 3";
    e.bairr = "Distrito Industrial";
    e.munic = "Caxias do Sul";
    e.uf = "RS";
    e.cep = "95100000";
    e.fone = "5432221100";
    e.fax = "5432221101";
    e.email = "vendas@exemplo.com.br";
    return e;
}

inline Clientes customer()
{
    Clientes c;
    c.id = kCustomer;
    c.razao = "Comércio de Ferragens São João Ltda";
    c.ender = "Av. Brasil";
    c.num_endereco = "250";
    c.compl_ = "Sala 2";
    c.bairr = "Centro";
    c.cep = "90010-000";
    c.id_municipio = 4314902;
    c.cgcpf = "11.222.333/0001-81";
    c.inscr = "0961234567";
    c.ddd = "51";
    c.telef = "3222-1000";
    c.fax = "32221001";
    c.e_mail = "compras@ferragens.com.br";
    return c;
}

inline Vendas order()
{
    Vendas o;
    o.id = kOrderId;
    o.id_empresa = kCompany;
    o.numer = kOrderNumber;
    o.situa = 1;
    o.data = *stddate::fromYmd(2026, 4, 15);
    o.clien = kCustomer;
    o.cod_vendedor = 12;
    o.cod_formapag = 3;
    o.conta = "Maria Souza";
    o.fconta = 2;
    // Totals match the items: 850 + 118.75 + 440 + 5 = 1413.75; IPI 42.50 + 11.88 = 54.38, leaving
    // out item 303's IPI, which is inside its price; 1413.75 + 54.38 + 30.40 ST + 50 freight =
    // 1548.53.
    o.frete = 50;
    o.totpr = 1413.75;
    o.ipi = 54.38;
    o.vl_icmsst = dec("30.40");
    o.total = 1548.53;
    o.tipov = 1;
    o.transp = 7;
    o.cod_pauta = 5;
    o.peso_bruto = dec("123.456");
    o.vol_m3 = dec("1.25");
    o.obs = "Entregar pela manhã";
    o.obs_entrega = "Doca 4, após as 14h";
    return o;
}

inline Produto product(int32_t id, const char *code, const char *name, const char *unit, const char *ipi)
{
    Produto p;
    p.id_empresa = kCompany;
    p.id = id;
    p.codigo = code;
    p.nome = name;
    p.unida = unit;
    p.aliq_ipi = dec(ipi);
    return p;
}

// Amounts are decimal strings. For item 302, 10 × 12.5 = 125, a 5% discount of 6.25 gives 118.75,
// and 10% IPI on that is 11.875, stored as 11.88.
struct ItemSpec {
    int32_t id, product;
    const char *qtd, *pruni, *descp, *descv, *total, *ipi, *st, *descTotal, *comis, *obs;
    bool ipiInPrice;
};

inline VendasI item(const ItemSpec &s)
{
    VendasI i;
    i.id_vendasi = s.id;
    i.id_venda = kOrderId;
    i.produ = s.product;
    i.qtd = dec(s.qtd);
    i.pruni = dec(s.pruni);
    i.descp = dec(s.descp);
    i.descv = dec(s.descv);
    i.total = dec(s.total);
    i.vl_ipi = dec(s.ipi);
    i.vl_icmsst = dec(s.st);
    i.vl_desc_total = dec(s.descTotal);
    i.comis = dec(s.comis);
    i.obs = s.obs;
    i.preco_com_ipi = s.ipiInPrice ? 1 : 0;
    return i;
}

// Entry order: 301 (product 102), 302 (101), 303 (103), 304 (999, gone).
inline const ItemSpec kItems[] = {
    {301, 102, "42.5", "20", "0", "0", "850", "42.50", "30.40", "0", "2.5", "", false},
    {302, 101, "10", "12.5", "5", "6.25", "118.75", "11.88", "0", "6.25", "3", "Caixa azul", false},
    {303, 103, "4", "110", "0", "0", "440", "40", "0", "0", "1", "", true},
    {304, 999, "1", "5", "0", "0", "5", "0", "0", "0", "0", "avulso", false},
};

inline bool fill(Database &db, int32_t modeloPedido = 0)
{
    ZevCfg cfg;
    cfg.id_empresa = kCompany;
    cfg.cod_vendedor = 12;
    cfg.modelo_pedido = modeloPedido;
    Municip m;
    m.id = 4314902;
    m.nome = "Porto Alegre";
    m.estado = "RS";
    Vendedor v;
    v.id_vendedor = 1;
    v.id_empresa = kCompany;
    v.codigo = 12;
    v.nome = "João da Silva";
    FormaPag f;
    f.id_formapag = 1;
    f.id_empresa = kCompany;
    f.codigo = 3;
    f.descr = "28/56 dias";
    Pauta pauta;
    pauta.id = 1;
    pauta.id_empresa = kCompany;
    pauta.codigo = 5;
    pauta.descricao = "Tabela Sul";
    Transp t;
    t.id = 7;
    t.nome = "Transportes Rápido Ltda";
    // Products 102 and 101 get extra fields before adding; product 999 is never added, so item 304
    // points at nothing.
    Produto perfil = product(102, "PER-25", "Perfil alumínio 25x25", "KG", "5");
    perfil.subcategoria = 103;
    Produto parafuso = product(101, "PAR-12", "Parafuso sextavado 1/2", "CX", "10");
    parafuso.qtd_volume = dec("2");
    VendasI perfilItem = item(kItems[0]);
    // Only item 301 is sold by length: 5 pieces of 6000.
    perfilItem.qtd_pecas = 5;
    perfilItem.comprimento = 6000;
    bool ok = add(db, cfg) && add(db, company()) && add(db, customer()) && add(db, m) && add(db, v) && add(db, f)
              && add(db, pauta) && add(db, t) && add(db, order()) && add(db, perfil) && add(db, parafuso)
              && add(db, product(103, "PIA-10", "Pia inox", "UN", "10")) && add(db, perfilItem);
    // Starts at 1 because item 301 was already added above as perfilItem.
    for (int i = 1; i < 4; ++i)
        ok = ok && add(db, item(kItems[i]));
    // Each accessory is added with a PedAcessorio row linking it to item 301.
    for (auto [id, sub, subName, name] :
         {std::tuple{51, 9, "Acabamento", "Anodizado fosco"}, std::tuple{52, 8, "Embalagem", "Filme plástico"}}) {
        Acessorio a;
        a.id_empresa = kCompany;
        a.id_acessorio = id;
        a.cod_subgrupo = sub;
        a.descr_subgrupo = subName;
        a.descricao = name;
        PedAcessorio pa;
        pa.id_vendasi = 301;
        pa.id_acessorio = id;
        pa.cod_subgrupo = sub;
        ok = ok && add(db, a) && add(db, pa);
    }
    return ok;
}

} // namespace fixture
