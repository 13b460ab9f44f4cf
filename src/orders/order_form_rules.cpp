// The order form's items list and the rules of its header fields.
#include "common/picture.h"
#include "common/text.h"
#include "customers/customer_form.h"
#include "orders/credit_checks.h"
#include "orders/order_form.h"
#include "orders/pricing.h"
#include "store/codes.h"
#include "store/warnings.h"

#include <set>

namespace zev::orders {

using namespace zev::ui;

// Builds the items browse over this order's VendasI rows in KEYORDEM order. It sets the columns,
// the item form, the guards on insert and delete, and the change hook, and then registers the list
// as the form's ITENS field.
void OrderForm::declareItems()
{
    // The order id is given as a function, so each call reads ctx_.order.id as it stands at that
    // moment.
    items_ = childRowsOf(
        item_, &VendasI::id_venda, [this] { return int64_t(ctx_.order.id); }, VendasI::KEYORDEM);
    // Keeps one Produto in rowProduct_ and reads it again only when the row's product or the
    // order's company differs, so rows of the same product share a single read. When the read
    // fails, the record is cleared and only its id is restored, so the columns show an empty code
    // and name.
    auto product = [this](const VendasI &i) -> const Produto & {
        if (rowProduct_.rec.id != i.produ || rowProduct_.rec.id_empresa != ctx_.order.id_empresa) {
            rowProduct_.rec.id_empresa = ctx_.order.id_empresa;
            rowProduct_.rec.id = i.produ;
            if (rowProduct_.get(Produto::KEYID) != NoError) {
                rowProduct_.clear();
                rowProduct_.rec.id = i.produ;
            }
        }
        return rowProduct_.rec;
    };
    // Wraps a function typed on VendasI into BrowseColumn's function on void pointers; the row
    // pointer is cast back to VendasI.
    auto column = [](const QString &header, int width, std::function<QString(const VendasI &)> text) {
        BrowseColumn c;
        c.header = header;
        c.width = width;
        c.text = [text = std::move(text)](const void *r) { return text(*static_cast<const VendasI *>(r)); };
        return c;
    };
    BrowseColumn code =
        column(QStringLiteral("Código"), 14, [product](const VendasI &i) { return product(i).codigo.value(); });
    BrowseColumn name = column(QStringLiteral("Produto"), 50, [product](const VendasI &i) {
        // Shows the clipped product name, a space and the item's notes, cut to 80 characters.
        return (clip(product(i).nome.value()) + u' ' + i.obs.value()).left(80);
    });
    name.stretch = true; // the row's description: the amounts stay in sight
    items_->setColumns({code, name, fieldColumn(QStringLiteral("Qtdade"), QStringLiteral("@n12`3"), &VendasI::qtd, 12),
                        fieldColumn(QStringLiteral("Pr. Unitário"), QStringLiteral("@n12`4"), &VendasI::pruni, 13),
                        fieldColumn(QStringLiteral("Desc."), QStringLiteral("@N6.`2~%~"), &VendasI::descp, 8),
                        fieldColumn(QStringLiteral("Total"), QStringLiteral("@n10.`2"), &VendasI::total, 12)});
    items_->setForm([this](Request r) { return runItem(r); });
    items_->setGuard(ChildRows::Insert, [this] { return mayAddItem(); });
    // Items of an order whose status is Transmitted cannot be deleted; the user gets a notice and
    // the guard returns false.
    items_->setGuard(ChildRows::Delete, [this] {
        if (ctx_.order.situa != OrderStatus::Transmitted)
            return true;
        ctx_.notice(QStringLiteral("Pedido já transmitido! Impossivel excluir!"));
        return false;
    });
    // Any change to the rows runs recompute, so the header totals follow the items.
    items_->onChanged([this] { recompute(); });
    items_->setInsertWhenEmptyFocus(true);
    // The items as stored are the list's value: changed items are changes
    // the form asks about before it is left.
    itemsField_ = form_->childRows(QStringLiteral("ITENS"), items_, Products).noDitto();
    itemsField_.decl().value.exact = [this] { return itemsAsStored(); };
}

// Reads the order's customer (clien) into ctx_.customer. When the read fails it returns false and
// ctx_.customer keeps its previous value.
bool OrderForm::readCustomer()
{
    Table<Clientes> c(ctx_.db);
    c.rec.id = ctx_.order.clien;
    if (c.get(Clientes::KEYID) != NoError)
        return false;
    ctx_.customer = c.rec;
    return true;
}

bool OrderForm::readPayment()
{
    Table<FormaPag> p(ctx_.db);
    p.rec.id_empresa = ctx_.order.id_empresa;
    p.rec.codigo = ctx_.order.cod_formapag;
    if (p.get(FormaPag::KEYCODIGO) != NoError)
        return false;
    ctx_.payment = p.rec;
    return true;
}

bool OrderForm::readPriceList()
{
    Table<Pauta> p(ctx_.db);
    p.rec.id_empresa = ctx_.order.id_empresa;
    p.rec.codigo = ctx_.order.cod_pauta;
    if (p.get(Pauta::KEYCODIGO) != NoError)
        return false;
    ctx_.priceList = p.rec;
    return true;
}

// okPass true only runs customerChecks and checks that the customer can be read. With okPass
// false, an order being inserted also takes its defaults from the customer, and the totals are
// recomputed. The header discount ends up as the customer's tx_desc_pedido: with a payment desco
// of 5 and a customer rate of 3, descp ends at 3.
bool OrderForm::customerRule(bool okPass)
{
    Vendas &o = ctx_.order;
    ctx_.refresh();
    if (!customerChecks(ctx_, okPass))
        return false;
    if (!okPass) {
        // Defaults are copied only on insert, so editing an existing order never overwrites its
        // header fields.
        if (form_->request() == Request::Insert && readCustomer()) {
            const Clientes &c = ctx_.customer;
            // The payment method first: its discount gives way to the customer's.
            o.cod_formapag = c.forma_pag;
            if (readPayment())
                paymentRule(false); // as if the payment method had been accepted
            o.cod_pauta = c.cod_pauta;
            o.conta = c.conta.value().left(20);
            o.descp = c.tx_desc_pedido.toDouble();
            o.desc_cliente_rede = c.desc_cliente_rede;
            o.e_ender = c.e_ender.value();
            o.e_bairr = c.e_bairr.value();
            o.id_municipio_entrega = c.id_municipio_entrega;
            o.e_cep = c.e_cep.value();
        }
        recompute();
    }
    // The customer is read again whatever okPass is; a failure warns on "Id do Cliente" and
    // rejects the field.
    if (!readCustomer()) {
        warn(ctx_.presenter, ValidationError, QStringLiteral("Id do Cliente"));
        return false;
    }
    return true;
}

// Always accepts the field. Nothing changes when okPass is true or the payment code cannot be
// read. Otherwise descp is replaced by the payment method's desco, descv is zeroed, the items are
// repriced for the surcharge, and the totals are recomputed.
bool OrderForm::paymentRule(bool okPass)
{
    ctx_.refresh();
    if (okPass || !readPayment())
        return true;
    ctx_.order.descp = ctx_.payment.desco.toDouble();
    ctx_.order.descv = 0;
    repriceForPaymentSurcharge(ctx_, ctx_.order.cod_formapag);
    recompute();
    return true;
}

// Returns an empty name for id 0 or for an unknown carrier.
QString OrderForm::carrierName(int32_t id) const
{
    Table<Transp> t(ctx_.db);
    t.rec.id = id;
    return id != 0 && t.get(Transp::KEYID) == NoError ? t.rec.nome.value() : QString();
}

// Collects the active rows of ZevTipoPed in id order. The table is used only when more than one
// row is active; otherwise the two fixed choices "1" and "2" are offered. For example, one active
// row gives the fixed list, with typesFromTable_ false.
void OrderForm::loadOrderTypes()
{
    std::vector<Choice> active;
    Table<ZevTipoPed> t(ctx_.db);
    t.set(ZevTipoPed::KEYID);
    while (t.next() == NoError)
        if (t.rec.ativo)
            active.push_back(Choice{clip(t.rec.descricao.value()), QString::number(t.rec.id)});
    typesFromTable_ = active.size() > 1;
    orderTypes_ = typesFromTable_ ? active
                                  : std::vector<Choice>{{QStringLiteral("Venda Normal"), QStringLiteral("1")},
                                                        {QStringLiteral("Bonificação"), QStringLiteral("2")}};
}

// Gives one choice per distinct id_mun_carreg, in key order. Each choice takes the name from the
// first row met for that id.
std::vector<Choice> OrderForm::loadingPlaces() const
{
    std::vector<Choice> places;
    std::set<int32_t> seen;
    Table<CstFrete> t(ctx_.db);
    t.set(CstFrete::KEY_REGIAO_MUN_CARREG);
    while (t.next() == NoError)
        if (seen.insert(t.rec.id_mun_carreg).second)
            places.push_back(Choice{t.rec.nm_mun_carreg.value(), QString::number(t.rec.id_mun_carreg)});
    return places;
}

// Cancels with a notice when the customer cannot be read. When the delivery street is empty, all
// five address fields are copied from the customer. When the street is filled, every field stays
// as typed, even the empty ones.
Response OrderForm::runDeliveryAddress()
{
    Vendas &o = ctx_.order;
    if (!readCustomer()) {
        ctx_.notice(QStringLiteral(" Código do cliente inválido."));
        return Response::Cancelled;
    }
    if (o.e_ender.isEmpty()) {
        const Clientes &c = ctx_.customer;
        o.e_ender = c.e_ender.value();
        o.e_bairr = c.e_bairr.value();
        o.e_munic = c.e_munic.value();
        o.e_estad = c.e_estad.value();
        o.e_cep = c.e_cep.value();
    }
    customers::AddressForm address(ctx_.db, o, ctx_.presenter);
    return run_(address.model());
}

} // namespace zev::orders
