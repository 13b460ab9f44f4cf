// Steps 21, 26 and 27 of the communication run: products, their stock and
// their costs.
#include "sync/communication_run.h"
#include "sync/download.h"

namespace zev::sync {

using namespace zev::store;

namespace {

// "sig": the configured company (less 9000 above 9000); "orvane": the head company.
int32_t productCompany(const RunContext &c)
{
    // For example, 9005 gives 5, while 42 stays 42.
    if (c.sig())
        return c.cfg.id_empresa > 9000 ? c.cfg.id_empresa - 9000 : c.cfg.id_empresa;
    return c.headCompany();
}

// The SELECT list of the product step, field by field of GPRO.
std::vector<Column> productColumns(bool sig)
{
    // The order is the contract. Entry i fills Gpro field i, so the list must keep Gpro's field
    // order and have no more entries than Gpro has fields.
    const QStringList select =
        QStringLiteral("a.id_erp|a.id_empresa|a.codigo|a.referencia|a.cod_barra|a.unidade|a.tipo|a.cod_ncm|a.ex_ipi|"
                       "a.cod_grupo|a.cod_subgrupo|d.cod_st|a.ativo|a.vl_preco1|a.vol_m3|a.descr_det|a.data_reajuste|"
                       "a.vl_preco2|a.vl_preco3|a.peso_liquido|a.peso_bruto|a.qtd_volume|a.taxa_comissao|"
                       "c.desc_padrao|c.desc_max|e.aliq_ipi|a.preco_promocional|f.carac1|f.carac2|f.carac3|f.carac4|"
                       "f.carac5|a.cod_acess1|a.cod_acess2|a.cod_acess3|a.id_prodvinc|a.classe_abc|"
                       "a.permite_acessorios|a.subcategoria|a.qtd_embalagem|e.aliq_pis|e.aliq_cofins|a.grupo_st|"
                       "a.lote_mul_venda|a.permitir_dif_lote|a.tx_desc_lote")
            .split(u'|')
        << (sig ? QStringLiteral("coalesce((SELECT peso FROM sig.pcpperfil WHERE id_empresa=a.id_empresa  AND "
                                 "codigo=a.referencia LIMIT 1),a.peso_metro)")
                : QStringLiteral("0"))
        << (sig ? QStringLiteral(
                "(SELECT peso_liq FROM sig.pesomed WHERE id_produto=a.id_erp ORDER BY data DESC LIMIT 1)")
                : QStringLiteral("0"))
        << QStringLiteral("desc_ipi_bc");
    // Pairs each SELECT expression with the Gpro field of the same index.
    std::vector<Column> out;
    for (qsizetype i = 0; i < select.size(); ++i)
        out.push_back({select[i], comm::Gpro::def().fields[size_t(i)].name});
    return out;
}

// The price lists the representative sells by (the configuration's three,
// then the seller's six), or those of his customers.
QString productFilter(const RunContext &c)
{
    // Without price-list activation, only types '00' and '04' are listed.
    if (!c.cfg.ativar_prod_pauta)
        return QStringLiteral(" AND a.tipo IN ('00','04')");
    const QString customers = c.sig() ? QStringLiteral("sig.corrent") : QStringLiteral("orvane.clientes");
    // Keeps products in active price lists whose code is among priceListCodes, or in a list
    // exclusive to one of this seller's customers. A nonzero variation id stands in for the
    // product.
    return QStringLiteral(" AND ( a.id_erp IN(SELECT DISTINCT CASE WHEN m.id_varprod=0 OR m.id_varprod IS NULL THEN "
                          "m.id_prod ELSE m.id_varprod END FROM gestao.pauxpro M LEFT OUTER JOIN gestao.pauta N ON "
                          "(m.id_pauta=n.id_pauta) WHERE n.ativo=1 AND n.codigo IN (")
           + c.priceListCodes()
           + QStringLiteral(") ) or a.id_erp IN(SELECT DISTINCT CASE WHEN c1.id_varprod=0 OR c1.id_varprod IS NULL "
                            "THEN c1.id_prod ELSE c1.id_varprod END FROM ")
           + customers
           + QStringLiteral(" as a1 LEFT OUTER JOIN gestao.pauta b1 ON(b1.codigo=a1.cod_pauta and b1.id_empresa=")
           + num(c.company.id_matriz)
           + QStringLiteral(") LEFT OUTER JOIN gestao.pauxpro c1 ON(c1.id_pauta=b1.id_pauta) WHERE a1.cod_vendedor=")
           + num(c.sellerCode()) + QStringLiteral(" and b1.pauta_exclusiva_cliente=1 ) )");
}

QString productFrom(const RunContext &c)
{
    // Groups are read under the company that step 3 stored in id_empresa_grup.
    const QString groups = num(c.company.id_empresa_grup);
    QString from =
        QStringLiteral(
            " FROM gestao.produto A LEFT OUTER JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND b.id_empresa=")
        + groups + QStringLiteral(") LEFT OUTER JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo AND c.id_empresa=")
        + groups + QStringLiteral(") LEFT OUTER JOIN gestao.produto D ON (a.id_erp=d.id_erp AND d.id_empresa=")
        + num(productCompany(c))
        + QStringLiteral(") LEFT OUTER JOIN gestao.st E ON (e.codigo=d.cod_st AND e.id_empresa=") + num(c.headCompany())
        + QStringLiteral(
            ") LEFT OUTER JOIN gestao.produto1 F ON (f.id_produto=a.id_produto) WHERE (c.produto_variacao=0 "
            "OR a.id_prodvinc>0) AND a.id_empresa=")
        + num(c.company.id_empresa_prod)
        + QStringLiteral(
            " AND a.lista_pauta=1 AND a.id_erp IS NOT NULL AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1 ");
    // Changes are judged by d.dt_atual, the product row of productCompany, not a.dt_atual.
    if (c.parcial())
        from += QStringLiteral(" AND d.dt_atual>=") + c.sinceLiteral();
    return from + productFilter(c) + QStringLiteral(" ORDER BY a.codigo");
}

// GPRO's fields and the product's they fill.
FieldMap productMap()
{
    // Renamed fields come first. Every name in the loop below fills the local field of the same
    // name.
    FieldMap m = {{"id_erp", "id"},        {"codigo", "codigo"},      {"cod_barra", "cod_barras"},
                  {"descr_det", "nome"},   {"referencia", "refer"},   {"unidade", "unida"},
                  {"cod_grupo", "grupo"},  {"cod_subgrupo", "subgr"}, {"peso_liquido", "pesol"},
                  {"peso_bruto", "pesob"}, {"data_reajuste", "datap"}};
    for (const char *same : {"tipo",
                             "ativo",
                             "cod_st",
                             "classe_abc",
                             "ex_ipi",
                             "preco_promocional",
                             "cod_acess1",
                             "cod_acess2",
                             "cod_acess3",
                             "id_prodvinc",
                             "permite_acessorios",
                             "subcategoria",
                             "qtd_embalagem",
                             "grupo_st",
                             "lote_mul_venda",
                             "permitir_dif_lote",
                             "tx_desc_lote",
                             "taxa_comissao",
                             "qtd_volume",
                             "desc_ipi_bc",
                             "aliq_ipi",
                             "aliq_pis",
                             "aliq_cofins",
                             "vol_m3",
                             "desc_padrao",
                             "carac1",
                             "carac2",
                             "carac3",
                             "carac4",
                             "carac5",
                             "peso_metro",
                             "peso_fator"})
        m.emplace_back(same, same);
    return m;
}

// Another product holding the code gives it up: "*" + its id + "*".
Decision freeTheCode(Download &w)
{
    // Looks for another product here with the incoming code in the configured company.
    const comm::Gpro &g = w.source<comm::Gpro>();
    Table<Produto> other(w.session().local());
    other.rec.codigo = g.codigo.value();
    other.rec.id_empresa = w.context().cfg.id_empresa;
    // Nothing to do when no product holds the code or when the holder is this product.
    if (!other.get(Produto::KEYCODIGO) || other.rec.id == g.id_erp)
        return Decision::Write;
    const Produto before = other.rec;
    // For example, product 37 holding the code becomes "*37*", freeing KEYCODIGO for the incoming
    // row.
    other.rec.codigo = u'*' + num(other.rec.id) + u'*';
    if (const Result r = w.write(other, &before); !r) {
        w.session().error(errorText(r, QStringLiteral("ao gravar produto!|Produto: ")) + num(g.id_erp) + u' '
                          + g.descr_det.value());
        // Failing to free the code stops the whole download.
        return Decision::Stop;
    }
    return Decision::Write;
}

// The price rule of the configuration and the discount limit's origin.
Decision priceRules(Download &w)
{
    const comm::Gpro &g = w.source<comm::Gpro>();
    const RunContext &c = w.context();
    Produto &x = w.record<Produto>();
    // An NCM of zero becomes blank.
    x.cod_ncm = g.cod_ncm ? num(g.cod_ncm) : QString();
    // Values 1 to 3 keep only that one price and zero the other two; for example, 2 puts vl_preco2
    // in preco. Any other value copies all three prices.
    switch (c.cfg.preco_padrao) {
    case 1:
    case 2:
    case 3:
        x.preco = (c.cfg.preco_padrao == 1 ? g.vl_preco1 : c.cfg.preco_padrao == 2 ? g.vl_preco2 : g.vl_preco3).value();
        x.prec2 = 0;
        x.prec3 = 0;
        break;
    default:
        x.preco = g.vl_preco1.value();
        x.prec2 = g.vl_preco2.value();
        x.prec3 = g.vl_preco3.value();
    }
    const QString origin = c.cfg.origem_descmax.value();
    // Origin "R" always takes the seller's limit. "A" takes it only when positive, else the
    // product's. Any other origin takes the product's.
    if (origin == QStringLiteral("R") || (origin == QStringLiteral("A") && c.seller.desconto_max.value().sign() > 0))
        x.desc_max = c.seller.desconto_max.value();
    else
        x.desc_max = g.desc_max.value();
    return Decision::Write;
}

} // namespace

bool downloadProducts(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Produtos..."), QStringLiteral("Atualizados %1 Produtos..."));
    d.server = &comm::Gpro::server();
    d.columns = productColumns(c.sig());
    d.from = productFrom;
    d.errorWithStatement = false;
    d.table = &Produto::def();
    d.key = Produto::KEYID;
    d.fields = productMap();
    // The company is set before freeTheCode, which searches the code within the configured
    // company.
    d.keyRule = [](Download &w) {
        w.record<Produto>().id_empresa = w.context().cfg.id_empresa;
        return freeTheCode(w);
    };
    d.rule = priceRules;
    d.action = [](const Download &w) {
        const auto &g = w.source<comm::Gpro>();
        return QStringLiteral("Atualizando Produto: ") + g.codigo.value() + u' ' + g.descr_det.value();
    };
    d.writeError = [](const Download &w, const Result &r) {
        const auto &g = w.source<comm::Gpro>();
        return errorText(r, QStringLiteral("ao gravar produto!|Produto: ")) + num(g.id_erp) + u' '
               + g.descr_det.value();
    };
    // A Total run leaves inactive every product of the active company that
    // the server no longer lists.
    d.unlisted = [](const RunContext &c) {
        // Selects the local rows of the active company that are still active. Those the server did
        // not list are the ones deactivated.
        return Where{QStringLiteral("id_empresa=? AND ativo<>0"), {SqlValue::integer(c.activeCompany)}};
    };
    d.unlistedOnTotal = true;
    d.deactivate = true;
    d.beforeUnlisted = [](Download &w) {
        w.session().action(QStringLiteral("Inativando os Produtos..."));
        return true;
    };
    d.unlistedError = QStringLiteral("ao gravar produto!");
    return Download(s, c, std::move(d)).run();
}

namespace {

// A download that gives the company's products here some values.
DownloadSpec productValues()
{
    DownloadSpec d;
    d.errorWithStatement = false;
    d.table = &Produto::def();
    d.key = Produto::KEYID;
    d.addMissing = false; // 0: not a product of this representative
    d.keyRule = [](Download &w) {
        w.record<Produto>().id_empresa = w.context().cfg.id_empresa;
        return Decision::Write;
    };
    // The company's products here are loaded first, so rows arriving from the server are matched
    // against them.
    d.preload = [](const RunContext &c) {
        return Where{QStringLiteral("id_empresa=?"), {SqlValue::integer(c.cfg.id_empresa)}};
    };
    return d;
}

} // namespace

bool downloadStock(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d = productValues();
    d.logText = QStringLiteral("Atualizando Estoque...");
    d.doneText = QStringLiteral("Atualizados %1 Estoques...");
    const QString kind = c.cfg.tp_estoque.value();
    // tp_estoque "E" subtracts the committed quantity, "P" also subtracts the quantity on orders,
    // "Z" gives 0, and anything else takes the raw quantity.
    const QString quantity = kind == QStringLiteral("E")   ? QStringLiteral("d.qtdade-d.qtd_empenhada")
                             : kind == QStringLiteral("P") ? QStringLiteral("d.qtdade-d.qtd_empenhada-d.qtd_pedidos")
                             : kind == QStringLiteral("Z") ? QStringLiteral("0")
                                                           : QStringLiteral("d.qtdade");
    // a.id_empresa is selected but stored nowhere: it has no local field.
    d.columns = {
        {QStringLiteral("a.id_empresa"), nullptr}, {QStringLiteral("a.id_erp"), "id"}, {quantity, "qtd_estoque"}};
    d.from = [](const RunContext &c) {
        // With immediate delivery, the balance comes from the configured stock place; otherwise
        // from each product's own place.
        const QString place = c.cfg.ativa_entrega_imediata ? num(c.cfg.id_estlocal) : QStringLiteral("a.cod_estlocal");
        return QStringLiteral(" FROM gestao.produto A LEFT OUTER JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND "
                              "a.id_empresa=b.id_empresa) LEFT OUTER JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo "
                              "AND a.id_empresa=c.id_empresa) LEFT OUTER JOIN gestao.estsaldo D ON "
                              "(a.id_erp=d.id_produto AND d.id_empresa=")
               + num(c.cfg.id_empresa) + QStringLiteral(" AND ") + place
               + QStringLiteral("=d.id_estlocal) WHERE (c.produto_variacao=0 OR a.id_prodvinc>0) AND a.id_empresa=")
               + num(c.headCompany())
               + QStringLiteral(" AND a.id_erp IS NOT NULL AND a.lista_pauta=1 AND a.ativo=1 AND b.int_zev=1 AND "
                                "c.int_zev=1 ")
               + (c.total() ? QString() : QStringLiteral(" AND d.data>=") + c.sinceLiteral())
               + QStringLiteral(" ORDER BY a.id_erp");
    };
    d.writeError = [](const Download &, const Result &r) {
        return errorText(r, QStringLiteral("ao gravar produto/estoque!"));
    };
    return Download(s, c, std::move(d)).run();
}

bool downloadCosts(RunSession &s, const RunContext &c, Handover &)
{
    // The company whose cstpadrao table the configured company uses.
    const int32_t costCompany = s.sql().empresaTabComp(QStringLiteral("cstpadrao"), c.cfg.id_empresa);
    DownloadSpec d = productValues();
    d.logText = QStringLiteral("Atualizando Custo dos Produtos...");
    d.doneText = QStringLiteral("Atualizados Custo de %1 Produtos...");
    d.columns = {{QStringLiteral("a.id_produto"), "id"},
                 {QStringLiteral("dt_atual_custo"), "dt_atual_custo"},
                 {QStringLiteral("valor"), "vl_custo"}};
    d.from = [costCompany](const RunContext &c) {
        // The inner query finds the newest cost date per product of types '00' and '04'. The outer
        // join takes the cost value on that date.
        return QStringLiteral(" FROM ( SELECT A1.id_produto,max(A1.data) as dt_atual_custo FROM gestao.cstpadrao A1 "
                              "LEFT OUTER JOIN gestao.produto B1 ON (A1.id_produto=B1.id_erp AND B1.id_empresa=")
               + num(c.headCompany()) + QStringLiteral(") WHERE A1.id_empresa=") + num(costCompany)
               + QStringLiteral(
                   " AND B1.tipo IN ('00','04') GROUP BY A1.id_produto ) A LEFT OUTER JOIN gestao.cstpadrao "
                   "B ON (a.id_produto=b.id_produto AND a.dt_atual_custo=b.data);");
    };
    // The message names the product by the id written to the local record.
    d.writeError = [](const Download &w, const Result &r) {
        return errorText(r, QStringLiteral("ao gravar custo do produto!|Produto: ")) + num(w.record<Produto>().id);
    };
    // What the costs change here: the products there are, and their cost.
    return runUnlessUnchanged(s, c, std::move(d),
                              {{&Produto::def(), {"id", "id_empresa", "dt_atual_custo", "vl_custo"}}});
}

} // namespace zev::sync
