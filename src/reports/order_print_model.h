#pragma once

#include "common/message.h"
#include "common/text.h"
#include "reports/order_layouts.h"
#include "reports/pages.h"
#include "store/database.h"
#include "store/tables.h"

#include <functional>
#include <vector>

// ImpPedido: the rules of the window "Pedido", which prints the order in one
// of its layouts to the preview, the printer, a PDF file it opens, or a PDF
// file it mails to the customer. No widgets: the window binds its controls
// to `v` and calls the actions; tests drive it directly.
namespace zev::reports {

// What the window hands in besides the store: the report writer's preview
// and printer (ui/print_output.h), how a file is opened, where the mail
// password comes from. Each has a default without widgets.
struct PrintOutputs {
    // Shows the print preview of the pages.
    std::function<void(const Pages &)> preview;
    // The printer dialog ("Imprimir"), then the pages on the printer; false
    // when the dialog was cancelled (nothing printed).
    std::function<bool(const Pages &)> print;
    // Opens a file with the desktop's program for it (default: the desktop
    // services); false when there is none.
    std::function<bool(const QString &path)> openFile;
    // The mail password (default: the system's credential store).
    std::function<QString()> mailPassword;
};

class OrderPrintModel {
public:
    // Texts of the window, in tab order.
    static inline const QString kTitle = QStringLiteral("Pedido");
    static inline const QString kLayoutColumn = QStringLiteral("Modelo"); // list column "@s30"
    static inline const QString kEmailPrompt = QStringLiteral("e-mail:"); // entry "s99"
    static inline const QString kOutlookOffice = QStringLiteral("Outlook Office");
    static inline const QString kProductOrder = QStringLiteral("Ordem Produto");
    static inline const QString kProductOrderTip = QStringLiteral("Ordem Nome");
    static inline const QString kPreview = QStringLiteral("&Visualizar");
    static inline const QString kPrint = QStringLiteral("&Imprimir");
    static inline const QString kMail = QStringLiteral("&Enviar e-mail");
    static inline const QString kMailTip = QStringLiteral("Agora você tem a nova opção de transmitir\n"
                                                          "uma cópia do pedido direto para o e-mail do\n"
                                                          "cliente. Basta ter o endereço no cadastro de clientes!!");
    static inline const QString kPdf = QStringLiteral("&PDF");
    static inline const QString kClose = QStringLiteral("&Fechar");

    // `order`: the order in the caller's buffer.
    OrderPrintModel(store::Database &db, Presenter *presenter, int32_t activeCompany, const store::Vendas &order,
                    PrintOutputs outputs = {});

    // Opening. False after "Pedido sem itens!": the window does not open.
    bool open();

    // The window's values (V:...), for the controls to bind to.
    struct Values {
        uint8_t modelo = 1;        // V:MODELO, the chosen layout
        Str<99> email;             // V:EMAIL
        uint8_t outlookOffice = 0; // V:OUTLOOK_OFFICE
        uint8_t ordemProduto = 1;  // V:ORDEM_PRODUTO: items in product order
    } v;

    // The list of layouts the company allows, and the highlighted row (-1
    // when the list is empty).
    const std::vector<order::LayoutChoice> &layouts() const { return layouts_; }
    int currentRow() const;
    void chooseRow(int row);
    // Changing "Outlook Office" writes the setting at once.
    void setOutlookOffice(bool on);
    // "&Visualizar", "&Imprimir", "&Enviar e-mail" and "&PDF" need a layout.
    bool canRun() const { return currentRow() >= 0; }

    // The four buttons. Each runs the chosen layout; the window then closes
    // (and calls close()).
    void preview();
    void print();
    void sendMail();
    void pdf();
    // Closing ("&Fechar" too): remembers the layout and the item order, and
    // keeps the e-mail address in the customer.
    void close();

    // The PDF file of this order: the system's temporary folder +
    // "pedido_" + eight digits + ".pdf".
    QString pdfPath() const;

private:
    Pages pages() const;
    bool writePdfFile(const Pages &pages);
    void show(const Message &m) const;

    store::Database &db_;
    Presenter *presenter_;
    int32_t company_;
    store::Vendas order_;
    PrintOutputs out_;
    std::vector<order::LayoutChoice> layouts_;
};

// The message of the e-mail: greeting, text and signature, at most 800
// characters.
QString orderMailBody(const QString &contact, const QString &seller, const QString &company);
inline const QString kOrderMailSubject = QStringLiteral("Confirmação do Pedido");

} // namespace zev::reports
