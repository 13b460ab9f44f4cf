/*
 * Builds the order-print dialog: a FormModel declared over fields of OrderPrintModel, with the
 * layout list, the mail address, two checks and a row of output buttons, shown through FormView.
 * OrderPrintForm is a base class constructed before FormView, so the model and its form exist when
 * the view is built from them. run opens the print model first and does not show the window when
 * that fails; after the dialog ends, by whichever button, the model is closed. Messages go through
 * WaitingPresenter, which lifts a wait cursor while a message is on screen.
 */
#include "reports/ui/order_print_window.h"

#include "reports/ui/print_output.h"
#include "store/handle.h"

#include <QApplication>

namespace zev::reports {

using namespace zev::ui;
using K = OrderPrintModel;

namespace detail {
// The wait cursor is put back only if one was set before, so a message shown outside a wait leaves
// the cursor as it was.
Button WaitingPresenter::show(const Message &m)
{
    // A message shows the normal cursor, also in the middle of a wait.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    const Button b = WidgetPresenter::show(m);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return b;
}

// Members are built in declaration order, messages, print, then form, so print and form can both
// point at messages. Without a preview in `outputs`, the outputs come from the report writer's own
// widgets on `parent`.
OrderPrintForm::OrderPrintForm(store::Database &db, int32_t company, const store::Vendas &order, QWidget *parent,
                               PrintOutputs outputs)
    : messages(parent), print(db, &messages, company, order, outputs.preview ? outputs : ui::printOutputs(parent)),
      form(K::kTitle, QStringLiteral("ImpPedido"), nullptr, Request::None, &messages)
{
    FormOptions o;
    o.okCancel = false;
    form.setOptions(o);
    // The choices are read from print.layouts() each time the list asks for them; each shows the
    // layout's name and keeps its number as text.
    form.dropList(QStringLiteral("L1"), K::kLayoutColumn, {}, &print.v.modelo).listBox().choicesFrom([this] {
        std::vector<Choice> c;
        for (const order::LayoutChoice &l : print.layouts())
            c.push_back(Choice{l.name, QString::number(l.number)});
        return c;
    });
    form.entry(QStringLiteral("V:EMAIL"), K::kEmailPrompt, QStringLiteral("s99"), &print.v.email);
    // Ticking the check tells the model at once; returning true accepts the value.
    form.check(QStringLiteral("V:OUTLOOK_OFFICE"), K::kOutlookOffice, &print.v.outlookOffice).onAccept([this](bool) {
        print.setOutlookOffice(print.v.outlookOffice != 0);
        return true;
    });
    form.check(QStringLiteral("V:ORDEM_PRODUTO"), K::kProductOrder, &print.v.ordemProduto).tip(K::kProductOrderTip);
    // Each output runs the chosen layout, then the window closes.
    auto output = [this](const char *name, const QString &text, std::function<void()> run) {
        return form
            .button(QString::fromLatin1(name), text,
                    [this, run] {
                        run();
                        form.done(Response::Completed);
                    })
            .enabledIf([this] { return print.canRun(); });
    };
    output("BUTTON1", K::kPreview, [this] { print.preview(); });
    output("BUTTON1:2", K::kPrint, [this] { print.print(); }).sameRow();
    output("BTN_MAIL", K::kMail,
           [this] {
               // The wait cursor covers the sending; WaitingPresenter lifts it for any message
               // shown meanwhile.
               QApplication::setOverrideCursor(Qt::WaitCursor);
               print.sendMail();
               QApplication::restoreOverrideCursor();
           })
        .sameRow()
        .tip(K::kMailTip);
    output("BUTTON2", K::kPdf, [this] { print.pdf(); }).sameRow();
    // Close does not go through `output`, so it stays enabled when nothing can run, and it ends
    // the dialog as Cancelled.
    form.button(QStringLiteral("BUTTON1:3"), K::kClose, [this] { form.done(Response::Cancelled); }).sameRow();
}
} // namespace detail

OrderPrintWindow::OrderPrintWindow(store::Database &db, int32_t company, const store::Vendas &order, QWidget *parent,
                                   PrintOutputs outputs)
    : detail::OrderPrintForm(db, company, order, parent, std::move(outputs)), FormView(form, parent)
{
    // Now that the window exists, the presenter is given it as parent instead of `parent`.
    messages.setParent(this);
}

bool OrderPrintWindow::run()
{
    if (!print.open())
        return false;
    FormView::run();
    print.close();
    return true;
}

void runOrderPrint(store::Database &db, int32_t company, int32_t orderId, QWidget *parent)
{
    store::Table<store::Vendas> order(db);
    order.rec.id = orderId;
    // Any result other than NoError, a missing order included, returns without showing anything.
    if (order.get(store::Vendas::KEYID) != store::NoError)
        return;
    OrderPrintWindow w(db, company, order.rec, parent);
    w.run();
}

} // namespace zev::reports
