#pragma once

#include "store/tables.h"
#include "ui/browse.h"
#include "ui/form_model.h"

#include <QColor>

namespace zev::reports {

// The rules of the receivables list, without a window.
namespace receivables {
// lsit: which titles are listed.
enum Situation : uint8_t { Paid = 1, Open = 2, Every = 3 };
// Days overdue: the payment date (or today when unpaid) less the due date;
// negative when not yet due.
int daysOverdue(const store::Ctr &t, int32_t today);
// "Data Vencto" in red: due before today and a balance above 0,01.
bool dueDateLate(const store::Ctr &t, int32_t today);
// "Dias" in red: one day overdue or more.
bool daysLate(const store::Ctr &t, int32_t today);
// The red of late cells; white on red when their row is highlighted.
inline QColor lateColour()
{
    return QColor(Qt::red);
}
} // namespace receivables

// "Contas a Receber" (ConsultaCTR): the titles of one debtor of the active
// company, by due date, under the situation filter. Read only.
class ReceivablesQuery : public zev::ui::Browse<store::Ctr> {
    Q_OBJECT
public:
    // `situation`: receivables::Situation; `debtor`: a customer id or 0.
    ReceivablesQuery(store::Database &db, store::Ctr &buffer, int32_t company, int situation, int32_t debtor,
                     int32_t today);
    ~ReceivablesQuery() override;

    zev::ui::FormModel &controlsModel() { return controls_; }
    // "&Relatório": the receivables report over this window (offered when set).
    void setReport(std::function<void()> report) { report_ = std::move(report); }
    int32_t debtor() const { return v_.debtor; }
    uint8_t situation() const { return v_.situation; }
    // The customer shown beside the debtor entry.
    const store::Clientes &customer() const { return customer_.rec; }

private:
    void declareControls();
    bool debtorRule();

    struct Vars {
        int32_t debtor = 0;    // ID_DEVED
        uint8_t situation = 3; // lsit
    } v_;
    int32_t company_;
    int32_t today_;
    store::Table<store::Clientes> customer_;
    store::Ctr shown_; // the highlighted title: "Portador:", "Carteira:"
    zev::ui::FormModel controls_;
    std::function<void()> report_;
};

using ReceivablesList = zev::ui::WithOwnBuffer<ReceivablesQuery, store::Ctr>;

} // namespace zev::reports
