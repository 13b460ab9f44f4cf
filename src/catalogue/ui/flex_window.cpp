/*
 * Computes the flex balance once in the base FlexBalanceForm and declares over it a form of four
 * display-only values and a close button. FormView then builds the dialog from that form.
 * FlexBalanceForm is listed first among the bases, so both balance and form exist before FormView
 * receives the form. The window's constructor then enlarges the control of the final balance and
 * fixes its width.
 */
#include "catalogue/ui/flex_window.h"

#include "common/picture.h"
#include "ui/form_panel.h"

#include <QWidget>

namespace zev::catalogue {

using namespace zev::ui;

namespace detail {
// balance is declared before form, so it is computed before the form is built.
FlexBalanceForm::FlexBalanceForm(store::Database &db, int32_t company)
    : balance(flexBalance(db, company)),
      form(QStringLiteral("Consulta Saldo Flex"), QStringLiteral("ConsultaSaldoFlex"), nullptr, Request::None, nullptr)
{
    FormOptions o;
    // OK/Cancel is off; the form ends through the Fechar button added below.
    o.okCancel = false;
    form.setOptions(o);
    struct Shown {
        const char *name, *prompt, *tip;
        const Dec<15, 2> &value;
    };
    const Shown values[] = {
        {"ZEVCFG:SALDO_FLEX", "Saldo Flex (Empresa):", "Saldo Flex", balance.company},
        {"V:FLEX_OUTROS_DEB", "Flex de Pedidos (ZEV):", "Flex de Outros Pedidos Liberados (-)", balance.debit},
        {"V:FLEX_OUTROS_CRE", "Flex de Pedidos (ZEV):", "Flex de Outros Pedidos (+)", balance.credit},
        {"V:SALDO_FLEX", "Saldo Flex  (ZEV):", "Saldo Flex", balance.balance},
    };
    for (const Shown &v : values) {
        // The value is copied into the display lambda, so the field shows the balance as it was
        // computed at opening.
        const Decimal value = v.value.value();
        FieldRef f = form.display(QString::fromUtf8(v.name), QString::fromUtf8(v.prompt),
                                  [value] { return formatNumber(value, u"n-15`2"); });
        f.tip(QString::fromUtf8(v.tip));
        f.decl().picture = QStringLiteral("n-15`2");
    }
    form.button(QStringLiteral("BUTTON1"), QStringLiteral("&Fechar"), [this] { form.done(Response::Completed); });
}
} // namespace detail

FlexBalanceWindow::FlexBalanceWindow(store::Database &db, int32_t company, QWidget *parent)
    : detail::FlexBalanceForm(db, company), FormView(form, parent)
{
    QWidget *total = panel()->control(QStringLiteral("V:SALDO_FLEX"));
    QFont big = total->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    total->setFont(big);
    // The width of 17 zeros in the enlarged font is used as both minimum and maximum, so the total
    // keeps one width whatever its value.
    total->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QString(17, u'0')));
    total->setMaximumWidth(total->minimumWidth());
    adjustSize(); // the frame opens it at this size
}

} // namespace zev::catalogue
