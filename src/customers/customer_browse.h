#pragma once

#include "store/codes.h"
#include "store/tables.h"
#include "ui/browse.h"
#include "ui/form_model.h"

#include <QHash>

namespace zev::customers {

// "Correntistas" (BrowseClientes): the representative's customers by id,
// legal name, document, trade name or municipality, under the "Situação"
// filter. Customers registered on this computer may be edited and deleted;
// central ones only viewed.
class CustomerBrowse : public ui::Browse<store::Clientes> {
    Q_OBJECT
public:
    enum Tab { ById, ByName, ByDocument, ByTradeName, ByMunicipality };

    CustomerBrowse(store::Database &db, store::Clientes &buffer, int32_t company);
    ~CustomerBrowse() override;

    ui::FormModel &controlsModel() { return controls_; }

private:
    void declareTabs();
    void declareControls();
    void declareLocators();
    ui::Response runForm(ui::Request r);
    QString municipalityColumn(int32_t id, bool state);
    bool buildMunicipalityIndex();

    // The window's variables: the situation filter and the tabs' entries.
    struct Vars {
        uint8_t ativo = store::ActiveFilter::Active;
        int32_t qmunic = 0;
        int32_t id = 0;
        Str<50> razao;
        Str<18> cgcpf;
        Str<20> nome;
    } v_;
    int32_t company_;
    store::ZevCfg cfg_;
    store::Table<store::Municip> mun_;
    store::Table<store::Municip> rowMun_;
    QHash<int32_t, QPair<QString, QString>> municipalities_;
    int32_t builtMunicipality_ = -1; // the "Município" tab's rows, as last built
    ui::FormModel controls_;
};

// The customer list opened from the menu: it keeps its own record buffer.
using CustomerList = ui::WithOwnBuffer<CustomerBrowse, store::Clientes>;

// Runs the customer form over the customer at `position` (a new one for an
// insert) and leaves the customer it ends on in `buffer`.
ui::Response runCustomerForm(store::Database &db, store::Clientes &buffer, int64_t position, ui::Request r,
                             int32_t company, const ui::FormRunner &run);

} // namespace zev::customers
