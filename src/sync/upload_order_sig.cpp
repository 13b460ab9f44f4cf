// Flavour "sig" of the order upload: the TES and the second seller, the
// header into sig.pedidos, the items with their units into sig.peditens and
// the order's row in the server's log.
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

// Builds the lookup of a TES by its code within the head company. The three columns are read back
// with column() as 1, 2 and 3.
QString tesQuery(int32_t code, int32_t headCompany)
{
    return QStringLiteral("SELECT id_tes,usar_st_exclusiva,id_empresa FROM gestao.tes WHERE codigo=") + num(code)
           + QStringLiteral(" AND id_empresa=") + num(headCompany) + u';';
}

// Reads the 1-based column n of the row the uploader last read, as an integer. A missing or
// non-numeric cell gives 0.
int32_t column(Uploader &u, int n)
{
    return int32_t(u.row().value(n - 1).trimmed().toLongLong());
}

// The TES of the order: the order type's, else the customer's, else the
// configuration's by state.
bool chooseTes(Uploader &u, Order &o)
{
    // A final-consumer customer takes the order type's cod_tes_nc; any other customer takes its
    // cod_tes.
    const bool finalConsumer = o.cli.consfinal != 0;
    const int32_t typeCode = finalConsumer ? o.tipo.cod_tes_nc : o.tipo.cod_tes;
    // The type's code wins over the customer's. Only when both are 0 does the configuration choose
    // by state.
    if (typeCode != 0 || o.cli.cod_tes != 0) {
        // reference() caches the answer by statement text until the next run. Orders sharing a TES
        // code therefore query the server once.
        u.reference(tesQuery(typeCode != 0 ? typeCode : o.cli.cod_tes, u.headCompany()));
        // A failed lookup stops the order only when the code came from the customer.
        if (typeCode == 0 && u.queryFailed())
            return u.failServer(u.s.sql().lastError());
        // Column 2 is the TES's exclusive-ST flag and column 3 its company. stOfItem later uses
        // both.
        o.tesId = column(u, 1);
        o.tesExclusiveSt = column(u, 2) != 0;
        o.tesCompany = column(u, 3);
    } else {
        // configuredTes picks by the customer's municipality state and the final-consumer flag.
        o.tesId = configuredTes(u.c.cfg, o.mun.estado.value(), finalConsumer);
    }
    // The code is read back by id on both paths, so the configured TES also gets one. An empty
    // result turns off the exclusive-ST lookup in stOfItem.
    o.tesCode =
        u.reference(QStringLiteral("SELECT codigo FROM gestao.tes WHERE id_tes=") + num(o.tesId) + u';').trimmed();
    return true;
}

// Fills the order's second seller, its commission rate and whether it is paid on sale ("F") or on
// receipt ("R").
void secondSeller(Uploader &u, Order &o)
{
    QStringList row;
    // A prefetched list carries a mark first. Only "1" makes the rest a row; any other mark leaves
    // the row empty.
    if (!o.aheadSecondSeller.isEmpty()) { // read with the numbering: a found mark first
        if (o.aheadSecondSeller.value(0) == QStringLiteral("1"))
            row = o.aheadSecondSeller.mid(1);
    } else {
        // Otherwise the customer's cod_vendedor2 is read, joined to that seller's sale and receipt
        // commissions in company 1.
        u.query(QStringLiteral("SELECT cod_vendedor2,com_ven,com_rec   FROM sig.corrent A   LEFT OUTER JOIN "
                               "gestao.vendedor B ON (a.cod_vendedor2=b.codigo AND b.id_empresa=1)   WHERE "
                               "id_corrent=")
                + num(o.vda.clien) + u';');
        row = u.row();
    }
    // Stays zero when neither commission is positive. The rate is then written as zero with no
    // kind.
    Decimal rate;
    o.secondSellerKind.clear();
    // An empty row gives seller 0.
    o.secondSeller = int32_t(row.value(0).trimmed().toLongLong());
    if (!row.isEmpty()) {
        const Decimal sale = decimalOf(row.value(1));
        const Decimal receipt = decimalOf(row.value(2));
        // The sale commission wins over the receipt commission. For example, com_ven 0 and com_rec
        // 1.5 give kind "R" and a rate of 1.5.
        if (sale.sign() > 0) {
            rate = sale;
            o.secondSellerKind = QStringLiteral("F");
        } else if (receipt.sign() > 0) {
            rate = receipt;
            o.secondSellerKind = QStringLiteral("R");
        }
    }
    // Written with two decimal places into tx_com_vend2 of the header.
    o.secondSellerRate = numberText(rate, 2);
}

