/*
 * Builds two windows over the back office's orders: a read-only form of one order with its
 * company, customer and items, and a list of one customer's orders in the given company that opens
 * that form and prints. The list filters by the customer typed in its control strip and the
 * company passed in, so changing the customer refreshes the list and then raises the credit and
 * note warnings. The form reads the company and customer once when it is built and clears their
 * buffers when they cannot be read, so its displays show blanks rather than leftover data.
 * Printing hands the highlighted row's id_pedcon to the injected callback.
 */
#include "reports/queries/backoffice_orders_query.h"

#include "store/codes.h"
#include "store/warnings.h"
#include "ui/lookups.h"

namespace zev::reports {

using namespace zev::store;
using namespace zev::ui;

QString listedSituation(const PedCon &o)
{
    // Trimmed so a description of only spaces counts as empty and falls back to the status name of
    // situacao.
    const QString own = o.sit_descr.value().trimmed();
    return own.isEmpty() ? backOfficeStatusName(o.situacao) : own;
}

// --- "Consulta Pedido"

BackOfficeOrderForm::BackOfficeOrderForm(Database &db, const PedCon &order, Presenter *presenter)
    : order_(db), company_(db), customer_(db), item_(db),
      form_(order_, Request::View, QStringLiteral("Consulta Pedido"), QStringLiteral("Updatepedcon"), presenter)
{
    // The displays and the item filter all read order_.rec, so it is set before any of them is
    // declared.
    order_.rec = order;
    company_.rec.id_empresa = order.id_empresa;
    // A company that cannot be read is cleared so EMP:NOME shows blank instead of whatever the
    // buffer held before.
    if (company_.get(Empresa::KEYID) != NoError)
        company_.clear();
    customer_.rec.id = order.id_cliente;
    if (customer_.get(Clientes::KEYID) != NoError)
        customer_.clear();

    FormOptions o;
    o.okShown = false; // nothing to save: "&Fechar" only
    o.cancelText = QStringLiteral("&Fechar");
    form_.setOptions(o);
    Form<PedCon> &f = form_;
    f.display(&PedCon::id_empresa, QStringLiteral("Empresa:"), QStringLiteral("n06"));
    f.display(QStringLiteral("EMP:NOME"), QString(), [this] { return company_.rec.nome.value(); }).sameRow().width(50);
    f.display(&PedCon::numero, QStringLiteral("Número:"), QStringLiteral("n08"));
    // Unlike listedSituation, the form always shows the status name of situacao and ignores
    // sit_descr.
    f.display(QStringLiteral("SITUACAO"), QStringLiteral("Situação:"), [this] {
         return backOfficeStatusName(order_.rec.situacao);
     }).width(20);
    f.display(QStringLiteral("TIPO"), QStringLiteral("Tipo de Venda:"),
              [this] { return saleTypeName(order_.rec.tipo); })
        .sameRow()
        .width(30);
    f.display(&PedCon::data_pedido, QStringLiteral("Data Pedido:"), QStringLiteral("d06b"));
    f.display(&PedCon::data_prev_fatur, QStringLiteral("Previsão Faturamento:"), QStringLiteral("d06b")).sameRow();
    f.display(&PedCon::data_fatur, QStringLiteral("Data Faturamento:"), QStringLiteral("d06b")).sameRow();
    f.display(&PedCon::id_cliente, QStringLiteral("Cliente:"), QStringLiteral("n06"));
    f.display(QStringLiteral("CLI:RAZAO"), QString(), [this] { return customer_.rec.razao.value(); })
        .sameRow()
        .width(65);
    f.display(&PedCon::contato, QStringLiteral("Contato:"), QStringLiteral("s20"));
    f.display(&PedCon::prazo, QStringLiteral("Prazo:"), QStringLiteral("s20")).sameRow();
    f.display(&PedCon::valor_total, QStringLiteral("Valor Total:"), QStringLiteral("n12`2")).sameRow();
    f.display(&PedCon::chave_nfe, QStringLiteral("Chave NFe:"), QStringLiteral("s44"));
    f.display(&PedCon::num_nf, QStringLiteral("Número NF:"), QStringLiteral("n09B")).sameRow();
    f.memo(&PedCon::obs, QStringLiteral("Observação:")).lines(3);

    // Items are the PedICon rows whose id_pedcon equals the order's, read through KEYID_PEDCON;
    // the lambda reads order_.rec on every reload.
    items_ = childRowsOf(
        item_, &PedICon::id_pedcon, [this] { return int64_t(order_.rec.id_pedcon); }, PedICon::KEYID_PEDCON);
    BrowseColumn description;
    description.header = QStringLiteral("Descrição Produto\nComplemento");
    description.lines = 2;
    description.stretch = true;
    description.width = 40;
    // Each row shows two lines, the trimmed product description over the trimmed complement,
    // matching the two-line header and description.lines = 2.
    description.text = [](const void *r) {
        const auto *i = static_cast<const PedICon *>(r);
        return i->descr_produto.value().trimmed() + u'\n' + i->comple.value().trimmed();
    };
    items_->setColumns({fieldColumn(QStringLiteral("Código"), QStringLiteral("@n07"), &PedICon::id_produto),
                        description,
                        fieldColumn(QStringLiteral("Quantidade"), QStringLiteral("@n12`2"), &PedICon::qtdade),
                        fieldColumn(QStringLiteral("% Desc"), QStringLiteral("@n6.`2"), &PedICon::descp),
                        fieldColumn(QStringLiteral("Preço"), QStringLiteral("@n12`4"), &PedICon::preco_unit)});
    f.childRows(QStringLiteral("BROWSE:2"), items_);
    // The items are read once, after the columns and the BROWSE:2 binding are in place.
    items_->reload();
}

BackOfficeOrderForm::~BackOfficeOrderForm() = default;

// --- "Consulta Pedidos"

BackOfficeOrdersQuery::BackOfficeOrdersQuery(Database &db, PedCon &buffer, int32_t company, int32_t customer,
                                             PrintBackOfficeOrder print)
    : Browse<PedCon>(db, buffer, QStringLiteral("Consulta Pedidos"), QStringLiteral("ConsultaPedido")),
      company_(company), customerId_(customer), print_(std::move(print)), customer_(db),
      controls_(QStringLiteral("Consulta Pedidos"), QStringLiteral("ConsultaPedido"), nullptr, Request::None,
                presenter())
{
    // Takes the column by value, sets its header group and returns it: the first five columns fall
    // under "Número" and the rest under "Pedido".
    const auto group = [](BrowseColumn c, const QString &g) {
        c.group = g;
        return c;
    };
    const QString number = QStringLiteral("Número");
    const QString order = QStringLiteral("Pedido");
    setColumns({group(column(QStringLiteral("Pedido"), QStringLiteral("@n08b"), &PedCon::numero), number),
                group(column(QStringLiteral("Entrega"), QStringLiteral("@n08b"), &PedCon::num_entrega), number),
                group(column(QStringLiteral("Nota Fiscal"), QStringLiteral("@n09b"), &PedCon::num_nf), number),
                group(column(QStringLiteral("ZEV"), QStringLiteral("@S17"), &PedCon::num_ped_zev), number),
                group(description(
                          QStringLiteral("Situação"), [](const PedCon &o) { return listedSituation(o); }, 20),
                      number),
                group(column(QStringLiteral("Data"), QStringLiteral("@d05b"), &PedCon::data_pedido), order),
                group(column(QStringLiteral("Prev. Fat."), QStringLiteral("@d05b"), &PedCon::data_prev_fatur), order),
                group(column(QStringLiteral("Faturamento"), QStringLiteral("@d05b"), &PedCon::data_fatur), order),
                group(column(
                          QStringLiteral("Sit"), [](const PedCon &o) { return backOfficeInvoiceStatus(o.sit_ped); }, 3),
                      order),
                group(column(QStringLiteral("Contato"), QStringLiteral("@s20"), &PedCon::contato, 14), order),
                group(column(QStringLiteral("Valor Total"), QStringLiteral("@n12`2"), &PedCon::valor_total), order),
                group(column(QStringLiteral("Prazo"), QStringLiteral("@s20"), &PedCon::prazo, 12), order)});

    BrowseTab t;
    t.title = QStringLiteral("Pedidos");
    t.order.key = PedCon::KEYID_CLIENTE; // newest first
    // A code typed on the list is a customer.
    t.locator = BrowseTab::Locator::Code;
    t.entry = QStringLiteral("ID_CLIENTE");
    // The two placeholders are bound in the order of filterArgs, customer then company;
    // customerId_ is read on each refresh, so a customer of 0 lists only rows whose id_cliente is
    // 0.
    t.filter = [] { return QStringLiteral("id_cliente = ? AND id_empresa = ?"); };
    t.filterArgs = [this] {
        return std::vector<SqlValue>{SqlValue::integer(customerId_), SqlValue::integer(company_)};
    };
    addTab(t);

    // Insert and Delete are refused with a warning; any other request opens the read-only form on
    // the highlighted record, and without a formRunner it is cancelled.
    setForm(
        [this](Request r) {
            if (r == Request::Insert) {
                warn(presenter(), InsertNotAllowed);
                return Response::Cancelled;
            }
            if (r == Request::Delete) {
                warn(presenter(), DeleteNotAllowed);
                return Response::Cancelled;
            }
            // The form is local, so it exists only while formRunner runs and must not be kept
            // after the call returns.
            BackOfficeOrderForm form(this->db(), rec, presenter());
            return formRunner() ? formRunner()(form.model()) : Response::Cancelled;
        },
        BrowseInsert | BrowseChange | BrowseDelete);
    // Insert and Delete keep their keys, which lead to the refusals.
    for (BrowseAction a : {BrowseInsert, BrowseDelete})
        if (BrowseActionDecl *d = standardAction(a)) {
            // Hidden from the button bar and the popup, but still reachable by key, where the form
            // callback refuses them.
            d->button = false;
            d->inPopup = false;
        }
    if (BrowseActionDecl *d = standardAction(BrowseChange))
        d->text = QStringLiteral("&Consultar");
    addAction(
        QStringLiteral("&Imprimir"), [this] { this->print(); }, QStringLiteral("BUTTON5"));
    // The popup offers only these two entries, which call the same doChange and print as the
    // buttons.
    setPopup({PopupItem{QStringLiteral("&Consultar"), [this] { doChange(); }, {}},
              PopupItem{QStringLiteral("&Imprimir"), [this] { this->print(); }, {}}});

    // The fields are declared before the model is attached and opened.
    declareControls();
    setControls(controls_);
    controls_.open();
    // On opening, the customer named by the initial id is read so CLI:RAZAO and CLI:CGCPF are
    // filled; a failed read clears the buffer, and an id of 0 leaves it as it was.
    onOpened([this] {
        if (customerId_ != 0) {
            customer_.rec.id = customerId_;
            if (customer_.get(Clientes::KEYID) != NoError)
                customer_.clear();
        }
        controls_.refresh();
    });
}

BackOfficeOrdersQuery::~BackOfficeOrdersQuery() = default;

void BackOfficeOrdersQuery::declareControls()
{
    // The lookup takes the list to open, a check that accepts 0 or any id that reads by KEYID
    // (loading that customer into customer_ as it goes), and a step that copies the chosen
    // customer's id back into the entry.
    controls_.entry(QStringLiteral("ID_CLIENTE"), QStringLiteral("Cliente:"), QStringLiteral("n06"), &customerId_)
        .lookup([this](Lookups &l) { return l.customer(customer_.rec); },
                [this] {
                    if (customerId_ == 0)
                        return true;
                    customer_.rec.id = customerId_;
                    return customer_.get(Clientes::KEYID) == NoError;
                },
                [this] { customerId_ = customer_.rec.id; })
        .onAccept([this](bool) { return customerRule(); });
    controls_.display(QStringLiteral("CLI:RAZAO"), QString(), [this] { return customer_.rec.razao.value(); })
        .sameRow()
        .width(50);
    controls_.display(QStringLiteral("CLI:CGCPF"), QString(), [this] { return customer_.rec.cgcpf.value(); })
        .sameRow()
        .width(18);
}

bool BackOfficeOrdersQuery::customerRule()
{
    // Clearing the buffer for 0 makes c.id below 0, which skips both warnings.
    if (customerId_ == 0)
        customer_.clear();
    // The list is refreshed first so its filter uses the new customerId_, then the strip so the
    // name and CGC/CPF follow.
    refresh();
    controls_.refresh();
    // No customer, no credit to speak of (the buffer is empty).
    const Clientes &c = customer_.rec;
    if (c.id == 0)
        return true;
    // The warnings only inform: the rule accepts the entry whatever they say.
    if (c.lib_cred == 0)
        presenter()->show(Message{QStringLiteral("Aviso"), QStringLiteral("Crédito não liberado para o cliente!"),
                                  Icon::Exclamation, int(Button::Ok), Button::Ok});
    if (c.alerta != 0)
        presenter()->show(
            Message{QStringLiteral("Alerta Anotação Cliente"), c.obs, Icon::Exclamation, int(Button::Ok), Button::Ok});
    return true;
}

void BackOfficeOrdersQuery::print()
{
    // Nothing happens when no row can be read into rec or when no print callback was given.
    if (!readHighlighted() || !print_)
        return;
    print_(db(), company_, rec.id_pedcon);
}

} // namespace zev::reports
