#pragma once

#include "store/tables.h"
#include "ui/form.h"

#include <memory>

namespace zev::customers {

// "Clientes" (UpdateCLIENTES): one customer with its registration data, the
// personal data of an individual, the company data and partners of a legal
// person, and its commercial and credit terms. Inserts work in batch: after
// each new customer is saved the form primes the next one.
class CustomerForm {
public:
    // `customer`: the caller's handle, with the customer to change, view or
    // delete in its buffer (cleared for an insert). `run` shows the forms
    // this one calls (partners, addresses).
    CustomerForm(store::Table<store::Clientes> &customer, ui::Request request, int32_t company, Presenter *presenter,
                 ui::FormRunner run);
    ~CustomerForm();

    ui::Form<store::Clientes> &model() { return form_; }
    ui::ChildRows &partners() { return *partners_; }

    // The page indices, in the order of the tabs.
    enum Page { Registration, Person, Company1, Company2, Company3, Other };

private:
    void declareRegistration();
    void declareRegistrationContact();
    void declarePerson();
    void declareCompany();
    void declareCompanyTerms();
    void declarePartners();
    void declareOther();
    void declareOtherTerms();
    void prime();
    void refresh();
    bool documentRule(bool okPass);
    bool duplicateDocument();
    bool registrationRule(bool okPass);
    bool beforeOkPass();
    bool readMunicipality();
    bool readPriceList();
    ui::Response runAddress(bool delivery);

    store::Table<store::Clientes> &cli_;
    store::Clientes &rec_;
    int32_t company_;
    ui::FormRunner run_;
    store::Table<store::Municip> mun_;
    store::Table<store::Pauta> pauta_;
    store::Table<store::Vendedor> ven_;
    store::Table<store::FormaPag> forpag_;
    store::Table<store::Socios> soc_;
    store::ZevCfg cfg_;
    ui::Form<store::Clientes> form_;
    std::shared_ptr<ui::ChildRows> partners_;
    ui::FieldRef partnersField_; // SOCIOS
};

// "Update the SOCIOS File" (UpdSOCIOS): one partner of a company customer.
class PartnerForm {
public:
    PartnerForm(store::Table<store::Socios> &partner, ui::Request request, Presenter *presenter);
    ui::Form<store::Socios> &model() { return form_; }

private:
    ui::Form<store::Socios> form_;
};

// The fields of one address in a record (a customer's delivery or billing
// address, an order's delivery address).
struct AddressFields {
    Str<50> *street;
    Str<20> *number; // none for the billing address
    Str<20> *district;
    Str<9> *cep;
    int32_t *municipality;
    Str<30> *municipalityName;
    Str<2> *state;
    QString prefix;            // of the field names: prefix + "ENDER", "BAIRR", …
    QString municipalityField; // the municipality id's field name
};

// "Endereço de Entrega" (EndEntrega, EndEntregaPed) and "Endereço de
// Cobrança" (EndCobranca): an address of the record in a buffer, with its
// municipality's name and state copied in. They write nothing; the form that
// called them saves the record.
class AddressForm {
public:
    enum Kind { Delivery, Billing, OrderDelivery };
    AddressForm(store::Database &db, store::Clientes &customer, Kind kind, Presenter *presenter);
    AddressForm(store::Database &db, store::Vendas &order, Presenter *presenter);
    ui::FormModel &model() { return form_; }

private:
    void declare(const AddressFields &a, Kind kind);

    store::Table<store::Municip> mun_;
    ui::FormModel form_;
};

} // namespace zev::customers