// Inserts the order's header into sig.pedidos. The values list pairs with the column list by
// position, so a column added to one must be added to the other at the same place.
bool sendHeader(Uploader &u, Order &o)
{
    const Vendas &v = o.vda;
    // The seller's payment form decides where the commission goes: "F" puts it in com_fat, "R" in
    // com_rec, and anything else leaves both 0.
    const QString payment = clip(o.ven.forma_pag.value());
    // The payment form's bearer is used when it is at least 1; otherwise the company's default
    // bearer.
    const int32_t bearer = o.forpag.id_portador >= 1 ? o.forpag.id_portador : o.emp.id_portador_padrao;
    // Forty-one values, one for each listed column. The date is today's, not the order's own date.
    const QStringList values{num(v.id_empresa),
                             num(v.cod_vendedor),
                             QStringLiteral("'P'"),
                             num(o.number),
                             QStringLiteral("91"),
                             sqlData(stddate::today()),
                             num(v.clien),
                             sqlTexto(v.e_ender),
                             sqlTexto(v.e_numero),
                             sqlTexto(v.e_bairr),
                             sqlTexto(v.e_munic),
                             sqlTexto(v.e_estad),
                             sqlNumero(v.id_municipio_entrega),
                             sqlTexto(v.e_cep),
                             sqlTexto(v.conta),
                             num(v.cod_formapag),
                             numberText(v.totpr),
                             numberText(v.ipi),
                             num(sentFreightRule(true, v.fconta)),
                             numberText(v.frete),
                             numberText(v.total),
                             numberText(v.descp),
                             numberText(v.descv),
                             payment == u"F" ? numberText(v.comis) : QStringLiteral("0"),
                             payment == u"R" ? numberText(v.comis) : QStringLiteral("0"),
                             sqlTexto(v.obs),
                             num(v.prz_con),
                             num(bearer),
                             sqlTexto(o.identity),
                             u'\'' + formatNumber(Decimal(v.numer), u"N08") + QStringLiteral("/ZEV+'"),
                             num(o.secondSeller),
                             o.secondSellerRate,
                             sqlTexto(Str<1>(o.secondSellerKind)),
                             num(v.cod_pauta),
                             num(o.tesId),
                             sqlTexto(v.num_oc),
                             QStringLiteral("1"),
                             num(v.ped_flex),
                             sqlTexto(v.obs_entrega.value()),
                             sqlNumero(o.cli.id_transportador),
                             num(o.tipo.id_estlocal)};
    const QString statement =
        QStringLiteral(
            "INSERT INTO sig.pedidos(             id_empresa, cod_vendedor, tipo, numero, situa,             data, "
            "clien, e_ender, e_num_endereco, e_bairr, e_munic, e_estad, id_mun_entrega,             e_cep, conta, "
            "cod_formapag, totpr, ipi, fconta,             frete, total, descp,             descv , com_fat, "
            "com_rec ,             obs, prz_con, id_portador,             num_ped_zev,             "
            "num_ped_vendedor, cod_vend2, tx_com_vend2, tp_pg_com_vend2,             cod_pauta, id_tes, num_oc,    "
            "        inf_usuario, ped_flex, obs_entrega, transp, id_local ) VALUES ( ")
        + values.join(QStringLiteral(", ")) + u')';
    // The items and the log row that follow refer to this header through u.headerId().
    return insertHeader(u, statement);
}

