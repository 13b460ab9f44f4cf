/*
 * Runs the order printout window without widgets. open() loads three things into `v`: the layouts
 * the company's mask allows, the customer's address and the remembered preferences. Each action
 * builds pages from freshly loaded order data in the chosen layout. It then hands them to the
 * injected outputs, or writes a PDF into the temporary folder. close() writes the preferences back
 * and stores the address in the customer. Actions do nothing while canRun() is false, that is,
 * while v.modelo is not in the allowed list. Messages reach the presenter only when one was given.
 */
#include "reports/order_print_model.h"

#include "common/config_files.h"
#include "reports/mail_password.h"
#include "reports/order_data.h"
#include "reports/order_printout.h"
#include "reports/pdf_output.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace zev::reports {
namespace {
// The system's temporary folder, also when it does not exist yet (the
// toolkit answers nothing for a folder that is missing).
QString tempFolder()
{
    QString t = QDir::tempPath();
    // Falls back to TMPDIR, and to "/tmp" when that is empty too.
    if (t.isEmpty())
        t = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    return t.isEmpty() ? QStringLiteral("/tmp") : t;
}
} // namespace

OrderPrintModel::OrderPrintModel(store::Database &db, Presenter *presenter, int32_t activeCompany,
                                 const store::Vendas &order, PrintOutputs outputs)
    : db_(db), presenter_(presenter), company_(activeCompany), order_(order), out_(std::move(outputs))
{
    // Only openFile and mailPassword get defaults here. preview and print may stay empty, which is
    // why preview() and print() test them before calling.
    if (!out_.openFile)
        out_.openFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    if (!out_.mailPassword)
        out_.mailPassword = storedMailPassword;
}

void OrderPrintModel::show(const Message &m) const
{
    if (presenter_)
        presenter_->show(m);
}

bool OrderPrintModel::open()
{
    if (!orderHasItems(db_, order_.id)) {
        show(Message::notice(QStringLiteral("Pedido sem itens!")));
        return false;
    }
    layouts_ = order::allowedChoices(allowedLayouts(db_, company_));
    const CustomerMail mail = customerMail(db_, order_.clien);
    // The order-specific address wins unless it is blank. For example, an orderMail of "  " uses
    // the customer's general mail.
    v.email = mail.orderMail.trimmed().isEmpty() ? mail.mail : mail.orderMail;
    v.modelo = uint8_t(cfg::readPref(cfg::kImpPedidoModelo));
    v.ordemProduto = cfg::readPref(cfg::kImpPedidoOrdemProduto) ? 1 : 0;
    v.outlookOffice = cfg::readPref(cfg::kMailOutlookOffice) ? 1 : 0;
    // The highlighted row is the chosen layout, also when the remembered
    // one is not offered.
    if (currentRow() < 0 && !layouts_.empty())
        v.modelo = uint8_t(layouts_.front().number);
    return true;
}

int OrderPrintModel::currentRow() const
{
    // Linear search that returns the first row whose number equals v.modelo, or -1 when no row
    // matches.
    for (size_t i = 0; i < layouts_.size(); ++i)
        if (layouts_[i].number == v.modelo)
            return int(i);
    return -1;
}

void OrderPrintModel::chooseRow(int row)
{
    // Rows outside the list are ignored, and v.modelo stays as it was.
    if (row >= 0 && row < int(layouts_.size()))
        v.modelo = uint8_t(layouts_[size_t(row)].number);
}

void OrderPrintModel::setOutlookOffice(bool on)
{
    v.outlookOffice = on ? 1 : 0;
    // Written at once, whereas the layout and the item order are written only by close().
    cfg::writePref(cfg::kMailOutlookOffice, v.outlookOffice);
}

QString OrderPrintModel::pdfPath() const
{
    // Order 123 gives <temp>/pedido_00000123.pdf. The same path is used for opening, mailing and
    // removing.
    return tempFolder() + u'/' + order::pdfFileName(order_.numer);
}

Pages OrderPrintModel::pages() const
{
    // Reloads the order from the database on every call, so each action prints the current data.
    return order::orderPages(loadPrintOrder(db_, order_, company_, v.ordemProduto != 0), v.modelo);
}

void OrderPrintModel::preview()
{
    if (canRun() && out_.preview)
        out_.preview(pages());
}

void OrderPrintModel::print()
{
    if (canRun() && out_.print)
        out_.print(pages());
}

bool OrderPrintModel::writePdfFile(const Pages &pages)
{
    const QString folder = tempFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        show(
            Message::error(QStringLiteral("Não foi possível criar a pasta %1!").arg(QDir::toNativeSeparators(folder))));
        return false;
    }
    const QString title = order::documentTitle(order_.numer), zev = QStringLiteral("ZEV+");
    QString error;
    // The metadata is the title followed by "ZEV+" three times. On failure, writePdf's own error
    // text is shown.
    if (!writePdf(pages, pdfPath(), {title, zev, zev, zev}, &error)) {
        show(Message::error(error));
        return false;
    }
    return true;
}

void OrderPrintModel::pdf()
{
    if (!canRun() || !writePdfFile(pages()))
        return;
    // The file stays in the temporary folder here, unlike after sending mail, so the notice can
    // point the user to it.
    if (!out_.openFile(pdfPath()))
        show(Message::notice(QStringLiteral("Não há programa para abrir arquivos PDF.|O pedido foi gravado em %1.")
                                 .arg(QDir::toNativeSeparators(pdfPath()))));
}

void OrderPrintModel::close()
{
    // The preferences are saved on every close, even when no action ran.
    cfg::writePref(cfg::kImpPedidoModelo, v.modelo);
    cfg::writePref(cfg::kImpPedidoOrdemProduto, v.ordemProduto);
    // An empty address is not stored, so the customer's saved one is kept.
    if (v.email.isEmpty())
        return;
    if (const store::Result rc = saveCustomerMail(db_, order_.clien, v.email); !rc)
        show(Message::error(QStringLiteral("Erro (%1) ao grava cliente!").arg(rc.code())));
}

} // namespace zev::reports
