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

void OrderForm::declareOrderPage()
{
    Form<Vendas> &f = *form_;
    // The company is shown but skipped by the focus; prime() or the stored order sets it.
    f.entry(&Vendas::id_empresa, QStringLiteral("Empresa:"), QStringLiteral("n06")).skip();
    f.display(QStringLiteral("EMP:NOME"), QString(), [this] { return ctx_.company.nome.value(); }).sameRow().width(40);
    f.entry(&Vendas::numer, QStringLiteral("Número:"), QStringLiteral("n08"));
    f.entry(&Vendas::data, QStringLiteral("Data:"), QStringLiteral("d06b"));
    // The two fixed choices are replaced by `orderTypes_`, which loadOrderTypes() fills. The field
    // can be edited only when those types came from the table or the back office is Orvane.
    f.dropList(&Vendas::tipov, QStringLiteral("Tipo:"),
               {{QStringLiteral("Venda Normal"), QString::number(OrderType::Normal)},
                {QStringLiteral("Bonificação"), QString::number(OrderType::Bonus)}})
        .choicesFrom([this] { return orderTypes_; })
        .enabledIf([this] { return typesFromTable_ || backOfficeOf(ctx_.cfg.sistema) == BackOffice::Orvane; })
        .onAccept([this](bool) { return true; });
    f.dropList(&Vendas::situa, QStringLiteral("Situação:"), choicesOf(orderStatusChoices(false)))
        .onAccept([this](bool) {
            // "Transmitido" belongs to the upload: a person cannot choose it.
            if (ctx_.order.situa == OrderStatus::Transmitted && shownSituation_ != OrderStatus::Transmitted)
                ctx_.order.situa = shownSituation_;
            // The flex balance is recomputed after every accepted status.
            flexBalance(ctx_);
            return true;
        })
        .decl()
        .name = QStringLiteral("LSIT");
}

void OrderForm::declareCustomer()
{
    Form<Vendas> &f = *form_;
    // The first callback opens the customer picker on `ctx_.customer`, the second checks a typed
    // code, and the third copies the picked customer's id into the order.
    f.entry(&Vendas::clien, QStringLiteral("Cliente:"), QStringLiteral("N06"))
        .lookup([this](Lookups &l) { return l.customer(ctx_.customer); }, [this] { return readCustomer(); },
                [this] { ctx_.order.clien = ctx_.customer.id; })
        .onAccept([this](bool okPass) { return customerRule(okPass); });
    // The customer and municipality displays read the records from the last ctx_.refresh().
    f.display(QStringLiteral("CLI:RAZAO"), QString(), [this] { return ctx_.customer.razao.value(); })
        .sameRow()
        .width(40);
    f.display(QStringLiteral("CLI:ST_ESPECIFICA"), QString(), [this] { return ctx_.customer.st_especifica.value(); })
        .width(20)
        .tip(QStringLiteral("ST específica"));
    f.display(QStringLiteral("MUN:NOME"), QString(), [this] { return ctx_.customerMunicipality.nome.value(); })
        .sameRow()
        .width(30)
        .tip(QStringLiteral("Município"));
    f.display(QStringLiteral("MUN:ESTADO"), QString(), [this] { return ctx_.customerMunicipality.estado.value(); })
        .sameRow()
        .width(2)
        .tip(QStringLiteral("Estado"));
    // The delivery address form's response is not used here.
    f.button(QStringLiteral("END_ENTREGA"), QStringLiteral("En&d. Entrega"), [this] { runDeliveryAddress(); });
    f.entry(&Vendas::conta, QStringLiteral("Contato:"), QStringLiteral("s20"));
    // The seller is set by prime() or comes from the stored order, and the focus skips it.
    f.entry(&Vendas::cod_vendedor, QStringLiteral("Vend./Repr.:"), QStringLiteral("n06")).skip();
    f.display(QStringLiteral("VEN:NOME"), QString(), [this] { return ctx_.seller.nome.value(); }).sameRow().width(30);
}