// The item's ST: the exclusive one of the TES when it has them.
bool stOfItem(Uploader &u, const Order &o, const Produto &p, int64_t *stId)
{
    // Without an exclusive ST on the TES, the product's own ST code is used.
    int64_t code = p.cod_st;
    if (o.tesExclusiveSt && !o.tesCode.isEmpty()) {
        // Looks up the TES's exclusive ST for the product's ST, in the TES's own company.
        code = u.referenceNumber(QStringLiteral("SELECT cod_st_exclusivo FROM gestao.stxtes WHERE id_empresa=")
                                 + num(o.tesCompany) + QStringLiteral(" AND cod_tes=") + o.tesCode
                                 + QStringLiteral(" AND cod_st=") + num(p.cod_st) + u';');
        // A failed read fails the order. The savepoint in query() keeps the server transaction
        // usable.
        if (u.queryFailed())
            return u.failServer(u.s.sql().lastError());
    }
    *stId = u.referenceNumber(QStringLiteral("SELECT id_st FROM gestao.st WHERE id_empresa=") + num(u.headCompany())
                              + QStringLiteral(" AND codigo=") + num(code) + u';');
    return true;
}

// A product linked to a variant brings the variant's measures.
void variantMeasures(Uploader &u, Item &it)
{
    // The product row on the server, found by its id_erp, carries the variant's width, height,
    // finish and the l/h measures.
    u.reference(QStringLiteral("SELECT largura,altura,id_acabamento,id_vidro,id_vista,l1,l2,l3,l4,h1,h2,h3,h4 FROM "
                               "gestao.produto A WHERE id_erp=")
                + num(it.pro.id) + QStringLiteral(" AND id_empresa=") + num(u.headCompany()) + u';');
    // With no row, the item keeps the measures it already had.
    if (u.row().isEmpty())
        return;
    VendasI &d = it.vdai;
    d.largura = decimalOf(u.row().value(0));
    d.altura = decimalOf(u.row().value(1));
    // Eleven integer fields in the order of columns 3 to 13. For example, i = 0 reads column 3
    // into id_acabamento.
    int32_t *whole[] = {
        &d.id_acabamento, &d.id_vidro, &d.id_vista, &d.l1, &d.l2, &d.l3, &d.l4, &d.h1, &d.h2, &d.h3, &d.h4};
    for (int i = 0; i < 11; ++i)
        *whole[i] = column(u, i + 3);
    // The variant id is the item's own product.
    d.id_varprod = d.produ;
}

// The units of the item: profiles sold by the bar name the bar, and a
// customer billed by the bar buys bars.
void units(Uploader &u, const Order &o, Item &it, QString *sold, QString *bar)
{
    VendasI &d = it.vdai;
    *sold = *bar = it.pro.unida.value();
    // Only subcategories 103 and 1 are sold as bars. Every other product keeps its unit for both
    // outputs.
    if (it.pro.subcategoria != 103 && it.pro.subcategoria != 1)
        return;
    *bar = barUnit(d.comprimento);
    // A customer whose exclusive rule contains FATBARRA is billed per bar. The unit price becomes
    // a bar price from the weight per metre and the length, and the quantity becomes the piece
    // count.
    if (o.cli.regra_exclusiva.value().contains(QStringLiteral("FATBARRA"))) {
        *sold = *bar;
        d.pruni = barPrice(d.pruni.value(), it.pro.peso_metro.value(), d.comprimento);
        d.qtd = Decimal(d.qtd_pecas);
    }
    // Runs after variantMeasures, so for bar profiles the server's finish overrides the variant's.
    const QString finish =
        u.reference(QStringLiteral("SELECT id_acabamento FROM gestao.produto A WHERE id_erp=") + num(it.pro.id)
                    + QStringLiteral(" AND id_empresa=") + num(u.headCompany()) + u';');
    if (!u.row().isEmpty())
        d.id_acabamento = int32_t(finish.trimmed().toLongLong());
}

