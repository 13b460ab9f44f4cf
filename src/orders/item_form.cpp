/*
 * Builds and drives the order item form. The constructor declares the product, quantity, value,
 * accessory and history fields on a Form over the item's buffer, then hooks prime, open, refresh,
 * the Ok pre-pass and the save checks. Accept rules run in two passes: with okPass false on a
 * normal accept they reprice and recompute, and in the Ok pass they only validate. The found
 * product, typed code, price-list row and price history are members that the display lambdas read
 * at each redraw, so every rule that changes the product or price reassigns them. The save step
 * delegates to itemSaveChecks and moves the focus to the field it names.
 */
#include "orders/item_form.h"

#include "common/picture.h"
#include "orders/discount_rules.h"
#include "orders/order_records.h"
#include "orders/pricing.h"
#include "store/codes.h"
#include "store/table_rules.h"

namespace zev::orders {

using namespace zev::ui;

// rec_ aliases the handle's buffer, so every field of the form writes straight into item.rec and
// the caller sees the result without a copy back.
ItemForm::ItemForm(OrderContext &ctx, Table<VendasI> &item, Request request, bool priceListDiscount, FormRunner run)
    : ctx_(ctx), item_(item), rec_(item.rec), priceListDiscount_(priceListDiscount), run_(std::move(run))
{
    // The form must exist before any declare call below, since each one dereferences form_.
    form_ = std::make_unique<Form<VendasI>>(item, request, QStringLiteral("Item do pedido"),
                                            QStringLiteral("UpdatePED_ITEN"), ctx.presenter);
    FormOptions o;
    o.batchInsert = true;
    o.cancelDeletesDependants = true; // a fresh item never saved takes its accessories
    o.okText = QStringLiteral("&Ok");
    form_->setOptions(o);
    form_->setPageTitle(ItemPage, QStringLiteral("Item do Pedido"));
    form_->addPage(QStringLiteral("Acessórios"));
    // The accessories tab shows for a saved item (nonzero id) whose product allows accessories, by
    // flag "S" or by any mandatory subgroup. It also shows for any item already carrying an
    // accessory value, even when the current product allows none.
    form_->setPageVisibleIf(AccessoriesPage, [this] {
        const bool allows = product_.permite_acessorios.value() == QStringLiteral("S") || product_.cod_acess1 != 0
                            || product_.cod_acess2 != 0 || product_.cod_acess3 != 0;
        return (rec_.id_vendasi != 0 && allows) || rec_.valor_acessorios > 0;
    });
    declareProduct();
    declareQuantities();
    declareValues();
    declareAccessories();
    declareHistory();
    form_->onPrime([this] { prime(); });
    form_->onOpen([this] { opened(); });
    form_->onRefresh([this] { refresh(); });
    // Runs before the accept rules of the Ok pass, so each rule sees a product id that follows the
    // typed code: "123" gives 123 and "AB1" gives 0.
    form_->beforeOkPass([this] {
        bool number = false;
        const int32_t n = code_.value().trimmed().toInt(&number);
        rec_.produ = number ? n : 0; // replaced by the product's id when it is found
        return true;
    });
    form_->onSaveChecks([this] { return saveChecks(); });
}

ItemForm::~ItemForm() = default;

// Prepares a fresh buffer for a new item: it links the item to the order and copies the
// IPI-inclusive price setting and the purchase-order number. It clears the product, code and
// history left by the previous item, so the displays start empty.
void ItemForm::prime()
{
    rec_.id_venda = ctx_.order.id;
    rec_.preco_com_ipi = ctx_.cfg.preco_com_ipi;
    rec_.num_oc = ctx_.order.num_oc.value();
    code_ = QString();
    product_ = Produto{};
    history_.clear();
}

void ItemForm::opened()
{
    if (form_->request() == Request::Insert) {
        // Rows of an item id used before (an item deleted elsewhere) are not this item's.
        Table<PedAcessorio> stale(ctx_.db);
        stale.rec.id_vendasi = rec_.id_vendasi;
        stale.setFrom(PedAcessorio::KEYID_VENDASI);
        // The scan stops at the first row of another item, because the key orders rows by item id.
        // A failed delete is reported and the loop goes on to the next row.
        while (stale.next() == NoError && stale.rec.id_vendasi == rec_.id_vendasi)
            if (const Result gone = stale.del(); !gone)
                ctx_.show(Message::error(QStringLiteral("Erro (%1) ao excluir pedido - acessório!").arg(gone.code())));
    }
    Table<Produto> p(ctx_.db);
    p.rec.id_empresa = ctx_.order.id_empresa;
    p.rec.id = rec_.produ;
    // An item with product 0 has nothing to look up. Otherwise the entry shows the stored
    // product's code, not the number kept in produ.
    if (rec_.produ != 0 && p.get(Produto::KEYID) == NoError) {
        product_ = p.rec;
        code_ = product_.codigo.value();
    }
    // The entry shows the note without the accessory prefix; saveChecks puts the prefix back from
    // the stored rows.
    rec_.obs = noteWithoutPrefix(rec_.obs);
    history_ = priceHistory(ctx_, rec_);
    // An order that may not change turns an insert or change into a view after showing the reason.
    // The title is chosen afterwards so it matches the final request.
    if (form_->request() != Request::View) {
        if (const QString why = whyViewOnly(ctx_.db, ctx_.order); !why.isEmpty()) {
            ctx_.notice(why);
            form_->setRequest(Request::View);
        }
    }
    const Request r = form_->request();
    form_->setTitle(r == Request::View     ? QStringLiteral("Consulta Item")
                    : r == Request::Insert ? QStringLiteral("Novo Item")
                                           : QStringLiteral("Editar Item"));
}

bool ItemForm::readProduct()
{
    return findProduct(ctx_, code_.value(), product_);
}

void ItemForm::refresh()
{
    // Pieces and length mean nothing for a product not sold by pieces, so each refresh zeroes
    // them.
    if (!soldByPieces(product_)) {
        rec_.qtd_pecas = 0;
        rec_.comprimento = 0;
    }
    // The product is read again from the typed code on every refresh and takes its list prices.
    if (!code_.isEmpty() && findProduct(ctx_, code_.value(), product_))
        takeListPrices(ctx_, product_);
    // Clearing the row first means a product with no price-list row leaves a zero commission rate,
    // which keeps the price entry writable.
    listRow_ = PauxPro{};
    ctx_.priceListRow(product_.id, &listRow_);
}

bool ItemForm::typesLockPrice() const
{
    return orderTypeLocksPrice(ctx_.order.tipov);
}

void ItemForm::recompute()
{
    recomputeItem(ctx_, rec_, product_);
}

// Accept rule of the product code. When the product is found, the entry takes its stored code, so
// "123" may become "000123", and produ takes the real id. Only a normal accept reprices: list
// prices, the item price and the history follow the new product.
bool ItemForm::productRule(bool okPass)
{
    const bool found = readProduct();
    if (!found)
        return okPass; // the save step puts the focus on the code
    code_ = product_.codigo.value();
    rec_.produ = product_.id;
    if (!okPass) {
        takeListPrices(ctx_, product_);
        selectProductPrice(ctx_, rec_, product_);
        history_ = priceHistory(ctx_, rec_);
    }
    // In the pass of "&Ok" too: the warning alone would let the product in.
    if (form_->request() == Request::Insert && !product_.ativo) {
        ctx_.notice(QStringLiteral("Atenção produto selecionado não está ativo!"));
        return false;
    }
    return true;
}

void ItemForm::declareProduct()
{
    Form<VendasI> &f = *form_;
    // The lookup gets the order's cod_pauta, checks the entry with readProduct and writes the
    // chosen product's code back into the entry.
    productField_ = f.entry(QStringLiteral("PRODUTO"), QStringLiteral("Produto:"), QStringLiteral("s20"), &code_)
                        .noDitto()
                        .lookup([this](Lookups &l) { return l.product(product_, ctx_.order.cod_pauta); },
                                [this] { return readProduct(); }, [this] { code_ = product_.codigo.value(); })
                        .onAccept([this](bool okPass) { return productRule(okPass); });
    f.display(QStringLiteral("PRO:NOME"), QString(), [this] { return product_.nome.value(); })
        .tip(QStringLiteral("Descrição Completa"))
        .width(50);
    // Reached by F2: Enter after the product code goes on to the quantities.
    f.button(QStringLiteral("CARACTERISTICA"), QStringLiteral("Característica (F2)..."),
             [this] {
                 // A completed characteristics search types the chosen code into the product
                 // entry, as if it had been keyed in there.
                 if (runCharacteristics() == Response::Completed)
                     form_->type(productField_.index(), code_.value());
             })
        .skip()
        .decl()
        .shortcut = QStringLiteral("F2");
    f.entry(&VendasI::obs, QStringLiteral("Observação:"), QStringLiteral("s100")).onAccept([this](bool okPass) {
        // On a normal accept of the note, a product priced by measure may take its price from it.
        // The item is recomputed only when priceByMeasure reports a change.
        if (!okPass && priceByMeasure(ctx_, rec_, product_))
            recompute();
        return true;
    });
}

// Only the normal accept rejects a zero or negative quantity; in the Ok pass itemSaveChecks does
// that with its own focus. The lot check here covers only products not sold by pieces, whose
// pieces entry runs it instead. Without a lot discount the item is just recomputed. With one, the
// price is chosen again, so the new quantity can reach another discount.
bool ItemForm::quantityRule(bool okPass)
{
    if (!okPass && !(Decimal(rec_.qtd) > 0)) {
        ctx_.notice(QStringLiteral("Quantidade inválida! Informe uma quantidade maior que zero."));
        return false;
    }
    if (!soldByPieces(product_) && !lotCheck(ctx_, product_, rec_))
        return false;
    if (okPass)
        return true;
    if (product_.tx_desc_lote.isZero())
        recompute();
    else
        selectProductPrice(ctx_, rec_, product_); // the lot discount may change
    return true;
}

void ItemForm::declareQuantities()
{
    Form<VendasI> &f = *form_;
    auto byPieces = [this] { return soldByPieces(product_); };
    // Pieces and length are writable only for products sold by pieces, and for those the quantity
    // entry is read-only.
    piecesField_ = f.entry(&VendasI::qtd_pecas, QStringLiteral("Qtdade Peças:"), QStringLiteral("n7.`0"))
                       .enabledIf(byPieces)
                       .onAccept([this](bool okPass) {
                           if (!lotCheck(ctx_, product_, rec_))
                               return false;
                           if (!okPass)
                               recompute();
                           return true;
                       });
    f.entry(&VendasI::comprimento, QStringLiteral("Comprimento (mm):"), QStringLiteral("n6.`0"))
        .sameRow()
        .enabledIf(byPieces)
        .onAccept([this](bool okPass) {
            if (!okPass)
                recompute();
            return true;
        });
    quantityField_ = f.entry(&VendasI::qtd, QStringLiteral("Quantidade:"), QStringLiteral("n13`3"))
                         .readOnlyIf(byPieces)
                         .onAccept([this](bool okPass) { return quantityRule(okPass); });
    // The unit price is a drop list of the product's selectable prices formatted to four decimals,
    // but being editable it takes any typed value too.
    ValueAccess price = pictured(&rec_.pruni, QStringLiteral("n14.`4"));
    priceField_ = f.dropList(QStringLiteral("VDAI:PRUNI"), QStringLiteral("Preço Unitário:"), {}, price)
                      .editable()
                      .choicesFrom([this] {
                          std::vector<Choice> options;
                          for (const Decimal &p : priceOptions(ctx_, product_)) {
                              const QString t = formatNumber(p, u"n14.`4").trimmed();
                              options.push_back(Choice{t, t});
                          }
                          return options;
                      })
                      .enabledIf([this] { return !(rec_.valor_acessorios > 0) && !typesLockPrice(); })
                      .readOnlyIf([this] { return !listRow_.tx_comissao.isZero(); })
                      .onAccept([this](bool okPass) {
                          if (okPass)
                              return true;
                          // A typed price updates the item, and the history is rebuilt because its
                          // variation column compares past prices with this one.
                          typedUnitPrice(ctx_, rec_, product_);
                          history_ = priceHistory(ctx_, rec_);
                          return true;
                      });
    priceField_.decl().picture = QStringLiteral("n14.`4");
}

void ItemForm::declareValues()
{
    Form<VendasI> &f = *form_;
    // The discounts-locked restriction is read once, when the form is built.
    const bool locked = restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked);
    f.entry(&VendasI::descp, QStringLiteral("Desconto:"), QStringLiteral("N7`2~%~"))
        .enabledIf([this, locked] { return !(locked && !priceListDiscount_) && !typesLockPrice(); })
        .onAccept([this](bool okPass) {
            if (!okPass && rec_.descp.isZero())
                rec_.descv = 0;
            if (!okPass)
                recompute();
            return true;
        });
    f.entry(&VendasI::descv, QString(), QStringLiteral("n12`2"))
        .sameRow()
        .tip(QStringLiteral("Valor do desconto"))
        .enabledIf([this, locked] { return !(rec_.descp > 0) && !locked && !typesLockPrice(); })
        .onAccept([this](bool okPass) {
            if (!okPass)
                recompute();
            return true;
        });
    // The commission shows when the seller has a commission split rate or the price-list row
    // carries a commission.
    f.entry(&VendasI::comis, QStringLiteral("Comissão:"), QStringLiteral("N7`2~%~"))
        .visibleIf([this] { return !ctx_.seller.desc_rateio_com.isZero() || !listRow_.tx_comissao.isZero(); })
        .onAccept([this](bool okPass) {
            if (!okPass)
                priceFromCommission(ctx_, rec_, product_);
            return true;
        });
    f.display(&VendasI::vl_ipi, QStringLiteral("Valor do IPI:"), QStringLiteral("n10.`2"));
    f.display(&VendasI::total, QStringLiteral("Total:"), QStringLiteral("n12`2")).sameRow();
    f.display(&VendasI::vl_icmsst, QStringLiteral("Vl. ICMS-ST:"), QStringLiteral("n15`2"));
    // Net value plus IPI and ICMS-ST: net 100.00, IPI 5.00 and ST 2.00 give 107.00.
    auto totalWithTaxes = [this] { return Decimal(rec_.vl_liquido) + rec_.vl_ipi + rec_.vl_icmsst; };
    f.display(QStringLiteral("V:TOT_TRIB"), QStringLiteral("Total com Tributos:"), [totalWithTaxes] {
         return formatNumber(Dec<15, 2>(totalWithTaxes()).value(), u"n15`2");
     }).sameRow();
    f.display(QStringLiteral("PRO:QTD_ESTOQUE"), QStringLiteral("Estoque Disponivel:"),
              [this] { return formatNumber(product_.qtd_estoque.value(), u"n-15`3"); });
    f.display(QStringLiteral("PRO:CLASSE_ABC"), QStringLiteral("Classe ABC:"),
              [this] { return product_.classe_abc.value(); })
        .sameRow()
        .width(2);
    f.display(QStringLiteral("PRO:UNIDA"), QString(), [this] { return product_.unida.value(); })
        .sameRow()
        .width(6)
        .tip(QStringLiteral("Unidade"));
    f.display(QStringLiteral("V:PRECO_ITEM"), QStringLiteral("Preço p/Item Único:"), [this, totalWithTaxes] {
        // The price per single unit including taxes. With 107.00 for quantity 10 it is 10.7000;
        // with packs of 5 it becomes 2.1400. A zero quantity shows zero rather than dividing.
        Dec<15, 4> unit = rec_.qtd.isZero() ? Decimal() : totalWithTaxes() / rec_.qtd;
        if (product_.qtd_embalagem > 0)
            unit = Decimal(unit) / product_.qtd_embalagem;
        return formatNumber(unit.value(), u"n15`4");
    });
    // The OC number and the OC item go together. Each accept fails while one is set without the
    // other: an item number with no OC number, or an OC number with item 0.
    f.entry(&VendasI::num_oc, QStringLiteral("Número OC:"), QStringLiteral("s15")).onAccept([this](bool) {
        return !(rec_.num_item_oc != 0 && rec_.num_oc.isEmpty());
    });
    f.entry(&VendasI::num_item_oc, QStringLiteral("Item OC:"), QStringLiteral("n4b")).sameRow().onAccept([this](bool) {
        return !(!rec_.num_oc.isEmpty() && rec_.num_item_oc == 0);
    });
    f.display(QStringLiteral("PRO:LOTE_MUL_VENDA"), QStringLiteral("Lote Múltiplo de Venda:"),
              [this] { return formatNumber(product_.lote_mul_venda.value(), u"n10`3"); });
}

