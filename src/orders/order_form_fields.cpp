// The controls of the order form, tab by tab, with their rules.
#include "common/picture.h"
#include "orders/credit_checks.h"
#include "orders/discount_rules.h"
#include "orders/order_form.h"
#include "orders/pricing.h"
#include "store/codes.h"
#include "store/warnings.h"

namespace zev::orders {

using namespace zev::ui;

namespace {
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

void OrderForm::declareOrderPage()
{
    Form<Vendas> &f = *form_;
    f.entry(&Vendas::id_empresa, s("Empresa:"), s("n06")).skip();
    f.display(s("EMP:NOME"), QString(), [this] { return ctx_.company.nome.value(); }).sameRow().width(40);
    f.entry(&Vendas::numer, s("Número:"), s("n08"));
    f.entry(&Vendas::data, s("Data:"), s("d06b"));
    f.dropList(&Vendas::tipov, s("Tipo:"),
               {{s("Venda Normal"), QString::number(OrderType::Normal)}, {s("Bonificação"), QString::number(OrderType::Bonus)}})
        .choicesFrom([this] { return orderTypes_; })
        .enabledIf([this] { return typesFromTable_ || backOfficeOf(ctx_.cfg.sistema) == BackOffice::Orvane; })
        .onAccept([this](bool) { return true; });
    f.dropList(&Vendas::situa, s("Situação:"), choicesOf(orderStatusChoices(false)))
        .onAccept([this](bool) {
            // "Transmitido" belongs to the upload: a person cannot choose it.
            if (ctx_.order.situa == OrderStatus::Transmitted && shownSituation_ != OrderStatus::Transmitted)
                ctx_.order.situa = shownSituation_;
            flexBalance(ctx_);
            return true;
        })
        .decl()
        .name = s("LSIT");
}

void OrderForm::declareCustomer()
{
    Form<Vendas> &f = *form_;
    f.entry(&Vendas::clien, s("Cliente:"), s("N06"))
        .lookup(
            [this](Lookups &l) { return l.customer(ctx_.customer); }, [this] { return readCustomer(); },
            [this] { ctx_.order.clien = ctx_.customer.id; })
        .onAccept([this](bool okPass) { return customerRule(okPass); });
    f.display(s("CLI:RAZAO"), QString(), [this] { return ctx_.customer.razao.value(); }).sameRow().width(40);
    f.display(s("CLI:ST_ESPECIFICA"), QString(), [this] { return ctx_.customer.st_especifica.value(); })
        .width(20)
        .tip(s("ST específica"));
    f.display(s("MUN:NOME"), QString(), [this] { return ctx_.customerMunicipality.nome.value(); })
        .sameRow()
        .width(30)
        .tip(s("Município"));
    f.display(s("MUN:ESTADO"), QString(), [this] { return ctx_.customerMunicipality.estado.value(); })
        .sameRow()
        .width(2)
        .tip(s("Estado"));
    f.button(s("END_ENTREGA"), s("En&d. Entrega"), [this] { runDeliveryAddress(); });
    f.entry(&Vendas::conta, s("Contato:"), s("s20"));
    f.entry(&Vendas::cod_vendedor, s("Vend./Repr.:"), s("n06")).skip();
    f.display(s("VEN:NOME"), QString(), [this] { return ctx_.seller.nome.value(); }).sameRow().width(30);
}

void OrderForm::declareTerms()
{
    Form<Vendas> &f = *form_;
    paymentField_ = f.entry(&Vendas::cod_formapag, s("Forma Pagto:"), s("n06"))
        .enabledIf([this] { return !orderTypeLocksPayment(ctx_.order.tipov); })
        .lookup(
            [this](Lookups &l) { return l.paymentMethod(ctx_.payment); }, [this] { return readPayment(); },
            [this] { ctx_.order.cod_formapag = ctx_.payment.codigo; })
        .onAccept([this](bool okPass) { return paymentRule(okPass); });
    f.display(s("FORPAG:DESCR"), QString(), [this] { return ctx_.payment.descr.value(); }).sameRow().width(30);
    f.entry(&Vendas::cod_pauta, s("Pauta Preços:"), s("n06"))
        .enabledIf([this] {
            return !(ctx_.order.cod_pauta != 0 && ctx_.customer.cod_pauta != 0
                     && ctx_.priceList.pauta_exclusiva_cliente);
        })
        .lookup(
            [this](Lookups &l) { return l.priceList(ctx_.priceList); }, [this] { return readPriceList(); },
            [this] { ctx_.order.cod_pauta = ctx_.priceList.codigo; });
    f.display(s("PAUTA:DESCRICAO"), QString(), [this] { return ctx_.priceList.descricao.value(); })
        .sameRow()
        .width(40);
    f.entry(&Vendas::cod_liberacao, s("Código de Liberação:"), s("n08b")).onAccept([this](bool) {
        return releaseCodeCheck(ctx_);
    });
    f.display(s("V:TX_DESC_PAUTA"), s("Desconto:"), [this] {
         return formatNumber(ctx_.form.txDescPauta, u"N7`2~%~");
     }).width(9);
    f.entry(&Vendas::num_oc, s("Número OC:"), s("s15"));
    f.entry(&Vendas::obs, s("Observação:"), s("s255"))
        .onAccept([this](bool okPass) {
            if (!okPass)
                recompute();
            return true;
        })
        .onEnter([this] {
            // With the discounts locked Enter never reaches "1º Desconto %".
            if (!discountField_.enabled())
                enterProducts();
        });
    f.display(&Vendas::peso_liquido, s("Peso Liquido:"), s("n10`3"));
    f.display(&Vendas::peso_bruto, s("Peso Bruto:"), s("n10`3")).sameRow();
    f.display(&Vendas::vol_m3, s("Volume M3:"), s("n10`3")).sameRow();
}

void OrderForm::enterProducts()
{
    if (form_->currentPage() != Order)
        return;
    (barCodeField_.visible() && barCodeField_.enabled() ? barCodeField_ : itemsField_).focus();
}

void OrderForm::declareProductsPage()
{
    Form<Vendas> &f = *form_;
    const int p = Products;
    barCodeField_ = f.entry(s("V:COD_BARRAS"), s("Código Barras:"), s("s20"), &barCode_, p)
        .noDitto()
        .enabledIf([this] { return ctx_.cfg.ativa_leit_cod_barras != 0; })
        .onAccept([this](bool okPass) {
            if (okPass || barCode_.isEmpty())
                return true;
            quickAdd(ctx_, barCode_.value());
            barCode_ = QString();
            recompute();
            return true;
        });
}

void OrderForm::declareOtherPages()
{
    Form<Vendas> &f = *form_;
    auto recomputes = [this](bool okPass) {
        if (!okPass)
            recompute();
        return true;
    };
    const int p = Products;
    f.entry(&Vendas::tx_frete, s("Frete:"), s("N7`2~%~"), p).onAccept([this](bool okPass) {
        if (!okPass) {
            freightFromRate(ctx_);
            recompute();
        }
        return true;
    });
    f.entry(&Vendas::frete, QString(), s("n12`2"), p)
        .sameRow()
        .tip(s("Valor do frete"))
        .enabledIf([this] { return freightIsTyped(ctx_.order); })
        .onAccept(recomputes);
    freightPayerField_ = f.dropList(&Vendas::fconta, s("Frete:"), {{s("Emitente (CIF)"), s("1")}, {s("Destinatário (FOB)"), s("2")}}, p)
        .enabledIf([this] { return ctx_.cfg.bloq_frete != 1 && ctx_.cfg.bloq_frete != 2; })
        .onAccept(recomputes);
    f.check(&Vendas::produto_entregue, s("Produto Entregue"), p).enabledIf([this] {
        return ctx_.cfg.ativa_entrega_imediata != 0;
    });
    f.display(s("V:TOT_QTDADE"), s("Total Quantidade:"), [this] {
         return formatNumber(ctx_.form.totalQuantity, u"n15`3");
     }, p).width(16);

    const int other = Other;
    auto discountsOpen = [this] { return !(restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked)); };
    f.entry(&Vendas::descp2, s("2º % Desconto:"), s("n5.2"), other).enabledIf(discountsOpen);
    f.entry(&Vendas::descp3, s("3º % Desconto:"), s("n5.2"), other).enabledIf(discountsOpen);
    f.entry(&Vendas::descp4, s("4º % Desconto:"), s("n5.2"), other).enabledIf(discountsOpen);
    auto carrier = [this](int32_t Vendas::*m) {
        return [this, m](bool okPass) {
            if (okPass)
                return true;
            Table<Transp> t(ctx_.db);
            t.rec.id = ctx_.order.*m;
            return t.get(Transp::KEYID) == NoError;
        };
    };
    f.entry(&Vendas::transp, s("Transportador:"), s("n04"), other).onAccept(carrier(&Vendas::transp));
    f.display(s("TXT_TRANS"), QString(), [this] { return carrierName(ctx_.order.transp); }, other)
        .sameRow()
        .width(40);
    f.entry(&Vendas::redesp, s("Redespacho:"), s("n04"), other).onAccept(carrier(&Vendas::redesp));
    f.display(s("TXT_REDES"), QString(), [this] { return carrierName(ctx_.order.redesp); }, other)
        .sameRow()
        .width(40);

