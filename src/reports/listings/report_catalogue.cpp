/*
 * Declares each report of the menu as a ReportDecl: its selection fields, an optional check of the
 * selection, and a run function. The run function copies the selection's named values into the
 * listing's own selection struct and calls that listing. The declarations are built once into a
 * static vector whose order must follow ReportId. A window or zevrel starts from initialSelection,
 * refuses with checkSelection (the report's own check, then each looked-up code against the store)
 * and then calls run. lookupFound and lookupName query customers, sellers and municipalities, and
 * only the seller queries are scoped to the company.
 */
#include "reports/listings/report_catalogue.h"

#include "reports/listings/backoffice_listing.h"
#include "reports/listings/customer_listing.h"
#include "reports/listings/order_listing.h"
#include "reports/listings/receivables_listing.h"
#include "store/codes.h"
#include "store/order_status.h"

namespace zev::reports::listings {

// A name with no entry reads as 0, so every check below treats an absent date or code the same as
// an empty one.
int32_t Selection::number(const QString &name) const
{
    const auto it = numbers.find(name);
    return it == numbers.end() ? 0 : it->second;
}

// A name with no entry gives an empty string rather than failing.
QString Selection::text(const QString &name) const
{
    const auto it = texts.find(name);
    return it == texts.end() ? QString() : it->second;
}

// Linear search by control name; the first field with that name wins, and null comes back when
// none matches.
const SelectionField *ReportDecl::field(const QString &name) const
{
    for (const SelectionField &f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

namespace {

using K = SelectionKind;
using L = SelectionLookup;

// Every date field shares the same picture; sameRow puts the field beside the one before it, as
// the final date beside the initial one.
SelectionField date(const QString &name, const QString &prompt, const QString &option, bool sameRow = false)
{
    SelectionField f(name, prompt, option, K::Date, QStringLiteral("@d06b"));
    f.sameRow = sameRow;
    return f;
}

SelectionField code(const QString &name, const QString &prompt, const QString &option, const QString &picture, L lookup,
                    bool allWhenZero)
{
    SelectionField f(name, prompt, option, K::Number, picture);
    f.lookup = lookup;
    f.allWhenZero = allWhenZero;
    return f;
}

// Each choice pairs its label with the value stored in the selection; when remembered is set,
// initialSelection reads that preference instead of initial.
SelectionField choice(const QString &name, const QString &prompt, const QString &option,
                      std::vector<SelectionChoice> choices, int initial, const cfg::Pref *remembered = nullptr)
{
    SelectionField f(name, prompt, option, K::Choice);
    f.choices = std::move(choices);
    f.initial = initial;
    f.remembered = remembered;
    return f;
}

// No initial value is given, so initialSelection stores the default 0 and the box opens cleared.
SelectionField check(const QString &name, const QString &text, const QString &option)
{
    return SelectionField(name, text, option, K::Check);
}

// The window message stays empty, so the window only moves the focus, while zevrel still prints
// the reason.
SelectionProblem focusOnly(const QString &field, const QString &why)
{
    return SelectionProblem(field, {}, why);
}

// The same text serves as the window's message and as zevrel's reason, so the window shows an
// "Aviso" rather than only moving the focus.
SelectionProblem warning(const QString &field, const QString &message)
{
    return SelectionProblem(field, message, message);
}

// A first date, and a last one not before it: only the focus moves.
std::optional<SelectionProblem> periodChecked(const Selection &s, const QString &first, const QString &last)
{
    if (!s.number(first))
        return focusOnly(first, QStringLiteral("informe a data inicial (--de)."));
    // A zero day number means no date was given. Example: from 100 and to 90 fails here, while to
    // 100 passes because equal dates are accepted.
    if (s.number(last) < s.number(first))
        return focusOnly(last, QStringLiteral("a data final (--ate) deve ser igual ou posterior à inicial."));
    return std::nullopt;
}

ReportDecl orders()
{
    using S = store::OrderStatus;
    ReportDecl r(QStringLiteral("pedidos"), QStringLiteral("RelPedidos"), QStringLiteral("Relatório de Pedidos"));
    r.fields = {code(QStringLiteral("VVENDED"), QStringLiteral("Vendedor:"), QStringLiteral("vendedor"),
                     QStringLiteral("@n03"), L::Seller, true),
                date(QStringLiteral("VDATA_INI"), QStringLiteral("Periodo de:"), QStringLiteral("de")),
                date(QStringLiteral("VDATA_FIM"), QStringLiteral("Até"), QStringLiteral("ate"), true),
                choice(QStringLiteral("LSITU"), QStringLiteral("Situação:"), QStringLiteral("situacao"),
                       {{QStringLiteral("Pendente"), S::Pending},
                        {QStringLiteral("Liberado p/trx."), S::Released},
                        {QStringLiteral("Transmitido"), S::Transmitted},
                        {QStringLiteral("Cancelado"), S::Cancelled},
                        {QStringLiteral("Todos"), S::Every}},
                       S::Every),
                choice(QStringLiteral("LTIPO"), QStringLiteral("Tipo:"), QStringLiteral("tipo"),
                       {{QStringLiteral("Resumido "), 1}, {QStringLiteral("Completo"), 2}}, 1)};
    // This check only demands both dates; unlike periodChecked it does not compare them, so a
    // final date before the initial one is not refused.
    r.check = [](const Selection &s) -> std::optional<SelectionProblem> {
        if (!s.number(QStringLiteral("VDATA_INI")))
            return focusOnly(QStringLiteral("VDATA_INI"), QStringLiteral("informe a data inicial (--de)."));
        if (!s.number(QStringLiteral("VDATA_FIM")))
            return focusOnly(QStringLiteral("VDATA_FIM"), QStringLiteral("informe a data final (--ate)."));
        return std::nullopt;
    };
    r.run = [](const ListingContext &ctx, const Selection &s, ReportSink &out) {
        OrderListingSelection o;
        o.seller = s.number(QStringLiteral("VVENDED"));
        o.from = s.number(QStringLiteral("VDATA_INI"));
        o.to = s.number(QStringLiteral("VDATA_FIM"));
        o.situation = uint8_t(s.number(QStringLiteral("LSITU")));
        // LTIPO 2 is "Completo"; any other value, including the initial 1, gives the summary
        // listing.
        o.complete = s.number(QStringLiteral("LTIPO")) == 2;
        return orderListing(ctx, o, out);
    };
    return r;
}

ReportDecl backOfficeOrders()
{
    using B = BackOfficeListingSelection;
    using BS = store::BackOfficeStatus;
    ReportDecl r(QStringLiteral("pedidos-consulta"), QStringLiteral("RelPedidoConsulta"),
                 QStringLiteral("Relatório de Pedidos - Consulta"));
    r.fields = {date(QStringLiteral("DT_INI"), QStringLiteral("Período de:"), QStringLiteral("de")),
                date(QStringLiteral("DT_FIM"), QStringLiteral(" até "), QStringLiteral("ate"), true),
                choice(QStringLiteral("LDATA"), QStringLiteral("Data:"), QStringLiteral("data"),
                       {{QStringLiteral(" Data Pedido"), B::OrderDate},
                        {QStringLiteral(" Data Previsão"), B::ForecastDate},
                        {QStringLiteral(" Data Faturamento"), B::InvoiceDate}},
                       B::OrderDate, &cfg::kRelPedComData),
                code(QStringLiteral("ID_CLIENTE"), QStringLiteral("Cliente: "), QStringLiteral("cliente"),
                     QStringLiteral("@n06"), L::Customer, false),
                choice(QStringLiteral("LSIT"), QStringLiteral("Situação: "), QStringLiteral("situacao"),
                       {{QStringLiteral(" Pendente"), BS::Pending},
                        {QStringLiteral(" Liberado"), BS::Released},
                        {QStringLiteral(" Faturado"), BS::Invoiced},
                        {QStringLiteral(" Cancelado"), BS::Cancelled},
                        {QStringLiteral(" Todos"), BS::Every}},
                       BS::Every, &cfg::kRelPedComSituacao),
                choice(QStringLiteral("MODELO"), QStringLiteral("Modelo:"), QStringLiteral("modelo"),
                       {{QStringLiteral(" Resumido"), B::Summary},
                        {QStringLiteral(" Resumido por SubGrupo"), B::BySubgroup},
                        {QStringLiteral(" Ranking de Produtos"), B::ProductRanking},
                        {QStringLiteral(" Ranking de Clientes"), B::CustomerRanking},
                        {QStringLiteral(" Ranking de Vendedores"), B::SellerRanking}},
                       B::Summary)};
    // periodChecked refuses with focus moves only, so the window shows no message box for this
    // report.
    r.check = [](const Selection &s) { return periodChecked(s, QStringLiteral("DT_INI"), QStringLiteral("DT_FIM")); };
    r.run = [](const ListingContext &ctx, const Selection &s, ReportSink &out) {
        B b;
        b.from = s.number(QStringLiteral("DT_INI"));
        b.to = s.number(QStringLiteral("DT_FIM"));
        b.date = uint8_t(s.number(QStringLiteral("LDATA")));
        b.customer = s.number(QStringLiteral("ID_CLIENTE"));
        b.situation = uint8_t(s.number(QStringLiteral("LSIT")));
        b.model = uint8_t(s.number(QStringLiteral("MODELO")));
        return backOfficeListing(ctx, b, out);
    };
    return r;
}

// False both when the company has no zevcfg row and when its ativa_rel_com is 0.
bool commissionReportsAllowed(store::Database &db, int32_t company)
{
    store::Stmt s = db.prepare(QStringLiteral("SELECT ativa_rel_com FROM zevcfg WHERE id_empresa = ?1"));
    s.bind(1, int64_t(company));
    return s.row() && s.int64(0) != 0;
}

ReportDecl receivables()
{
    ReportDecl r(QStringLiteral("contas-receber"), QStringLiteral("RelCTR"),
                 QStringLiteral("Relatório de Contas a Receber"));
    SelectionField commission =
        check(QStringLiteral("COMISSAO"), QStringLiteral(" &Imprimir Comissão"), QStringLiteral("comissao"));
    // allowed lets the window keep the commission box cleared for companies whose ativa_rel_com is
    // off.
    commission.allowed = commissionReportsAllowed;
    r.fields = {code(QStringLiteral("ID_CLIENTE"), QStringLiteral("Cliente: "), QStringLiteral("cliente"),
                     QStringLiteral("@n06"), L::Customer, true),
                date(QStringLiteral("DT_INI"), QStringLiteral("Período de:"), QStringLiteral("de")),
                date(QStringLiteral("DT_FIM"), QStringLiteral(" até "), QStringLiteral("ate"), true), commission};
    // Built with warning, so each refusal shows an "Aviso" with its text, unlike periodChecked,
    // which only moves the focus.
    r.check = [](const Selection &s) -> std::optional<SelectionProblem> {
        if (!s.number(QStringLiteral("DT_INI")))
            return warning(QStringLiteral("DT_INI"), QStringLiteral("Selecione data Inicial"));
        if (!s.number(QStringLiteral("DT_FIM")))
            return warning(QStringLiteral("DT_FIM"), QStringLiteral("Selecione data Final"));
        if (s.number(QStringLiteral("DT_FIM")) < s.number(QStringLiteral("DT_INI")))
            return warning(QStringLiteral("DT_FIM"),
                           QStringLiteral("Período Inicail maior que Período Final!\nVerifique!"));
        return std::nullopt;
    };
    r.run = [](const ListingContext &ctx, const Selection &s, ReportSink &out) {
        ReceivablesListingSelection t;
        t.customer = s.number(QStringLiteral("ID_CLIENTE"));
        t.from = s.number(QStringLiteral("DT_INI"));
        t.to = s.number(QStringLiteral("DT_FIM"));
        // The company rule is tested again here, so a selection that sets COMISSAO without passing
        // through the field's allowed test still prints no commission when ativa_rel_com is 0.
        t.commission = s.number(QStringLiteral("COMISSAO")) != 0 && commissionReportsAllowed(ctx.db, ctx.company);
        return receivablesListing(ctx, t, out);
    };
    return r;
}

ReportDecl commission()
{
    ReportDecl r(QStringLiteral("comissao"), QStringLiteral("RelComissao"), QStringLiteral("Relatório de Comissão"));
    // Only this report's close button reads "&Cancelar" instead of the default "&Fechar".
    r.closeText = QStringLiteral("&Cancelar");
    r.fields = {
        code(QStringLiteral("ID_VEND"), QStringLiteral("Vendedor:"), QStringLiteral("vendedor"), QStringLiteral("@n03"),
             L::Seller, true),
        date(QStringLiteral("DT_INI"), QStringLiteral("Período de:"), QStringLiteral("de")),
        date(QStringLiteral("DT_FIM"), QStringLiteral("até"), QStringLiteral("ate"), true),
        check(QStringLiteral("ORD_NOME"), QStringLiteral("Ordem de Nome do Cliente:"), QStringLiteral("ordem-nome"))};
    r.check = [](const Selection &s) { return periodChecked(s, QStringLiteral("DT_INI"), QStringLiteral("DT_FIM")); };
    r.run = [](const ListingContext &ctx, const Selection &s, ReportSink &out) {
        CommissionListingSelection c;
        c.seller = s.number(QStringLiteral("ID_VEND"));
        c.from = s.number(QStringLiteral("DT_INI"));
        c.to = s.number(QStringLiteral("DT_FIM"));
        // Checks hold 0 or 1, so any nonzero value orders by customer name and 0 orders by title
        // number.
        c.byName = s.number(QStringLiteral("ORD_NOME")) != 0;
        return commissionListing(ctx, c, out);
    };
    return r;
}

ReportDecl customers()
{
    using A = store::ActiveFilter;
    ReportDecl r(QStringLiteral("clientes"), QStringLiteral("RelClientes"), QStringLiteral("Relatório de Clientes"));
    // The state is the only text field in the catalogue; its value lives in texts and is read with
    // text(), not number().
    SelectionField uf(QStringLiteral("V:UF"), QStringLiteral("Estado:"), QStringLiteral("estado"), K::Text,
                      QStringLiteral("@s2"));
    r.fields = {code(QStringLiteral("ID_VEND"), QStringLiteral("Vendedor:"), QStringLiteral("vendedor"),
                     QStringLiteral("@n06"), L::Seller, true),
                code(QStringLiteral("V:ID_MUNICIPIO"), QStringLiteral("Município:"), QStringLiteral("municipio"),
                     QStringLiteral("@n06"), L::Municipality, true),
                uf,
                choice(QStringLiteral("LATIVO"), QStringLiteral("Listar:"), QStringLiteral("listar"),
                       {{QStringLiteral("Ativos"), A::Active},
                        {QStringLiteral("Inativos"), A::Inactive},
                        {QStringLiteral("Todos"), A::Every}},
                       A::Active, &cfg::kRelClientesAtivo)};
    // This report has no check, so checkSelection only verifies the seller and municipality codes
    // that are nonzero.
    r.run = [](const ListingContext &ctx, const Selection &s, ReportSink &out) {
        CustomerListingSelection c;
        c.seller = s.number(QStringLiteral("ID_VEND"));
        c.municipality = s.number(QStringLiteral("V:ID_MUNICIPIO"));
        c.state = s.text(QStringLiteral("V:UF"));
        c.active = uint8_t(s.number(QStringLiteral("LATIVO")));
        return customerListing(ctx, c, out);
    };
    return r;
}

ReportDecl inactiveCustomers()
{
    ReportDecl r(QStringLiteral("clientes-inativos"), QStringLiteral("RelClientesInativos"),
                 QStringLiteral("Relatório de Clientes Inativos"));
    r.fields = {date(QStringLiteral("DT1"), QStringLiteral("Período de:"), QStringLiteral("de")),
                date(QStringLiteral("DT2"), QStringLiteral("até:"), QStringLiteral("ate"), true),
                SelectionField(QStringLiteral("NOTA"), QStringLiteral("(Último Pedido)"), {}, K::Note)};
    // back() reaches the note because it was the last field just added; the flag places "(Último
    // Pedido)" beside the dates. The note has no option and gets no value in initialSelection.
    r.fields.back().sameRow = true;
    r.run = [](const ListingContext &ctx, const Selection &s, ReportSink &out) {
        InactiveCustomersSelection c;
        c.from = s.number(QStringLiteral("DT1"));
        c.to = s.number(QStringLiteral("DT2"));
        return inactiveCustomersListing(ctx, c, out);
    };
    return r;
}

ReportDecl customerData()
{
    ReportDecl r(QStringLiteral("dados-orvane"), QStringLiteral("AtDadosOrvane"),
                 QStringLiteral("Report clientes file"));
    // There are no fields, so the selection is ignored and checkSelection never refuses this
    // report.
    r.run = [](const ListingContext &ctx, const Selection &, ReportSink &out) { return customerDataListing(ctx, out); };
    return r;
}

} // namespace

const std::vector<ReportDecl> &reportCatalogue()
{
    // The vector is built once, on the first call, as a static local. Its order must match
    // ReportId because report() indexes it: ReportId::Commission is index 3, which is
    // commission().
    static const std::vector<ReportDecl> all{orders(),    backOfficeOrders(),  receivables(), commission(),
                                             customers(), inactiveCustomers(), customerData()};
    return all;
}

// at() throws instead of reading past the end if an id falls outside the vector.
const ReportDecl &report(ReportId id)
{
    // The catalogue holds the reports in the order of ReportId.
    return reportCatalogue().at(size_t(id));
}

const ReportDecl *findReport(const QString &nameOrProcedure)
{
    // The first match wins, and either name matches: "comissao" and "RelComissao" give the same
    // report.
    for (const ReportDecl &r : reportCatalogue())
        if (r.name == nameOrProcedure || r.procedure == nameOrProcedure)
            return &r;
    return nullptr;
}

Selection initialSelection(const ReportDecl &report)
{
    Selection s;
    // Text fields start empty and notes get no entry. Every other kind takes its remembered
    // preference, narrowed to int32, or else its initial value.
    for (const SelectionField &f : report.fields) {
        if (f.kind == K::Text)
            s.texts[f.name] = QString();
        else if (f.kind != K::Note)
            s.numbers[f.name] = f.remembered ? int32_t(cfg::readPref(*f.remembered)) : f.initial;
    }
    return s;
}

bool lookupFound(store::Database &db, int32_t company, SelectionLookup lookup, int32_t code)
{
    QString sql;
    switch (lookup) {
    // Fields without a lookup always count as found. Only the seller query binds the company as
    // ?2; the customer and municipality queries are not scoped to it, and municipality id 0 never
    // matches.
    case L::None:
        return true;
    case L::Customer:
        sql = QStringLiteral("SELECT 1 FROM clientes WHERE id = ?1");
        break;
    case L::Seller:
        sql = QStringLiteral("SELECT 1 FROM vendedor WHERE codigo = ?1 AND id_empresa = ?2");
        break;
    case L::Municipality:
        sql = QStringLiteral("SELECT 1 FROM municip WHERE id = ?1 AND id <> 0");
        break;
    }
    store::Stmt s = db.prepare(sql);
    s.bind(1, int64_t(code));
    if (lookup == L::Seller)
        s.bind(2, int64_t(company));
    // True when the query yields any row.
    return s.row();
}

QString lookupName(store::Database &db, int32_t company, const SelectionField &field, int32_t code)
{
    if (code == 0)
        return field.allWhenZero ? QStringLiteral("Todos") : QString();
    QString sql;
    switch (field.lookup) {
    case L::None:
        return {};
    case L::Customer:
        sql = QStringLiteral("SELECT razao FROM clientes WHERE id = ?1");
        break;
    case L::Seller:
        sql = QStringLiteral("SELECT nome FROM vendedor WHERE codigo = ?1 AND id_empresa = ?2");
        break;
    case L::Municipality:
        sql = QStringLiteral("SELECT nome || ' - ' || estado FROM municip WHERE id = ?1 AND id <> 0");
        break;
    }
    store::Stmt s = db.prepare(sql);
    s.bind(1, int64_t(code));
    if (field.lookup == L::Seller)
        s.bind(2, int64_t(company));
    // The stored name is trimmed of surrounding spaces; no row gives an empty string, which
    // callers read as a code that matches nothing.
    return s.row() ? s.text(0).trimmed() : QString();
}

std::optional<SelectionProblem> checkSelection(const ReportDecl &report, const Selection &sel, store::Database &db,
                                               int32_t company)
{
    // The report's own check runs first, and its problem is returned before any store query is
    // made.
    if (report.check)
        if (auto p = report.check(sel))
            return p;
    for (const SelectionField &f : report.fields) {
        const int32_t code = sel.number(f.name);
        // Fields without a lookup (dates, choices, checks) and zero codes are skipped, so a 0
        // meaning every customer or seller is never looked up.
        if (f.lookup == L::None || code == 0 || lookupFound(db, company, f.lookup, code))
            continue;
        // Any lookup other than customer or seller is named "Município". Example: customer 123
        // missing gives field ID_CLIENTE, an empty message and "Cliente 123 não encontrado.", so
        // the window only moves the focus; only the first unknown code is reported.
        const QString what = f.lookup == L::Customer ? QStringLiteral("Cliente")
                             : f.lookup == L::Seller ? QStringLiteral("Vendedor")
                                                     : QStringLiteral("Município");
        return SelectionProblem(f.name, {}, QStringLiteral("%1 %2 não encontrado.").arg(what).arg(code));
    }
    return std::nullopt;
}

} // namespace zev::reports::listings