void ItemForm::declareHistory()
{
    // The grid reads history_ at each draw, so the rules that reassign history_ are what change
    // its rows.
    form_->rows(
        QStringLiteral("HISTORICO"),
        {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Quantidade"), QStringLiteral("Preço"),
         QStringLiteral("Variação")},
        [this] {
            QList<QStringList> rows;
            for (const PriceHistoryRow &r : history_)
                rows << QStringList{formatNumber(Decimal(r.number), u"@n09"), formatDate(r.date, u"@d06b"),
                                    formatNumber(r.quantity, u"@n15`3"), formatNumber(r.price, u"@n15`4"),
                                    formatNumber(r.variation, u"@N-10`2~%~")};
            return rows;
        },
        FormModel::kFooter);
}

// Runs the shared checks. On a pass, the note gets the stored accessories' descriptions in front,
// which opened() strips again on the next edit. A failed quantity check focuses the pieces entry
// for products sold by pieces. Stay, and any other result, keeps the focus where it is.
bool ItemForm::saveChecks()
{
    switch (itemSaveChecks(ctx_, rec_, code_.value(), product_)) {
    case ItemCheck::Passed:
        rec_.obs = noteWithAccessories(ctx_.db, rec_.id_vendasi, rec_.obs);
        return true;
    case ItemCheck::FocusCode:
        productField_.focus();
        return false;
    case ItemCheck::FocusQuantity:
        (soldByPieces(product_) ? piecesField_ : quantityField_).focus();
        return false;
    case ItemCheck::FocusPrice:
        priceField_.focus();
        return false;
    default:
        return false;
    }
}

} // namespace zev::orders
