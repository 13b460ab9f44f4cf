// Flavour "orvane" of the order upload: the header into orvane.pedidos, the
// items with their TES and ST into orvane.peditens, the stock movements of
// goods delivered at once and the order's row in the server's log.
#include "common/config_files.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "common/text.h"
#include "sync/download.h"
#include "sync/upload.h"
#include "sync/upload_rules.h"

namespace zev::sync::upload {

using namespace zev::store;

namespace {

// Builds the header insert and queues it; the item rows refer to it through u.headerId().
bool sendHeader(Uploader &u, Order &o)
{
    const Vendas &v = o.vda;
    // This single entry fills three columns, situa, dtemi and id_estlocal: a delivered order gives
    // situa 3, the order date and the configured stock place; otherwise situa 5 and two nulls.
    const QString status = v.produto_entregue
                               ? QStringLiteral("3, ") + sqlData(v.data) + u',' + num(u.c.cfg.id_estlocal)
                               : QStringLiteral("5, null, null");
    // Values in column order, one entry per column except status, which stands for three; data
    // gets today, numero the number from takeNumber, transp the customer's carrier, and numero_dia
    // the day's number from beginOrder.
    const QStringList values{num(v.id_empresa),
                             num(v.cod_vendedor),
                             num(o.number),
                             status,
                             sqlData(stddate::today()),
                             num(v.clien),
                             sqlTexto(v.e_ender),
                             sqlTexto(v.e_numero),
                             sqlTexto(v.e_bairr),
                             sqlTexto(v.e_munic),
                             sqlTexto(v.e_estad),
                             sqlTexto(v.e_cep),
                             sqlTexto(v.conta),
                             num(v.cod_formapag),
                             numberText(v.totpr),
                             numberText(v.ipi),
                             num(sentFreightRule(false, v.fconta)),
                             numberText(v.frete),
                             numberText(v.total),
                             num(v.tipov),
                             num(v.ped_v),
                             numberText(v.descp),
                             numberText(v.descp2),
                             numberText(v.descp3),
                             numberText(v.descp4),
                             numberText(v.descv),
                             numberText(v.acrep),
                             numberText(v.acrev),
                             numberText(v.comis),
                             numberText(v.v_ent),
                             numberText(v.v_fin),
                             num(v.avist),
                             sqlTexto(v.obs),
                             num(v.prz_con),
                             num(o.cli.id_transportador),
                             num(v.redesp),
                             dec(v.tx_frete),
                             sqlTexto(o.identity),
                             num(o.dayNumber),
                             sqlTexto(o.ven.forma_pag),
                             QStringLiteral("'N'"),
                             u'\'' + formatNumber(Decimal(v.numer), u"N08") + QStringLiteral("/ZEV+'"),
                             num(o.ven.cod_supervisor),
                             dec(o.ven.taxa_com_super),
                             sqlTexto(o.ven.forma_pag_super),
                             sqlTexto(o.pauta.num_pauta),
                             QStringLiteral("1"),
                             num(v.ped_flex),
                             num(v.desc_cliente_rede)};
    // num_ped_zev receives o.identity, the name findSent searches for after an interrupted run;
    // num_client_vend gets the local order number in picture N08 followed by "/ZEV+", tipo 'N' and
    // inf_usuario 1.
    const QString statement =
        QStringLiteral(
            "INSERT INTO orvane.pedidos(             id_empresa, cod_vendedor, numero, situa, dtemi, id_estlocal,    "
            "         data, clien, e_ender, e_num_endereco , e_bairr, e_munic, e_estad,             e_cep, conta, "
            "cod_formapag, totpr, ipi, fconta,             frete, total, id_tipov, ped_v, descp, descp2,             "
            "descp3, descp4, descv , acrep , acrev , comis ,             v_ent, v_fin, avist, obs, prz_con,          "
            "   transp, redesp, taxa_frete, num_ped_zev,             numero_dia,forma_pag_com, tipo, "
            "num_client_vend,             cod_supervisor, taxa_com_super, forma_pag_com_super, num_pauta,            "
            " inf_usuario, ped_flex, desc_cliente_rede  ) VALUES ( ")
        + values.join(QStringLiteral(", ")) + u')';
    // Queued, not executed: it reaches the server with the rest of the order at the commit.
    return insertHeader(u, statement);
}

int64_t tesOfItem(Uploader &u, const Order &o, const Produto &p)
{
    // Sale type 2 takes its TES from the server by the customer's consumer-final flag; other sales
    // take it from the local config by o.mun's estado, the product's tipo and whether the customer
    // is a final consumer.
    if (o.vda.tipov == 2)
        return u.referenceNumber(
            QStringLiteral("SELECT id_tes FROM orvane.tes WHERE tipo_zev=2 AND tes_valida_cons_final=")
            + num(o.cli.consfinal) + u';');
    return orvaneItemTes(u.c.cfg, o.mun.estado.value(), p.tipo.value(), o.cli.consfinal != 0);
}

// The item's ST: by the product's ST group and the TES, else by its code.
bool stOfItem(Uploader &u, const Order &o, const Produto &p, int64_t tes, int64_t *stId)
{
    const QString group = clip(p.grupo_st.value());
    // The group lookup accepts rows of the order's company itself or of a company linked through a
    // gestao.tabcomp row for grupost; without a group, the code is looked up in the head company's
    // gestao.st.
    if (!group.isEmpty())
        *stId =
            u.referenceNumber(QStringLiteral("SELECT id_st   FROM gestao.grupost A   LEFT OUTER JOIN gestao.tabcomp B "
                                             "ON (b.nome_tabcomp='grupost' AND a.id_empresa=b.id_empresa_tabcomp)   "
                                             "WHERE grupo_st=")
                              + sqlTexto(group) + QStringLiteral(" AND id_tes=") + num(tes) + QStringLiteral(" AND ")
                              + num(o.vda.id_empresa) + QStringLiteral(" IN (a.id_empresa,b.id_empresa);"));
    else
        *stId = u.referenceNumber(QStringLiteral("SELECT id_st FROM gestao.st WHERE id_empresa=") + num(u.headCompany())
                                  + QStringLiteral(" AND codigo=") + num(p.cod_st) + u';');
    // 0 means no ST was found, and the item fails with a notice naming both the code and the
    // group.
    if (*stId != 0)
        return true;
    u.s.notice(QStringLiteral("Situação Tributária inválida!|Código: ") + num(p.cod_st) + QStringLiteral("|Grupo ST: ")
               + p.grupo_st.value());
    return u.fail(QStringLiteral("Situação Tributária inválida! Código: ") + num(p.cod_st)
                  + QStringLiteral(" Grupo ST: ") + p.grupo_st.value());
}

// One stock exit per item of a delivered order.
bool queueStockMovement(Uploader &u, const Order &o, const Item &it)
{
    const VendasI &d = it.vdai;
    // Fixed values: docto_natureza 'I', tipo 'S', status 1 and origin 'PE' with the header id and
    // the item's position, so the third item's movement has origem_ordem 3; historico is "Pedido #
    // " with the central number.
    return u.queue(
        QStringLiteral("INSERT INTO gestao.estmovto(             id_empresa, id_estlocal, id_produto, variante, "
                       "validade,              docto_natureza, docto_tipo, docto_serie, docto_numero, data,          "
                       "    historico, tipo, qtdade, valor, vl_ajuste, operador,              status, origem_prefixo, "
                       "origem_id, origem_ordem, origem_seq)     VALUES (")
        + num(o.vda.id_empresa) + QStringLiteral(", ") + num(u.c.cfg.id_estlocal) + QStringLiteral(", ") + num(d.produ)
        + QStringLiteral(", '', '',              'I', '', '', '', ") + sqlData(o.vda.data)
        + QStringLiteral(",              'Pedido # ") + num(o.number) + QStringLiteral("', 'S', ") + dec(d.qtd)
        + QStringLiteral(", 0, 0, 'ZEV',              1, 'PE', ") + u.headerId() + QStringLiteral(", ") + num(it.count)
        + QStringLiteral(", 0);"));
}

bool sendItem(Uploader &u, Order &o, Item &it)
{
    // TES and commission are computed before the ST check; a missing ST returns false, which stops
    // eachItem and fails the order.
    const int64_t tes = tesOfItem(u, o, it.pro);
    const QString comis = commission(u, o, it);
    int64_t stId = 0;
    if (!stOfItem(u, o, it.pro, tes, &stId))
        return false;
    const VendasI &d = it.vdai;
    // ordem is it.count, which eachItem raises before calling here, so the first item gets 1.
    QStringList values{u.headerId(), num(it.count), num(d.produ), dec(d.qtd), dec(d.pruni)};
    // Eight shared columns, from descp to obs.
    values << commonItemValues(d, comis);
    values << QStringList{dec(d.custo),   num(d.status),     dec(d.valor_produto), dec(d.valor_acessorios),
                          num(tes),       num(stId),         num(d.preco_com_ipi), dec(d.pr_pauta_liq),
                          dec(d.vl_flex), dec(d.preco_pauta)};
    // 23 columns, matched position by position with the 5 + 8 + 10 values above.
    const QString statement =
        QStringLiteral(
            "INSERT INTO orvane.peditens(             id_pedido, ordem, produ, qtd, pruni, descp, descv, "
            "num_oc, item_oc,             ipi, total, comis, obs, custo, status, valor_produto, "
            "valor_acessorios, id_tes, id_st, preco_com_ipi, pr_pauta_liq, vl_flex, preco_pauta)    VALUES (")
        + values.join(QStringLiteral(", ")) + QStringLiteral(");");
    // Accessories use currval of the item sequence, so they are queued right after this insert and
    // before the next item; the stock movement is added only for a delivered order.
    return u.queue(statement)
           && queueAccessories(u, it, QStringLiteral("orvane"), QStringLiteral("orvane.peditens_id_peditens_seq"))
           && (!o.vda.produto_entregue || queueStockMovement(u, o, it));
}

} // namespace

// Queues the header, then each item, then the order's log row; any false stops the chain, and
// uploadOne then abandons the order.
bool sendOrvaneOrder(Uploader &u, Order &o)
{
    // The log description is the central number, "/ZEV+ ", the program version and "/Dt:" with the
    // order date in picture d06b.
    return sendHeader(u, o) && eachItem(u, o, [&](Item &it) { return sendItem(u, o, it); })
           && u.queue(QStringLiteral("INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, "
                                     "descricao)   VALUES ('ZEV', 'ZEV', 'INC', 'pedido', ")
                      + u.headerId() + QStringLiteral(", '") + num(o.number) + QStringLiteral("/ZEV+ ")
                      + cfg::programVersion() + QStringLiteral("/Dt:") + formatDate(o.vda.data, u"d06b")
                      + QStringLiteral("');"));
}

} // namespace zev::sync::upload
