/*
 * Runs the checks that guard an order: when its customer is accepted, when its release code is
 * accepted, and when it is saved. Each check reads the refreshed order context. Overdue and open
 * titles come from the customer's Ctr records scanned by debtor through anyTitle. Failures are
 * reported through ctx.notice or ctx.show, and when a receivables query is provided the user can
 * open it for the order's customer. saveChecks stops at the first failing rule; within the
 * discount rule, discountLimitCheck still reports every failing item before the save fails.
 */
#include "orders/credit_checks.h"

#include "common/picture.h"
#include "orders/arithmetic.h"
#include "orders/discount_rules.h"
#include "orders/release_code.h"
#include "store/codes.h"
#include "store/handle.h"

namespace zev::orders {
namespace {

// A real shown as a plain number: no grouping, '.' before the decimals.
QString plain(double v)
{
    return QString::fromStdString(fromReal(v).toString());
}
QString plain(const Decimal &v)
{
    return QString::fromStdString(v.toString());
}

// The first title of the customer (by due date) that matches.
template <class Match>
bool anyTitle(Database &db, int32_t customer, Match match)
{
    Table<Ctr> t(db);
    t.clear();
    t.rec.deved = customer;
    t.setFrom(Ctr::KEYDEVED);
    // The scan ends at the first matching title or at the first title of another debtor.
    while (t.next() == NoError && t.rec.deved == customer)
        if (match(t.rec))
            return true;
    return false;
}

// In saveChecks, only a release code with an odd flag lets the order past the overdue-titles rule.
bool odd(int flag)
{
    return flag % 2 != 0;
}

// Tells of the customer's titles: with the receivables query at hand, asks
// whether to open it; without, says what is open (OK only).
void tellOfTitles(OrderContext &ctx, const QString &caption, const QString &said, const QString &asked)
{
    const auto &receivables = ctx.queries.receivables;
    // Without the query, the message is shown with OK only. With it, the question is asked, and
    // Yes opens the receivables of the order's customer.
    if (!receivables)
        ctx.notice(said);
    else if (ctx.show(Message::question(caption, said + asked)) == Button::Yes)
        receivables(ctx.order.clien);
}

} // namespace

bool customerChecks(OrderContext &ctx, bool okPass)
{
    ctx.refresh();
    const Clientes &c = ctx.customer;
    // The binding check is skipped when no customer is set (id 0) or when the seller may serve
    // every customer.
    if (c.id != 0 && c.cod_vendedor != ctx.cfg.cod_vendedor && !ctx.seller.zev_todos_clientes) {
        ctx.notice(QStringLiteral("Cliente vínculado a outro representante/vendedor!"));
        return false;
    }
    // During the OK pass only the binding check applies, so the warnings below are not shown.
    if (okPass)
        return true;
    const Decimal threshold = Decimal::scaled(9, 2);
    // A title counts as open when its due date is set, lies before today and its balance exceeds
    // the threshold. Titles at or below the threshold are ignored.
    if (anyTitle(ctx.db, ctx.order.clien,
                 [&](const Ctr &t) { return t.vecto != 0 && t.vecto < ctx.today && t.saldo > threshold; }))
        tellOfTitles(ctx, QStringLiteral("Consulta!!"), QStringLiteral("Este cliente possui contas em aberto."),
                     QStringLiteral("\r\nDeseja consultar as contas desse cliente?!"));
    if (!c.lib_cred)
        ctx.notice(QStringLiteral("Crédito não liberado para o cliente!"));
    if (c.alerta)
        ctx.show(
            Message{QStringLiteral("Alerta Anotação Cliente"), c.obs, Icon::Information, int(Button::Ok), Button::Ok});
    return true;
}

bool releaseCodeCheck(OrderContext &ctx)
{
    const Vendas &o = ctx.order;
    if (o.cod_liberacao == 0)
        return true;
    // A code of 0 means none was typed and is accepted. Any other code must fit the order's
    // number, customer and total under the release key.
    if (releaseCodeFits(ctx.releaseKey, o.cod_liberacao, o.numer, o.clien, o.total))
        return true;
    ctx.notice(QStringLiteral("Código de liberação inválido!"));
    return false;
}

bool saveChecks(OrderContext &ctx)
{
    ctx.refresh();
    const Vendas &o = ctx.order;
    const bool released = o.situa == OrderStatus::Released;

    // 1. Minimum order value.
    const Decimal minimum = ctx.seller.vl_ped_minimo;
    // This rule applies only to released orders, and a zero minimum disables it. For example, a
    // minimum of 500 with a total of 480 fails.
    if (released && !minimum.isZero() && real(minimum) > o.total) {
        ctx.notice(QStringLiteral("Pedido abaixo no mínimo (") + formatNumber(minimum, u"N12`2")
                   + QStringLiteral(")!"));
        return false;
    }
    // 2. Discount limits of every item, whatever the status.
    tierDiscount(ctx);
    if (!discountLimitCheck(ctx))
        return false;
    // 3. Discount above the commission.
    if (ctx.form.commissionExcess) {
        ctx.notice(QStringLiteral("Desconto maior que a comissão!"));
        return false;
    }
    // 4. Flex balance.
    if (released && o.ped_flex && ctx.form.vlFlex < 0 && ctx.form.saldoFlex + ctx.form.vlFlex < 0) {
        ctx.notice(QStringLiteral("Não há saldo Flex (") + plain(ctx.form.saldoFlex)
                   + QStringLiteral(") para liberação do pedido!"));
        return false;
    }
    // 5. Credit limit.
    if (released && restricted(ctx.cfg.bloqueios1, Restriction::CreditLimit) && ctx.customer.limcred < o.total
        && ctx.payment.libera_credito != 1) {
        ctx.notice(QStringLiteral("Limite de crédito do cliente (") + plain(ctx.customer.limcred)
                   + QStringLiteral(") é menor que o total do pedido!"));
        return false;
    }
    // 6. Overdue titles, unless a release code with an odd flag was issued.
    const bool codeReleasesTitles = o.cod_liberacao != 0 && odd(releaseFlag(o.cod_liberacao))
                                    && releaseCodeFits(ctx.releaseKey, o.cod_liberacao, o.numer, o.clien, o.total);
    if (released && ctx.cfg.dias_bloq_credito > 0 && !codeReleasesTitles) {
        const Decimal threshold = Decimal::scaled(9, 2);
        if (anyTitle(ctx.db, o.clien, [&](const Ctr &t) {
                // A title is overdue once at least dias_bloq_credito days have passed since its
                // due date. A title due 10 days ago counts when that setting is 10.
                return t.vecto != 0 && ctx.today - int32_t(t.vecto) >= ctx.cfg.dias_bloq_credito && t.saldo > threshold;
            })) {
            tellOfTitles(ctx, QStringLiteral("Títulos em Atraso"),
                         QStringLiteral("Cliente possui títulos em atraso.|Para liberar crédito favor solicitar "
                                        "código de liberação junto ao setor comercial da empresa."),
                         QStringLiteral("|Deseja consultar os títulos desse cliente?"));
            // The save fails after the question, whichever answer is given.
            return false;
        }
    }
    return true;
}

} // namespace zev::orders