    const int flex = Flex;
    auto money = [](const Decimal &v) { return formatNumber(v, u"n-15`2"); };
    f.display(s("V:VL_FLEX"), s("Flex do Pedido:"), [this, money] { return money(ctx_.form.vlFlex); }, flex);
    f.display(s("V:SALDO_FLEX"), s("Saldo Disponível Flex:"), [this, money] { return money(ctx_.form.saldoFlex); },
              flex);
    f.display(s("ZEVCFG:SALDO_FLEX"), s("Saldo Flex (Empresa):"),
              [this, money] { return money(ctx_.cfg.saldo_flex); }, flex);
    f.display(s("V:FLEX_OUTROS_DEB"), s("Flex de Outros Pedidos (-):"),
              [this, money] { return money(ctx_.form.flexOutrosDeb); }, flex);
    f.display(s("V:FLEX_OUTROS_CRE"), s("Flex de Outros Pedidos (+):"),
              [this, money] { return money(ctx_.form.flexOutrosCre); }, flex);

    f.memo(&Vendas::obs_entrega, s("Observação Entrega"), DeliveryNotes);
    declareAnalysis();
}

void OrderForm::declareAnalysis()
{
    Form<Vendas> &f = *form_;
    const int p = AnalysisTab;
    f.rows(s("LIST1"),
           {s("Id"), s("Descrição"), s("Preço"), s("ICMS"), s("PIS"), s("COFINS"), s("M3"), s("Peso"), s("Bruto"),
            s("Líq.")},
           [this] {
               QList<QStringList> rows;
               for (const AnalysisRow &r : analysis_.rows)
                   rows << QStringList{formatNumber(Decimal(r.productId), u"@n06b"), r.description,
                                       formatNumber(r.unitPrice, u"@n12`2b"), formatNumber(r.icms, u"@n7`2b"),
                                       formatNumber(r.pis, u"@n7`2b"), formatNumber(r.cofins, u"@n7`2b"),
                                       formatNumber(r.volume, u"@n7`4b"), formatNumber(r.weightFactor, u"@n7`3b"),
                                       formatNumber(r.pricePerWeight, u"@n7`2"),
                                       formatNumber(r.netPricePerWeight, u"@n12`2")};
               return rows;
           },
           p);
    f.dropList(&Vendas::id_mun_carga, s("Local de Carregamento:"), {}, p)
        .listBox()
        .choicesFrom([this] { return loadingPlaces(); })
        .onAccept([this](bool okPass) {
            if (!okPass)
                analysis_ = analyse(ctx_);
            return true;
        });
    f.display(s("CSTFRETE:NM_REGIAO"), s("Região:"), [this] { return analysis_.freight.nm_regiao.value(); }, p)
        .width(40);
    f.display(s("CSTFRETE:VL_CUSTO_M3"), s("Valor Custo M3:"),
              [this] { return formatNumber(analysis_.freight.vl_custo_m3, u"n15`6"); }, p)
        .width(16);
    auto total = [](const Decimal &v) { return formatNumber(v, u"n15`2"); };
    f.display(s("V:TT_TRIBUTOS"), s("Tributos:"), [this, total] { return total(analysis_.totalTaxes); }, p);
    f.display(s("V:TT_FRETE"), s("Frete:"), [this, total] { return total(analysis_.totalFreight); }, p).sameRow();
    f.display(s("V:TT_COMISSAO"), s("Comissão:"), [this, total] { return total(analysis_.totalCommission); }, p)
        .sameRow();
}

void OrderForm::declareFooter()
{
    Form<Vendas> &f = *form_;
    const int p = FormModel::kFooter;
    auto recomputes = [this](bool okPass) {
        if (!okPass)
            recompute();
        return true;
    };
    discountField_ = f.entry(&Vendas::descp, s("1º Desconto %"), s("N7`2~%~"), p)
        .enabledIf([this] { return !ctx_.form.txDescPauta.isZero() || !(restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked)); })
        .onAccept(recomputes)
        .onEnter([this] { enterProducts(); });
    f.entry(&Vendas::descv, s("Desconto:"), s("n12`2"), p)
        .sameRow()
        .enabledIf([this] { return !(restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked)); })
        .onAccept(recomputes);
    f.display(&Vendas::ipi, s("Vl. IPI:"), s("n10.`2"), p);
    f.display(&Vendas::vl_icmsst, s("Vl. ICMS-ST:"), s("n15`2"), p).sameRow();
    f.display(&Vendas::total, s("Total:"), s("n10.`2"), p).sameRow();
    f.button(s("CONSULTA_PEDIDOS"), s("Consulta &Pedidos"),
             [this] { ctx_.queries.backOfficeOrders(ctx_.order.clien); }, p)
        .visibleIf([this] { return bool(ctx_.queries.backOfficeOrders); });
    f.display(&Vendas::id, QString(), s("n08"), p).sameRow().tip(s("Id do pedido"));
}

} // namespace zev::orders