// Queues one item row into sig.peditens, then the item's accessories. Nothing is sent until the
// batch fills or is flushed.
bool sendItem(Uploader &u, Order &o, Item &it)
{
    const QString comis = commission(u, o, it);
    int64_t stId = 0;
    if (!stOfItem(u, o, it.pro, &stId))
        return false;
    // Must precede units(), which may overwrite the finish read here.
    if (it.pro.id_prodvinc > 0)
        variantMeasures(u, it);
    QString sold, bar;
    units(u, o, it, &sold, &bar);
    const VendasI &d = it.vdai;
    // With IPI included, the price goes to preco_ipi and pruni gets 0; without it, the reverse.
    const bool withIpi = d.preco_com_ipi == 1;
    // Values pair with the column list by position. A linked product replaces the item's product
    // id.
    QStringList values{u.headerId(), num(it.count),        num(it.pro.id_prodvinc >= 1 ? it.pro.id_prodvinc : d.produ),
                       dec(d.qtd),   sqlTexto(clip(sold)), withIpi ? QStringLiteral("0") : dec(d.pruni)};
    // Must supply the columns descp to obs, in that order, for the following positions to match.
    values << commonItemValues(d, comis);
    values << QStringList{num(d.status),    num(stId),          withIpi ? dec(d.pruni) : QStringLiteral("0"),
                          num(d.qtd_pecas), num(d.comprimento), dec(d.largura),
                          dec(d.altura)};
    // The eleven measures and the variant id, in the column order id_acabamento through
    // id_varprod.
    for (int32_t v :
         {d.id_acabamento, d.id_vidro, d.id_vista, d.l1, d.l2, d.l3, d.l4, d.h1, d.h2, d.h3, d.h4, d.id_varprod})
        values << num(v);
    // The bar unit fills und_estoque.
    values << dec(d.pr_pauta_liq) << dec(d.vl_flex) << dec(d.preco_pauta) << sqlTexto(Str<6>(bar));
    const QString statement =
        QStringLiteral(
            "INSERT INTO sig.peditens(             id_pedido, ordem, produ, qtd, unidade, pruni, descp, descv, "
            "num_oc, item_oc,             ipi, total, comis, obs, status, id_st, preco_ipi, qtd_pecas, comprimento, "
            "             largura,altura,id_acabamento,id_vidro,id_vista,l1,l2,l3,l4,h1,h2,h3,h4,id_varprod, "
            "pr_pauta_liq, vl_flex, preco_pauta, und_estoque)     VALUES (")
        + values.join(QStringLiteral(", ")) + QStringLiteral(");");
    // queue() sends the batch once it holds 50 statements. Any failure comes back as false through
    // failServer.
    return u.queue(statement)
           && queueAccessories(u, it, QStringLiteral("sig"), QStringLiteral("sig.peditens_id_peditem_seq"));
}

// Queues the log row that records the order's upload, with its flex sum and the seller's flex
// balance.
bool queueLogRow(Uploader &u, const Order &o)
{
    // A prefetched balance wins. Otherwise the seller's saldo_flex is read, giving 0 with two
    // places when absent or not a number.
    const QString balance = o.aheadBalance
                                ? *o.aheadBalance
                                : u.queryDecimal(QStringLiteral("SELECT saldo_flex FROM gestao.flex WHERE id_empresa=")
                                                     + num(o.vda.id_empresa) + QStringLiteral(" AND id_vendedor=")
                                                     + num(o.ven.id_vendedor) + QStringLiteral(" LIMIT 1;"),
                                                 2);
    // The flex of the order's items as the server holds them: the items are
    // queued ahead of this row and the sum is taken when it is inserted.
    const QString flexSum = QStringLiteral("coalesce((SELECT to_char(sum(vl_flex), 'FM999999999999990.00') FROM "
                                           "sig.peditens WHERE id_pedido=")
                            + u.headerId() + QStringLiteral("), '0.00')");
    // The flex sum is concatenated on the server, so it is taken at insert time, after the queued
    // items.
    return u.queue(QStringLiteral("INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao, "
                                  "id_empresa)   VALUES ('ZEV', 'ZEV', 'INC', 'pedido', ")
                   + u.headerId() + QStringLiteral(", '") + num(o.number) + QStringLiteral("/ZEV+ ")
                   + cfg::programVersion() + QStringLiteral("/Flex: ") + num(o.vda.ped_flex) + QStringLiteral("/' || ")
                   + flexSum + QStringLiteral(" || '/") + balance + QStringLiteral("/Dt:")
                   + formatDate(o.vda.data, u"d06b") + QStringLiteral("',") + num(o.vda.id_empresa)
                   + QStringLiteral(");"));
}

} // namespace

// Sends one order in the "sig" form. The TES and second seller come first because the header and
// items use them. The && chain stops at the first false, and the failure reason stays in the
// uploader.
bool sendSigOrder(Uploader &u, Order &o)
{
    if (!chooseTes(u, o))
        return false;
    secondSeller(u, o);
    return sendHeader(u, o) && eachItem(u, o, [&](Item &it) { return sendItem(u, o, it); }) && queueLogRow(u, o);
}

} // namespace zev::sync::upload
