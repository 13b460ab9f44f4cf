/*
 * Builds the "Pedido" form over the order buffer in `ctx_` and hooks the order rules into its
 * life: prime() fills a new order, opened() sets the request and title, refresh() re-reads the
 * referenced records, beforeOkPass() and the save checks guard "&OK", and saved() runs the
 * after-save work. Items are written to the store as they are edited, but the header only on
 * "&OK". So settleStoredTotals() brings the stored header's totals in line with the stored items,
 * both when a change is opened and when the form is left without saving. Every callback shares
 * `ctx_`, which the form, the rules and the item form all read and write.
 */
#include "orders/order_form.h"

#include "catalogue/product_rules.h"
#include "common/installation.h"
#include "orders/credit_checks.h"
#include "orders/discount_rules.h"
#include "orders/item_form.h"
#include "orders/order_records.h"
#include "orders/pricing.h"
#include "orders/release_code.h"
#include "store/codes.h"
#include "store/table_rules.h"
#include "store/warnings.h"

namespace zev::orders {

using namespace zev::ui;

OrderForm::OrderForm(Database &db, Request request, const Vendas &start, int64_t position, int32_t company,
                     Presenter *presenter, FormRunner run, std::function<void(int32_t)> afterSave)
    : ctx_(db, presenter, company), handle_(db, Vendas::def(), &ctx_.order), run_(std::move(run)),
      afterSave_(std::move(afterSave)), inProgress_(std::make_unique<OrderFormInProgress>(db.folder())), item_(db),
      rowProduct_(db)
{
    // The release-code key is read from "zev.cfg" in the program folder, for this company's
    // section.
    ctx_.releaseKey = releaseKey(install::programDir() + QStringLiteral("/zev.cfg"), company);
    ctx_.order = start;
    // A change or view re-reads the stored order at `position` into the buffer; if that read
    // fails, the caller's `start` is put back so the form still opens on it.
    if (request != Request::Insert && position != 0 && handle_.reget(position) != NoError)
        ctx_.order = start;
    // The form edits `ctx_.order` through `handle_`, so whatever the rules write into the context
    // is what the form shows and saves.
    form_ = std::make_unique<Form<Vendas>>(handle_, ctx_.order, request, QStringLiteral("Pedido"),
                                           QStringLiteral("UpdatePEDIDO"), presenter);
    FormOptions o;
    o.confirmCancel = true;
    o.cancelDeletesDependants = true; // a cancelled new order takes the items added to it
    form_->setOptions(o);
    form_->setDuplicateText(Vendas::KEYNUMER, QStringLiteral("Número"));
    form_->setPageTitle(Order, QStringLiteral("Pedido"));
    // The pages are added in the order of the Page enum (Order is page 0, then Products, Other,
    // Flex, DeliveryNotes, AnalysisTab), because the fields and visibility rules name pages by
    // those values.
    form_->addPage(QStringLiteral("Produtos"));
    form_->addPage(QStringLiteral("Outras Informações"));
    form_->addPage(QStringLiteral("Flex"));
    form_->addPage(QStringLiteral("Observação Entrega"));
    form_->addPage(QStringLiteral("Analise"));
    // The visibility lambdas read the current order, config and seller, so a page shows or hides
    // as those change.
    form_->setPageVisibleIf(Flex, [this] { return ctx_.order.ped_flex != 0; });
    form_->setPageVisibleIf(DeliveryNotes, [this] { return backOfficeOf(ctx_.cfg.sistema) != BackOffice::Orvane; });
    form_->setPageVisibleIf(AnalysisTab, [this] { return ctx_.seller.permitir_analise_lucro != 0; });

    declareOrderPage();
    declareCustomer();
    declareTerms();
    declareProductsPage();
    declareItems();
    declareOtherPages();
    declareFooter();

    form_->onPrime([this] { prime(); });
    form_->onOpen([this] { opened(); });
    form_->onRefresh([this] { refresh(); });
    form_->beforeOkPass([this] { return beforeOkPass(); });
    form_->onSaveChecks([this] { return saveChecks(ctx_); });
    form_->onSaved([this] { saved(); });
    // Only a change needs this; a cancelled insert has its items removed through
    // `cancelDeletesDependants`.
    QObject::connect(form_.get(), &FormModel::closeRequested, form_.get(), [this] {
        // Left without saving: the items written meanwhile are brought in line with the stored header.
        if (form_->request() == Request::Change && form_->response() != Response::Completed
            && form_->changedSinceOpen())
            settleStoredTotals();
    });
    // A zero total quantity on the Products tab means nothing has been computed yet, so a
    // recompute fills it. The analysis is rebuilt every time its tab is shown; the comma runs
    // analyse() before the refresh.
    form_->onPageShown([this](int page) {
        if (page == Products && ctx_.form.totalQuantity.isZero() && !form_->viewOnly())
            recompute();
        else if (page == AnalysisTab)
            analysis_ = analyse(ctx_), form_->refresh();
    });
}

OrderForm::~OrderForm() = default;

void OrderForm::prime()
{
    // Defaults for a new order: today, a normal pending order of the active company, with the
    // configuration's seller and flex setting.
    Vendas &o = ctx_.order;
    o.data = ctx_.today;
    o.tipov = OrderType::Normal;
    o.situa = OrderStatus::Pending;
    o.inf_usuario = 1;
    o.id_empresa = ctx_.activeCompany;
    o.cod_vendedor = ctx_.cfg.cod_vendedor;
    o.ped_flex = ctx_.cfg.permitir_flex;
    // Numbers run over all companies.
    Table<Vendas> last(ctx_.db);
    // The highest number under KEYNUMER across every company is the last one; for example, a last
    // number of 1041 gives 1042, and an empty table gives 1.
    const bool any = last.last(Vendas::KEYNUMER) == NoError;
    o.numer = any ? last.rec.numer + 1 : 1;
    const uint8_t freight = ctx_.cfg.bloq_frete;
    // A configuration value of 1 or 2 fixes the freight payer. Otherwise the payer is copied from
    // the last order, or is 0 when there is none, and beforeOkPass() will then ask for it.
    o.fconta = (freight == 1 || freight == 2) ? freight : (any ? last.rec.fconta : uint8_t(0));
    if (ctx_.cfg.ativa_entrega_imediata)
        o.produto_entregue = 1;
    Table<Vendedor> seller(ctx_.db);
    seller.rec.id_empresa = o.id_empresa;
    seller.rec.codigo = o.cod_vendedor;
    const bool found = seller.get(Vendedor::KEYCODIGO) == NoError;
    // The seller's commission rate is copied only when the seller is found and its `origem_com` is
    // 1; in every other case it is 0.
    o.comis = found && seller.rec.origem_com == 1 ? seller.rec.taxa_comissao.toDouble() : 0.0;
}

void OrderForm::opened()
{
    // Messages from the rules go through the presenter of the window actually showing the form.
    ctx_.presenter = form_->presenter();
    if (form_->request() == Request::Change) {
        // A non-empty reason from whyViewOnly() demotes the change to a view after telling the
        // user.
        if (const QString why = whyViewOnly(ctx_.db, ctx_.order); !why.isEmpty()) {
            ctx_.notice(why);
            form_->setRequest(Request::View);
        }
    }
    switch (form_->request()) {
    case Request::View:
        form_->setTitle(QStringLiteral("Consulta Pedido"));
        break;
    case Request::Insert:
        form_->setTitle(QStringLiteral("Novo Pedido"));
        break;
    default:
        form_->setTitle(QStringLiteral("Editar Pedido"));
        break;
    }
    // The referenced records are re-read first, because flexBalance() and the payment surcharge
    // below read them.
    ctx_.refresh();
    flexBalance(ctx_);
    loadOrderTypes();
    ctx_.form.paymentSurcharge = ctx_.payment.acresc;
    if (form_->request() == Request::Change)
        settleStoredTotals(); // the items may have been changed by a form that never saved its header
    else
        recomputeQuantities();
}

// The quantities and weights shown without writing anything (an order opened
// only to look at it is not rewritten).
void OrderForm::recomputeQuantities()
{
    // The loop starts at the order's id under KEYORDEM and stops at the first item that belongs to
    // another order or at the end of the table.
    Dec<15, 3> total;
    Table<VendasI> i(ctx_.db);
    i.rec.id_venda = ctx_.order.id;
    i.setFrom(VendasI::KEYORDEM);
    while (i.next() == NoError && i.rec.id_venda == ctx_.order.id)
        total += i.rec.qtd;
    ctx_.form.totalQuantity = total;
}

// The header as stored is recomputed from the items as stored and its totals
// written where they differ: the items are written as they change, the
// header only by "&OK".
void OrderForm::settleStoredTotals()
{
    // Re-reading the stored header replaces any unsaved edits in the buffer, so the recompute
    // works from the header as stored.
    if (handle_.reget(handle_.position()) != NoError)
        return;
    // The stored copy lets putChanged() write only the fields the recompute altered.
    const Vendas stored = ctx_.order;
    recomputeOrder(ctx_);
    if (const Result written = handle_.putChanged(&stored); !written)
        ctx_.notice(QStringLiteral("Erro (%1) ao gravar pedido!").arg(written.code()));
}

// Every field of the order's items as stored.
QString OrderForm::itemsAsStored() const
{
    std::string image;
    Table<VendasI> i(ctx_.db);
    i.rec.id_venda = ctx_.order.id;
    i.setFrom(VendasI::KEYORDEM);
    while (i.next() == NoError && i.rec.id_venda == ctx_.order.id)
        for (int f = 0; f < int(VendasI::def().fields.size()); ++f)
            appendFieldImage(VendasI::def(), &i.rec, f, &image);
    // fromLatin1 maps each byte to one character, so the image keeps every byte at its position.
    return QString::fromLatin1(image.data(), qsizetype(image.size()));
}

void OrderForm::refresh()
{
    ctx_.refresh();
    tierDiscount(ctx_);
    // With no tier discount and discounts locked, the first discount is forced to zero, so a value
    // carried in from elsewhere cannot stay.
    if (ctx_.form.txDescPauta.isZero() && restricted(ctx_.cfg.bloqueios1, Restriction::DiscountsLocked))
        ctx_.order.descp = 0;
    // Remembers the status as loaded, so the "Situação" rule can undo a choice of "Transmitido".
    shownSituation_ = ctx_.order.situa;
    if (items_)
        items_->reload(items_->current() >= 0 ? items_->rows()->position(items_->current()) : 0);
}

void OrderForm::recompute()
{
    // A viewed order is never recomputed, so opening it only to look at it writes nothing.
    if (form_->viewOnly())
        return;
    recomputeOrder(ctx_);
    form_->refresh();
}

bool OrderForm::beforeOkPass()
{
    Vendas &o = ctx_.order;
    // A payment field disabled by the order type means no payment method, so the code is cleared
    // rather than checked.
    if (!paymentField_.enabled()) {
        o.cod_formapag = 0;
    } else if (!readPayment()) {
        paymentField_.focus();
        return false;
    }
    // Only 1 (CIF) or 2 (FOB) passes; 0, which prime() can leave, sends the focus to the payer.
    if (o.fconta != 1 && o.fconta != 2) {
        freightPayerField_.focus();
        return false;
    }
    recomputeOrder(ctx_);
    // The comma operator reloads the item rows before counting them, so items added since the last
    // reload are included.
    if (items_->reload(), items_->count() == 0) {
        ctx_.show(Message{QStringLiteral("Atenção"),
                          QStringLiteral("Este pedido não contém nenhum produto;|portanto não pode ser confirmado!"),
                          Icon::Exclamation, int(Button::Ok), Button::Ok});
        itemsField_.focus();
        return false;
    }
    return true;
}

void OrderForm::saved()
{
    Table<Clientes> c(ctx_.db);
    c.rec.id = ctx_.order.clien;
    // The customer's default payment method follows the one just saved, and the customer is
    // written only when the two differ.
    if (c.get(Clientes::KEYID) == NoError && c.rec.forma_pag != ctx_.order.cod_formapag) {
        c.rec.forma_pag = ctx_.order.cod_formapag;
        if (const Result written = c.put(false); !written)
            ctx_.notice(QStringLiteral("Erro (%1) ao gravar cliente!").arg(written.code()));
    }
    if (afterSave_)
        afterSave_(ctx_.order.id);
}

bool OrderForm::mayAddItem()
{
    const Vendas &o = ctx_.order;
    // A transmitted order takes no new items, whatever the other settings.
    if (o.situa == OrderStatus::Transmitted) {
        ctx_.notice(QStringLiteral("Pedido já transmitido! Impossivel incluir!"));
        return false;
    }
    // The price list is checked when the configuration requires one or the order has one; it must
    // exist for the order's company and be active.
    if (ctx_.cfg.ativar_prod_pauta || o.cod_pauta != 0) {
        Table<Pauta> p(ctx_.db);
        p.rec.id_empresa = o.id_empresa;
        p.rec.codigo = o.cod_pauta;
        if (p.get(Pauta::KEYCODIGO) != NoError) {
            ctx_.notice(QStringLiteral("Pauta de preços inválida!"));
            return false;
        }
        if (!p.rec.ativo) {
            ctx_.notice(QStringLiteral("Pauta de preços inativa!"));
            return false;
        }
    }
    return true;
}

Response OrderForm::runItem(Request r)
{
    // The item form works on the shared context and the `item_` buffer, and is told whether the
    // price-list tier discount applies.
    ItemForm item(ctx_, item_, r, priceListDiscount(), run_);
    return run_(item.model());
}

} // namespace zev::orders