void OrderForm::declareTerms()
{
    Form<Vendas> &f = *form_;
    // Kept in `paymentField_` so beforeOkPass() can test whether it is enabled and move the focus
    // to it. When the order type locks payment, the field is disabled and the code is cleared on
    // "&OK".
    paymentField_ =
        f.entry(&Vendas::cod_formapag, QStringLiteral("Forma Pagto:"), QStringLiteral("n06"))
            .enabledIf([this] { return !orderTypeLocksPayment(ctx_.order.tipov); })
            .lookup([this](Lookups &l) { return l.paymentMethod(ctx_.payment); }, [this] { return readPayment(); },
                    [this] { ctx_.order.cod_formapag = ctx_.payment.codigo; })
            .onAccept([this](bool okPass) { return paymentRule(okPass); });
    f.display(QStringLiteral("FORPAG:DESCR"), QString(), [this] { return ctx_.payment.descr.value(); })
        .sameRow()
        .width(30);
    // The price list is locked only when the order and the customer both have one and that price
    // list is exclusive to the customer; if any of the three is false it stays editable.
    f.entry(&Vendas::cod_pauta, QStringLiteral("Pauta Preços:"), QStringLiteral("n06"))
        .enabledIf([this] {
            return !(ctx_.order.cod_pauta != 0 && ctx_.customer.cod_pauta != 0
                     && ctx_.priceList.pauta_exclusiva_cliente);
        })
        .lookup([this](Lookups &l) { return l.priceList(ctx_.priceList); }, [this] { return readPriceList(); },
                [this] { ctx_.order.cod_pauta = ctx_.priceList.codigo; });
    f.display(QStringLiteral("PAUTA:DESCRICAO"), QString(), [this] { return ctx_.priceList.descricao.value(); })
        .sameRow()
        .width(40);
    f.entry(&Vendas::cod_liberacao, QStringLiteral("Código de Liberação:"), QStringLiteral("n08b"))
        .onAccept([this](bool) { return releaseCodeCheck(ctx_); });
    // Shows the tier discount that tierDiscount() computed during refresh().
    f.display(QStringLiteral("V:TX_DESC_PAUTA"), QStringLiteral("Desconto:"), [this] {
         return formatNumber(ctx_.form.txDescPauta, u"N7`2~%~");
     }).width(9);
    f.entry(&Vendas::num_oc, QStringLiteral("Número OC:"), QStringLiteral("s15"));
    // Outside the OK pass, leaving the note recomputes the order; in the OK pass, beforeOkPass()
    // recomputes it anyway.
    f.entry(&Vendas::obs, QStringLiteral("Observação:"), QStringLiteral("s255"))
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
    // The weights and volume are only shown; the order recompute fills them.
    f.display(&Vendas::peso_liquido, QStringLiteral("Peso Liquido:"), QStringLiteral("n10`3"));
    f.display(&Vendas::peso_bruto, QStringLiteral("Peso Bruto:"), QStringLiteral("n10`3")).sameRow();
    f.display(&Vendas::vol_m3, QStringLiteral("Volume M3:"), QStringLiteral("n10`3")).sameRow();
}

void OrderForm::enterProducts()
{
    // Only the header page jumps; Enter on the other pages does nothing here.
    if (form_->currentPage() != Order)
        return;
    (barCodeField_.visible() && barCodeField_.enabled() ? barCodeField_ : itemsField_).focus();
}

