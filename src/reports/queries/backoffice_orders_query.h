#pragma once

#include "store/tables.h"
#include "ui/browse.h"
#include "ui/form.h"

#include <functional>
#include <memory>

namespace zev::reports {

// How the list prints an order of the back office (preview, printer, PDF).
using PrintBackOfficeOrder = std::function<void(store::Database &db, int32_t company, int32_t idPedcon)>;

// The situation text of a row of the list: PEDCON:SIT_DESCR when it holds
// one, else the text of PEDCON:SITUACAO.
QString listedSituation(const store::PedCon &o);

// "Consulta Pedido" (Updatepedcon): one order of the back office with its
// items, read only: nothing is saved.
class BackOfficeOrderForm {
public:
    BackOfficeOrderForm(store::Database &db, const store::PedCon &order, Presenter *presenter);
    ~BackOfficeOrderForm();

    zev::ui::Form<store::PedCon> &model() { return form_; }
    zev::ui::ChildRows &items() { return *items_; }

private:
    store::Table<store::PedCon> order_;
    store::Table<store::Empresa> company_;
    store::Table<store::Clientes> customer_;
    store::Table<store::PedICon> item_;
    zev::ui::Form<store::PedCon> form_;
    std::shared_ptr<zev::ui::ChildRows> items_;
};

// "Consulta Pedidos" (ConsultaPedido): the orders the back office holds for
// one customer of the active company, newest first; each opens read only
// in "Consulta Pedido" and prints.
class BackOfficeOrdersQuery : public zev::ui::Browse<store::PedCon> {
    Q_OBJECT
public:
    BackOfficeOrdersQuery(store::Database &db, store::PedCon &buffer, int32_t company, int32_t customer,
                          PrintBackOfficeOrder print);
    ~BackOfficeOrdersQuery() override;

    zev::ui::FormModel &controlsModel() { return controls_; }
    int32_t customerId() const { return customerId_; }
    const store::Clientes &customer() const { return customer_.rec; }
    void print();

private:
    void declareControls();
    bool customerRule();

    int32_t company_;
    int32_t customerId_ = 0; // ID_CLIENTE
    PrintBackOfficeOrder print_;
    store::Table<store::Clientes> customer_;
    zev::ui::FormModel controls_;
};

using BackOfficeOrdersList = zev::ui::WithOwnBuffer<BackOfficeOrdersQuery, store::PedCon>;

} // namespace zev::reports
