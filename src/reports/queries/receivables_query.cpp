/*
 * Lists the receivable titles (Ctr) of one debtor in the active company under a situation filter,
 * showing late due dates and overdue days in red and the highlighted title's "Portador:" and
 * "Carteira:" in the control strip. The lateness rules in receivables work on day numbers alone,
 * so they run without a window; the constructor wraps them into colour callbacks that capture the
 * given today. Changing the debtor or the situation refreshes the list, and the "&Relatório"
 * action runs whatever setReport supplied, staying disabled until then.
 */
#include "reports/queries/receivables_query.h"

#include "common/picture.h"
#include "ui/lookups.h"

namespace zev::reports {

using namespace zev::store;
using namespace zev::ui;

namespace receivables {

int daysOverdue(const Ctr &t, int32_t today)
{
    // Example: due on day 100 and unpaid with today 110 gives 10; paid on day 95 gives -5.
    return (t.data_recbto.day() != 0 ? t.data_recbto.day() : today) - t.vecto.day();
}

bool dueDateLate(const Ctr &t, int32_t today)
{
    // Both conditions must hold, so a past due date with a balance of 0,01 or less stays in the
    // normal colour.
    return t.vecto.day() < today && Decimal(t.saldo) > Decimal::scaled(1, 2);
}

bool daysLate(const Ctr &t, int32_t today)
{
    // Payment on the due date itself gives 0, which is not late.
    return daysOverdue(t, today) >= 1;
}

} // namespace receivables

namespace {

// A late cell: red text, white on red when its row is highlighted.
void late(BrowseColumn &c, std::function<bool(const Ctr &)> isLate)
{
    // Builds a per-row callback that yields the colour for late titles and an empty QVariant
    // otherwise, so other cells keep the default colours.
    const auto when = [isLate](QVariant colour) {
        return [isLate, colour](const void *r) { return isLate(*static_cast<const Ctr *>(r)) ? colour : QVariant(); };
    };
    c.foreground = when(receivables::lateColour());
    c.selectedBackground = when(receivables::lateColour());
    c.selectedForeground = when(QColor(Qt::white));
}

} // namespace

ReceivablesQuery::ReceivablesQuery(Database &db, Ctr &buffer, int32_t company, int situation, int32_t debtor,
                                   int32_t today)
    : Browse<Ctr>(db, buffer, QStringLiteral("Contas a Receber"), QStringLiteral("ConsultaCTR")), company_(company),
      today_(today), customer_(db),
      controls_(QStringLiteral("Contas a Receber"), QStringLiteral("ConsultaCTR"), nullptr, Request::None, presenter())
{
    // The situation is clamped to 1..3: 0 becomes 1 (Paid), 7 becomes 3 (Every).
    v_.situation = uint8_t(qBound(1, situation, 3));
    v_.debtor = debtor;
    BrowseColumn due = column(QStringLiteral("Data Vencto"), QStringLiteral("@d06b"), &Ctr::vecto);
    // today is captured by value, so the colours use the day given to the constructor.
    late(due, [today](const Ctr &t) { return receivables::dueDateLate(t, today); });
    BrowseColumn days = column(
        QStringLiteral("Dias"),
        [today](const Ctr &t) { return formatNumber(Decimal(receivables::daysOverdue(t, today)), u"n-6.`0"); }, 7);
    days.alignment = Qt::AlignRight | Qt::AlignVCenter;
    late(days, [today](const Ctr &t) { return receivables::daysLate(t, today); });
    setColumns({column(QStringLiteral("Número"), QStringLiteral("@s8"), &Ctr::numer),
                column(QStringLiteral("Emissão"), QStringLiteral("@d06b"), &Ctr::emiss), due,
                column(QStringLiteral("Valor"), QStringLiteral("@n12`2"), &Ctr::valor),
                column(QStringLiteral("Juros"), QStringLiteral("@n12`2"), &Ctr::juros),
                column(QStringLiteral("Dt. Recbto"), QStringLiteral("@d06b"), &Ctr::data_recbto), days,
                column(QStringLiteral("Vl. Recebido"), QStringLiteral("@n12`2"), &Ctr::recbt),
                column(QStringLiteral("Saldo"), QStringLiteral("@n12`2"), &Ctr::saldo)});

    BrowseTab t;
    t.title = QStringLiteral("Títulos");
    t.order.key = Ctr::KEYDEVED;
    // A code typed on the list is a debtor.
    t.locator = BrowseTab::Locator::Code;
    t.entry = QStringLiteral("ID_DEVED");
    // A balance from 0,01 to 0,09 is listed under "Todas" only.
    t.filter = [] {
        // The same situation value fills the three middle placeholders, so 1 keeps balances below
        // 0.01, 2 keeps those above 0.09, and 3 keeps all; filterArgs must supply debtor, the
        // situation three times, then company, in that order.
        return QStringLiteral("deved = ? AND ((? = 1 AND CAST(saldo AS REAL) < 0.01) OR (? = 2 AND CAST(saldo AS "
                              "REAL) > 0.09) OR ? = 3) AND id_empresa = ?");
    };
    t.filterArgs = [this] {
        const SqlValue s = SqlValue::integer(v_.situation);
        return std::vector<SqlValue>{SqlValue::integer(v_.debtor), s, s, s, SqlValue::integer(company_)};
    };
    addTab(t);

    BrowseActionDecl report;
    report.text = QStringLiteral("&Relatório");
    report.name = QStringLiteral("RELATORIO");
    // report_ is tested when the action runs, so a report set after construction is used.
    report.run = [this] {
        if (report_)
            report_();
    };
    report.enabled = [this] { return bool(report_); };
    // Available even when the list is empty.
    report.needsRow = false;
    addAction(report);
    declareControls();
    setControls(controls_);
    controls_.open();
    // The highlighted title's "Portador:" and "Carteira:".
    connect(this, &BrowseModel::highlightChanged, this, [this](int row) {
        // Reset first so that no row (-1) or a failed reread leaves the two displays blank.
        shown_ = Ctr{};
        if (row >= 0 && !rows()->reget(row, &shown_))
            shown_ = Ctr{}; // a title gone since the list was read shows nothing
        controls_.refresh();
    });
    onOpened([this] {
        if (v_.debtor != 0) {
            customer_.rec.id = v_.debtor;
            if (customer_.get(Clientes::KEYID) != NoError)
                customer_.clear();
        }
        controls_.refresh();
    });
}

ReceivablesQuery::~ReceivablesQuery() = default;

void ReceivablesQuery::declareControls()
{
    controls_.entry(QStringLiteral("ID_DEVED"), QStringLiteral("Devedor: "), QStringLiteral("n06"), &v_.debtor)
        .lookup([this](Lookups &l) { return l.customer(customer_.rec); },
                [this] {
                    if (v_.debtor == 0)
                        return true;
                    customer_.rec.id = v_.debtor;
                    return customer_.get(Clientes::KEYID) == NoError;
                },
                [this] { v_.debtor = customer_.rec.id; })
        .onAccept([this](bool) { return debtorRule(); });
    controls_
        .display(
            QStringLiteral("CLI:RAZAO"), QString(),
            [this] { return v_.debtor == 0 ? QStringLiteral("Selecione um Devedor!") : customer_.rec.razao.value(); })
        .sameRow()
        .width(50);
    controls_
        .dropList(QStringLiteral("LSIT"), QStringLiteral("Situação:"),
                  {{QStringLiteral(" Pagas"), QStringLiteral("1")},
                   {QStringLiteral(" Em Aberto"), QStringLiteral("2")},
                   {QStringLiteral(" Todas"), QStringLiteral("3")}},
                  &v_.situation)
        .onAccept([this](bool) {
            // Refresh so the list uses the newly chosen situation.
            refresh();
            return true;
        });
    controls_.display(QStringLiteral("CTR:PORTADOR"), QStringLiteral("Portador:"),
                      [this] { return shown_.portador.value(); });
    controls_
        .display(QStringLiteral("CTR:CARTEIRA"), QStringLiteral("Carteira:"),
                 [this] { return shown_.carteira.value(); })
        .sameRow();
}

bool ReceivablesQuery::debtorRule()
{
    // A debtor of 0 clears the customer so no stale name remains once the list and strip are
    // refreshed.
    if (v_.debtor == 0)
        customer_.clear();
    refresh();
    controls_.refresh();
    return true;
}

} // namespace zev::reports