void OrderForm::declareProductsPage()
{
    Form<Vendas> &f = *form_;
    const int p = Products;
    // Kept in `barCodeField_` so enterProducts() can choose it. The value lives in `barCode_`,
    // outside the record, so it is never saved with the order.
    barCodeField_ =
        f.entry(QStringLiteral("V:COD_BARRAS"), QStringLiteral("Código Barras:"), QStringLiteral("s20"), &barCode_, p)
            .noDitto()
            .enabledIf([this] { return ctx_.cfg.ativa_leit_cod_barras != 0; })
            .onAccept([this](bool okPass) {
                // An empty code or the OK pass adds nothing; otherwise the code is added as an
                // item, the field is emptied for the next scan, and the totals are recomputed.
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
    // A shared rule for fields whose change only alters the totals: it recomputes outside the OK
    // pass and always accepts.
    auto recomputes = [this](bool okPass) {
        if (!okPass)
            recompute();
        return true;
    };
    const int p = Products;
    f.entry(&Vendas::tx_frete, QStringLiteral("Frete:"), QStringLiteral("N7`2~%~"), p).onAccept([this](bool okPass) {
        if (!okPass) {
            // The freight value is derived from the rate before the recompute, so the totals
            // include the new freight.
            freightFromRate(ctx_);
            recompute();
        }
        return true;
    });
    // The freight value can be typed only when freightIsTyped() allows it; otherwise it comes from
    // the rate.
    f.entry(&Vendas::frete, QString(), QStringLiteral("n12`2"), p)
        .sameRow()
        .tip(QStringLiteral("Valor do frete"))
        .enabledIf([this] { return freightIsTyped(ctx_.order); })
        .onAccept(recomputes);
    // Kept in `freightPayerField_` for the focus in beforeOkPass(). It is locked when the
    // configuration fixes the payer to 1 or 2, the same values prime() copies in.
    freightPayerField_ = f.dropList(&Vendas::fconta, QStringLiteral("Frete:"),
                                    {{QStringLiteral("Emitente (CIF)"), QStringLiteral("1")},
                                     {QStringLiteral("Destinatário (FOB)"), QStringLiteral("2")}},
                                    p)
                             .enabledIf([this] { return ctx_.cfg.bloq_frete != 1 && ctx_.cfg.bloq_frete != 2; })
                             .onAccept(recomputes);
    // Enabled by the same setting that makes prime() tick it on new orders.
    f.check(&Vendas::produto_entregue, QStringLiteral("Produto Entregue"), p).enabledIf([this] {
        return ctx_.cfg.ativa_entrega_imediata != 0;
    });
    // Shows the quantity total that recomputeQuantities() or the order recompute left in the form
    // values.
    f.display(
         QStringLiteral("V:TOT_QTDADE"), QStringLiteral("Total Quantidade:"),
         [this] { return formatNumber(ctx_.form.totalQuantity, u"n15`3"); }, p)
        .width(16);

    const int other = Other;
    // The same lock disables the second, third and fourth discounts and the discount value.
    auto discountsOpen = [this] { return !(restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked)); };
    f.entry(&Vendas::descp2, QStringLiteral("2º % Desconto:"), QStringLiteral("n5.2"), other).enabledIf(discountsOpen);
    f.entry(&Vendas::descp3, QStringLiteral("3º % Desconto:"), QStringLiteral("n5.2"), other).enabledIf(discountsOpen);
    f.entry(&Vendas::descp4, QStringLiteral("4º % Desconto:"), QStringLiteral("n5.2"), other).enabledIf(discountsOpen);
    // Takes a pointer to a member, so one rule checks both `transp` and `redesp`. Outside the OK
    // pass, the typed id must exist in the carrier table for the field to be accepted.
    auto carrier = [this](int32_t Vendas::*m) {
        return [this, m](bool okPass) {
            if (okPass)
                return true;
            Table<Transp> t(ctx_.db);
            t.rec.id = ctx_.order.*m;
            return t.get(Transp::KEYID) == NoError;
        };
    };
    f.entry(&Vendas::transp, QStringLiteral("Transportador:"), QStringLiteral("n04"), other)
        .onAccept(carrier(&Vendas::transp));
    // The carrier names are looked up by carrierName() from the current ids each time they are
    // shown.
    f.display(
         QStringLiteral("TXT_TRANS"), QString(), [this] { return carrierName(ctx_.order.transp); }, other)
        .sameRow()
        .width(40);
    f.entry(&Vendas::redesp, QStringLiteral("Redespacho:"), QStringLiteral("n04"), other)
        .onAccept(carrier(&Vendas::redesp));
    f.display(
         QStringLiteral("TXT_REDES"), QString(), [this] { return carrierName(ctx_.order.redesp); }, other)
        .sameRow()
        .width(40);

    const int flex = Flex;
    auto money = [](const Decimal &v) { return formatNumber(v, u"n-15`2"); };
    // The flex values come from flexBalance(), which runs when the form opens and when the status
    // is accepted.
    f.display(
        QStringLiteral("V:VL_FLEX"), QStringLiteral("Flex do Pedido:"),
        [this, money] { return money(ctx_.form.vlFlex); }, flex);
    f.display(
        QStringLiteral("V:SALDO_FLEX"), QStringLiteral("Saldo Disponível Flex:"),
        [this, money] { return money(ctx_.form.saldoFlex); }, flex);
    f.display(
        QStringLiteral("ZEVCFG:SALDO_FLEX"), QStringLiteral("Saldo Flex (Empresa):"),
        [this, money] { return money(ctx_.cfg.saldo_flex); }, flex);
    f.display(
        QStringLiteral("V:FLEX_OUTROS_DEB"), QStringLiteral("Flex de Outros Pedidos (-):"),
        [this, money] { return money(ctx_.form.flexOutrosDeb); }, flex);
    f.display(
        QStringLiteral("V:FLEX_OUTROS_CRE"), QStringLiteral("Flex de Outros Pedidos (+):"),
        [this, money] { return money(ctx_.form.flexOutrosCre); }, flex);

    // This memo sits on a page that is hidden when the back office is Orvane.
    f.memo(&Vendas::obs_entrega, QStringLiteral("Observação Entrega"), DeliveryNotes);
    declareAnalysis();
}

void OrderForm::declareAnalysis()
{
    Form<Vendas> &f = *form_;
    const int p = AnalysisTab;
    // The rows are drawn from `analysis_`, which is rebuilt when the tab is shown or the loading
    // place is changed.
    f.rows(
        QStringLiteral("LIST1"),
        {QStringLiteral("Id"), QStringLiteral("Descrição"), QStringLiteral("Preço"), QStringLiteral("ICMS"),
         QStringLiteral("PIS"), QStringLiteral("COFINS"), QStringLiteral("M3"), QStringLiteral("Peso"),
         QStringLiteral("Bruto"), QStringLiteral("Líq.")},
        [this] {
            QList<QStringList> rows;
            for (const AnalysisRow &r : analysis_.rows)
                rows << QStringList{formatNumber(Decimal(r.productId), u"@n06b"),
                                    r.description,
                                    formatNumber(r.unitPrice, u"@n12`2b"),
                                    formatNumber(r.icms, u"@n7`2b"),
                                    formatNumber(r.pis, u"@n7`2b"),
                                    formatNumber(r.cofins, u"@n7`2b"),
                                    formatNumber(r.volume, u"@n7`4b"),
                                    formatNumber(r.weightFactor, u"@n7`3b"),
                                    formatNumber(r.pricePerWeight, u"@n7`2"),
                                    formatNumber(r.netPricePerWeight, u"@n12`2")};
            return rows;
        },
        p);
    // The loading places come from loadingPlaces() each time the list is filled; choosing one,
    // outside the OK pass, reruns the analysis.
    f.dropList(&Vendas::id_mun_carga, QStringLiteral("Local de Carregamento:"), {}, p)
        .listBox()
        .choicesFrom([this] { return loadingPlaces(); })
        .onAccept([this](bool okPass) {
            if (!okPass)
                analysis_ = analyse(ctx_);
            return true;
        });
    // The region and the cost per M3 are the freight-cost row the analysis chose.
    f.display(
         QStringLiteral("CSTFRETE:NM_REGIAO"), QStringLiteral("Região:"),
         [this] { return analysis_.freight.nm_regiao.value(); }, p)
        .width(40);
    f.display(
         QStringLiteral("CSTFRETE:VL_CUSTO_M3"), QStringLiteral("Valor Custo M3:"),
         [this] { return formatNumber(analysis_.freight.vl_custo_m3, u"n15`6"); }, p)
        .width(16);
    auto total = [](const Decimal &v) { return formatNumber(v, u"n15`2"); };
    f.display(
        QStringLiteral("V:TT_TRIBUTOS"), QStringLiteral("Tributos:"),
        [this, total] { return total(analysis_.totalTaxes); }, p);
    f.display(
         QStringLiteral("V:TT_FRETE"), QStringLiteral("Frete:"),
         [this, total] { return total(analysis_.totalFreight); }, p)
        .sameRow();
    f.display(
         QStringLiteral("V:TT_COMISSAO"), QStringLiteral("Comissão:"),
         [this, total] { return total(analysis_.totalCommission); }, p)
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
    // Kept in `discountField_`, whose state the note's Enter handler tests. A non-zero tier
    // discount keeps the first discount open even when discounts are locked; with no tier
    // discount, the lock disables it and refresh() zeroes it.
    discountField_ = f.entry(&Vendas::descp, QStringLiteral("1º Desconto %"), QStringLiteral("N7`2~%~"), p)
                         .enabledIf([this] {
                             return !ctx_.form.txDescPauta.isZero()
                                    || !(restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked));
                         })
                         .onAccept(recomputes)
                         .onEnter([this] { enterProducts(); });
    // The discount value has no exception for the tier discount: the lock always disables it.
    f.entry(&Vendas::descv, QStringLiteral("Desconto:"), QStringLiteral("n12`2"), p)
        .sameRow()
        .enabledIf([this] { return !(restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked)); })
        .onAccept(recomputes);
    f.display(&Vendas::ipi, QStringLiteral("Vl. IPI:"), QStringLiteral("n10.`2"), p);
    f.display(&Vendas::vl_icmsst, QStringLiteral("Vl. ICMS-ST:"), QStringLiteral("n15`2"), p).sameRow();
    f.display(&Vendas::total, QStringLiteral("Total:"), QStringLiteral("n10.`2"), p).sameRow();
    // The button is hidden while the query is not set, so a click never calls an empty function.
    f.button(
         QStringLiteral("CONSULTA_PEDIDOS"), QStringLiteral("Consulta &Pedidos"),
         [this] { ctx_.queries.backOfficeOrders(ctx_.order.clien); }, p)
        .visibleIf([this] { return bool(ctx_.queries.backOfficeOrders); });
    // The order's id is shown beside the total and is never entered.
    f.display(&Vendas::id, QString(), QStringLiteral("n08"), p).sameRow().tip(QStringLiteral("Id do pedido"));
}

} // namespace zev::orders
