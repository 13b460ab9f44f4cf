// Steps 22-25 and 28 of the communication run: accessories, price lists and
// their products, tax substitution rates and freight costs.
#include "sync/communication_run.h"
#include "sync/download.h"

#include "common/text.h"

namespace zev::sync {

using namespace zev::store;

namespace {

// The price lists of the representative and of his own customers, per flavour.
QString priceListFilter(const RunContext &c)
{
    // Builds one parenthesised condition that can be ANDed into a WHERE as a single term. It
    // matches the representative's own codes from priceListCodes(), or the codes his customers
    // use. In each branch the closing brackets end both the subquery and the outer group.
    const QString own = QStringLiteral("(codigo IN (") + c.priceListCodes() + u')';
    // Without sig() the customers come from orvane.clientes, and only positive cod_pauta values
    // count. With sig() they come from sig.corrent, with no such test.
    if (!c.sig())
        return own + QStringLiteral(" OR codigo IN (SELECT DISTINCT cod_pauta FROM orvane.clientes WHERE cod_vendedor=")
               + num(c.sellerCode()) + QStringLiteral(" AND cod_pauta>0) )");
    return own + QStringLiteral(" OR codigo IN (SELECT DISTINCT cod_pauta FROM sig.corrent WHERE cod_vendedor=")
           + num(c.sellerCode()) + QStringLiteral(" ) ) ");
}

// The digits of the central code followed by the company in four digits:
// code 25 of company 1 is 250001.
int32_t localPriceListId(int64_t code, int32_t company)
{
    // Only the last four digits of the company survive the modulo. So company 10003 with code 25
    // gives 250003, the same id as company 3. The price-list products step relies on these four
    // digits to pick out the lists of a company.
    return int32_t(code * 10000 + company % 10000);
}

// Builds the part every catalogue step shares: the log and done texts, the local table, the key
// that finds existing rows, and a write error built from the given text without the statement.
// Each step then fills in its columns, its FROM and its rules.
DownloadSpec catalogueSpec(const TableDef &table, int key, const QString &log, const QString &done,
                           const QString &error)
{
    DownloadSpec d(log, done);
    d.errorWithStatement = false;
    d.table = &table;
    d.key = key;
    // The error text is captured by value, so the lambda stays valid after this function returns.
    d.writeError = [error](const Download &, const Result &r) { return errorText(r, error); };
    return d;
}

// Marks a product of the company as on promotion, where it is not yet.
bool markPromotion(RunSession &s, Table<Produto> &p, int32_t company, int32_t id)
{
    // Only the promotion field is set in the record. The update writes just that field, chosen by
    // its index, so the rest of the product row is left as it is.
    p.rec.preco_promocional = 1;
    // The preco_promocional<>1 test skips products that are already marked. A product that appears
    // in several promotional lists is therefore written only once.
    const Where product{QStringLiteral("id=? AND id_empresa=? AND preco_promocional<>1"),
                        {SqlValue::integer(id), SqlValue::integer(company)}};
    if (const Result r = p.updateWhere({Produto::def().fieldIndex("preco_promocional")}, product); !r) {
        s.error(errorText(r, QStringLiteral("ao gravar produto!")));
        return false;
    }
    return true;
}

// The columns of the price-list products: the prices, the list and the
// product (or its variant) are read by the rules.
std::vector<Column> priceListProductColumns()
{
    // The entries with a null field are the ones the rules read through w.whole, w.number and
    // w.text, under the third name where one is given (codigo, produto, variante, tipo).
    return {{QStringLiteral("b.codigo"), nullptr, "codigo"},
            {QStringLiteral("a.id_produto"), nullptr, "produto"},
            {QStringLiteral("preco1"), nullptr},
            {QStringLiteral("preco2"), nullptr},
            {QStringLiteral("preco3"), nullptr},
            {QStringLiteral("a.bc_comissao"), "bc_comissao"},
            {QStringLiteral("a.id_varprod"), nullptr, "variante"},
            {QStringLiteral("a.tp_pauta"), nullptr, "tipo"},
            {QStringLiteral("a.valor_pauta_icms_st"), "valor_pauta_icms_st"},
            {QStringLiteral("divisor"), "divisor"},
            {QStringLiteral("tx_comissao"), "tx_comissao"},
            {QStringLiteral("tx_icms"), "tx_icms"}};
}

} // namespace

bool downloadAccessories(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d =
        catalogueSpec(Acessorio::def(), Acessorio::PK_ACESSORIO, QStringLiteral("Atualizando Acessórios..."),
                      QStringLiteral("Atualizados %1 Acessórios..."), QStringLiteral("ao gravar acessório!"));
    d.columns = {{QStringLiteral("a.id_acessorio"), "id_acessorio"}, {QStringLiteral("b.codigo"), "cod_subgrupo"},
                 {QStringLiteral("a.descricao"), "descricao"},       {QStringLiteral("a.preco"), "preco"},
                 {QStringLiteral("b.nome"), "descr_subgrupo"},       {QStringLiteral("a.ativo"), "ativo"}};
    d.from = [](const RunContext &c) {
        // Reads the accessories of the head company, joined to their subgroup. On a partial run a
        // row comes when either the accessory or its group changed since the reference date, so a
        // changed subgroup brings back the accessories that carry its code and name.
        return QStringLiteral(" FROM orvane.acessorio A LEFT OUTER JOIN gestao.grupo B ON (a.id_subgrupo=b.id_grupo) "
                              "WHERE a.id_empresa=")
               + num(c.headCompany())
               + (c.parcial() ? QStringLiteral(" AND (a.dt_atual>=") + c.sinceLiteral() + QStringLiteral(" OR b.da>=")
                                    + c.sinceLiteral() + u')'
                              : QString())
               + QStringLiteral(" ORDER BY a.id_acessorio;");
    };
    d.rule = [](Download &w) {
        // Rows are selected under the head company but stored under the configured company id.
        w.record<Acessorio>().id_empresa = w.context().cfg.id_empresa;
        return Decision::Write;
    };
    d.action = [](const Download &w) {
        const Acessorio &x = w.source<Acessorio>();
        return QStringLiteral("Atualizando Acessório: ") + num(x.id_acessorio) + QStringLiteral(": ")
               + x.descricao.value();
    };
    return Download(s, c, std::move(d)).run();
}

bool downloadPriceLists(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d = catalogueSpec(Pauta::def(), Pauta::KEYID, QStringLiteral("Atualizando Pauta de Preços..."),
                                   QStringLiteral("Atualizados %1 Pauta de Preços..."),
                                   QStringLiteral("ao gravar pauta de preços!"));
    d.totalDelete = [](const RunContext &c) {
        // Names the local price lists of the active company by id_empresa.
        return Where{QStringLiteral("id_empresa=?"), {SqlValue::integer(c.activeCompany)}};
    };
    d.totalDeleteAction = QStringLiteral("Excluindo Pautas...");
    d.totalDeleteError = QStringLiteral("ao exclui pauta de preços!");
    // Each column has the same name on the server and in the local record.
    for (const char *f : {"codigo",         "num_pauta",    "dt_cadast",
                          "descricao",      "obs",          "ativo",
                          "dt_ini",         "dt_fim",       "bc_comissao",
                          "bloq_descontos", "vl_pedido1",   "vl_pedido2",
                          "vl_pedido3",     "vl_pedido4",   "vl_pedido5",
                          "tx_desconto1",   "tx_desconto2", "tx_desconto3",
                          "tx_desconto4",   "tx_desconto5", "pauta_exclusiva_cliente"})
        d.columns.push_back({QString::fromLatin1(f), f});
    d.from = [](const RunContext &c) {
        // Only active lists within the representative's filter are read. A partial run narrows
        // this to lists changed since the reference date.
        return QStringLiteral(" FROM gestao.pauta WHERE ativo=1 AND ") + priceListFilter(c)
               + (c.parcial() ? QStringLiteral(" AND (dt_atual>=") + c.sinceLiteral() + u')' : QString())
               + QStringLiteral(" ORDER BY codigo;");
    };
    d.keyRule = [](Download &w) {
        Pauta &x = w.record<Pauta>();
        // The local id is derived from the server code, so the same code finds the same row on
        // every run: code 7 for company 2 gives 70002.
        x.id = localPriceListId(x.codigo, w.context().cfg.id_empresa);
        return Decision::Write;
    };
    d.rule = [](Download &w) {
        // id_empresa takes the configured company, while the delete condition above matches
        // activeCompany.
        w.record<Pauta>().id_empresa = w.context().cfg.id_empresa;
        return Decision::Write;
    };
    d.action = [](const Download &w) { return QStringLiteral("Atualizando Pauta # ") + num(w.source<Pauta>().codigo); };
    return Download(s, c, std::move(d)).run();
}

bool downloadPriceListProducts(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d =
        catalogueSpec(PauxPro::def(), PauxPro::KEYPRODUTO, QStringLiteral("Atualizando Produtos da Pauta de Preços..."),
                      QStringLiteral("Atualizados %1 Produtos da Pauta de Preços..."),
                      QStringLiteral("ao gravar produto na pauta de preços!"));
    // Unlike the other catalogue steps, this one reports write errors together with the statement.
    d.errorWithStatement = true;
    d.totalDelete = [](const RunContext &c) {
        // Local id_pauta values carry the company in their last four digits (see
        // localPriceListId). So 250001 % 10000 gives 1 and matches company 1, and the products of
        // every list of that company are selected without a join.
        return Where{QStringLiteral("id_pauta%10000=?"), {SqlValue::integer(c.activeCompany % 10000)}};
    };
    d.totalDeleteAction = QStringLiteral("Excluindo Produtos das Pautas...");
    d.totalDeleteError = QStringLiteral("ao excluir Pauta x Produto!");
    d.columns = priceListProductColumns();
    d.from = [](const RunContext &c) {
        // Reads the products of the view joined to their list. Only products of active lists
        // within the same filter as the price-list step are taken, ordered by list code and then
        // product.
        return QStringLiteral(" FROM gestao.vpauxpro A LEFT OUTER JOIN gestao.pauta B ON (a.id_pauta=b.id_pauta) WHERE "
                              "b.ativo=1 AND ")
               + priceListFilter(c)
               + (c.parcial() ? QStringLiteral(" AND (a.dt_atual>=") + c.sinceLiteral() + u')' : QString())
               + QStringLiteral(" ORDER BY b.codigo,a.id_produto;");
    };
    d.keyRule = [](Download &w) {
        PauxPro &x = w.record<PauxPro>();
        const int32_t product = int32_t(w.whole("produto"));
        const int32_t variant = int32_t(w.whole("variante"));
        // A positive variant id takes the place of the product id, so the local row is keyed by
        // the variant. A variant of 0 or less falls back to the product.
        x.id_prod = variant > 0 ? variant : product;
        // The list id is rebuilt exactly as in the price-list step, so the row points at the local
        // list.
        x.id_pauta = localPriceListId(w.whole("codigo"), w.context().cfg.id_empresa);
        return Decision::Write;
    };
    d.rule = [](Download &w) {
        PauxPro &x = w.record<PauxPro>();
        const int prices = w.context().cfg.preco_padrao;
        const char *const columns[] = {"preco1", "preco2", "preco3"};
        // A standard price of 1 to 3 keeps only that server price, stored in preco1. For example,
        // 2 copies preco2 into preco1 and sets neither preco2 nor preco3. Any other value copies
        // all three prices.
        if (prices >= 1 && prices <= 3) {
            x.preco1 = w.number(columns[prices - 1]);
        } else {
            x.preco1 = w.number("preco1");
            x.preco2 = w.number("preco2");
            x.preco3 = w.number("preco3");
        }
        (void)w.whole("tipo"); // a type that does not read stops the step before the write
        return Decision::Write;
    };
    // The products table is shared by every call of the written hook. It lives in this scope until
    // run() returns, so the reference captured below stays valid.
    Table<Produto> products(s.local());
    d.written = [&products](Download &w) {
        // Only type 1 marks a product as on promotion; any other type succeeds without a write.
        // The product marked is the one whose id equals id_prod, which may be the variant id.
        return w.whole("tipo") != 1
               || markPromotion(w.session(), products, w.context().cfg.id_empresa, w.record<PauxPro>().id_prod);
    };
    d.action = [](const Download &w) {
        // The text shows the list code and the variant when it is positive, else the product, as
        // the key rule chooses.
        const qlonglong variant = w.text("variante").toLongLong();
        return QStringLiteral("Atualizando Produto da Pauta # ") + w.text("codigo") + u'/'
               + (variant > 0 ? num(variant) : w.text("produto"));
    };
    return Download(s, c, std::move(d)).run();
}

bool downloadStRates(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d = catalogueSpec(StIcms::def(), StIcms::KEYCOD_ST2, QStringLiteral("Atualizando ST ICMS..."),
                                   QStringLiteral("Atualizados %1 ST ICMS..."), QStringLiteral("ao gravar ST ICMS!"));
    d.columns = std::vector<Column>{{QStringLiteral("b.codigo"), "cod_st"}}
                + sameColumns({"uf", "st_especifica", "perc_bc_icms", "aliq_icms", "modal_bc_icmsst", "aliq_icmsst",
                               "somar_icmsst_nf", "perc_marg_vl_icmsst", "contribuinte_icms", "perc_red_bc_icmsst"});
    d.from = [](const RunContext &c) {
        // Picks the company whose products decide which substitution codes are wanted. With sig(),
        // a configured id above 9000 drops 9000 (9003 gives 3), and any other id is used as it is.
        // Without sig(), the head company is used.
        const int32_t products = c.sig() && c.cfg.id_empresa > 9000 ? c.cfg.id_empresa - 9000
                                 : c.sig()                          ? c.cfg.id_empresa
                                                                    : c.headCompany();
        // Reads the rates of the head company, limited to the codes that at least one product of
        // that company uses.
        return QStringLiteral(
                   " FROM gestao.sticms A LEFT OUTER JOIN gestao.st B ON (a.id_st=b.id_st) WHERE id_empresa=")
               + num(c.headCompany())
               + QStringLiteral(" AND b.codigo IN (SELECT DISTINCT cod_st FROM gestao.produto WHERE id_empresa=")
               + num(products) + u')'
               + (c.parcial() ? QStringLiteral(" AND dt_atual>=") + c.sinceLiteral() : QString());
    };
    // The key fields as the server has them (a case-insensitive match may differ in case).
    d.keyRule = [](Download &w) {
        // Rows are stored under the active company, not the head company they were selected under.
        w.record<StIcms>().id_empresa = w.context().activeCompany;
        return Decision::Write;
    };
    d.action = [](const Download &w) {
        const StIcms &x = w.source<StIcms>();
        return QStringLiteral("Atualizando ST ICMS: ") + num(x.cod_st) + u' ' + x.uf.value() + u' '
               + x.st_especifica.value();
    };
    return Download(s, c, std::move(d)).run();
}

bool downloadFreight(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d = catalogueSpec(CstFrete::def(), CstFrete::KEY_REGIAO_MUN_CARREG,
                                   QStringLiteral("Atualizando Custo dos Fretes..."),
                                   QStringLiteral("Atualizados Custo de %1 Fretes..."), QString());
    // Each row is the latest one for a pair of region and loading municipality. The municipality's
    // name and state are read by the rule rather than stored as columns.
    d.columns = std::vector<Column>{{QStringLiteral("a.id_regiao"), "id_regiao"},
                                    {QStringLiteral("a.id_mun_carreg"), "id_mun_carreg"},
                                    {QStringLiteral("a.dt_atual"), "dt_atual"}}
                + sameColumns({"vl_custo_m3", "vl_custo_kg", "tx_frete"})
                + std::vector<Column>{{QStringLiteral("c.descricao AS nm_regiao"), "nm_regiao"},
                                      {QStringLiteral("d.nome"), nullptr},
                                      {QStringLiteral("d.estado"), nullptr}};
    d.from = [](const RunContext &) {
        // The subquery takes the latest date for each region and loading municipality, and the
        // join back on that date fetches the freight row of that date. There is no partial filter,
        // so every run brings every pair.
        return QStringLiteral(" FROM (SELECT id_regiao,id_mun_carreg,max(data) as dt_atual FROM sig.fretexreg GROUP BY "
                              "id_regiao,id_mun_carreg) A LEFT OUTER JOIN sig.fretexreg B ON (a.id_regiao=b.id_regiao "
                              "AND a.id_mun_carreg=b.id_mun_carreg AND a.dt_atual=b.data) LEFT OUTER JOIN sig.regiao C "
                              "ON (a.id_regiao=c.id_regiao) LEFT OUTER JOIN gestao.municipio D ON "
                              "(b.id_mun_carreg=d.id_municipio); ");
    };
    d.rule = [](Download &w) {
        // Stores the loading municipality as name and state joined by '/', with clip applied to
        // the name only.
        w.record<CstFrete>().nm_mun_carreg = clip(w.text("d.nome")) + u'/' + w.text("d.estado");
        return Decision::Write;
    };
    // Replaces the error from catalogueSpec, whose text is empty here, with one that names the
    // region and loading municipality of the failing record.
    d.writeError = [](const Download &w, const Result &r) {
        const CstFrete &x = w.record<CstFrete>();
        return errorText(r, QStringLiteral("ao gravar custo do frete!|Região ")) + num(x.id_regiao)
               + QStringLiteral(" - Mun. Carga: ") + num(x.id_mun_carreg);
    };
    return Download(s, c, std::move(d)).run();
}

} // namespace zev::sync
