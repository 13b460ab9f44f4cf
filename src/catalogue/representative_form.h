#pragma once

#include "store/tables.h"
#include "ui/form.h"

#include <memory>

namespace zev::catalogue {

// A seller by its code (VEN:KEYCODIGO) in the company, or else the first
// seller with that code in any company (the seller lists show every
// company's sellers). False, and the record cleared, when there is none.
bool readSeller(store::Table<store::Vendedor> &ven, int32_t code, int32_t company);

// "Vendedores" (UpdateREPRE): one user of the installation, a representative
// or a supervisor, with the sellers linked to it. The links are written at
// once, whatever happens to the form afterwards. Inserts work in batch.
class RepresentativeForm {
public:
    enum Page { User, Settings, RepresentativeSellers, SupervisorSellers };

    // `rep`: the caller's handle, with the row to change or delete in its
    // buffer (cleared for an insert). `company`: the active company, where
    // seller codes are looked for first. "Voar" writes "VOAR.SYS" in
    // `voarFolder`.
    RepresentativeForm(store::Table<store::Representante> &rep, ui::Request request, int32_t company,
                       Presenter *presenter, const QString &voarFolder);
    ~RepresentativeForm();

    ui::Form<store::Representante> &model() { return form_; }
    ui::ChildRows &sellers() { return *sellers_; }
    ui::ChildRows &supervised() { return *supervised_; }

    // Ctrl+A shows the hidden "Voar" button.
    void unlockVoar();

    // The "Vendedor:" entries of the two seller tabs.
    int32_t sellerCode = 0;     // ID_VENDE
    int32_t supervisedCode = 0; // ID_VENDE2

private:
    void declareUser();
    void declareAddress();
    void declareSettings();
    void declareSellers();
    void declareSupervised();
    ui::FieldRef sellerEntry(const QString &name, int32_t *code, int page);
    bool installationPointRule();
    bool linkable(int32_t code, const QString &linkedElsewhere);
    void writeSeller(uint8_t representative);
    void addSeller();
    void removeSeller();
    void addSupervised();
    void removeSupervised();
    void voar();
    const store::Vendedor &sellerOfRow(int32_t code);
    QString titleFor(ui::Request r) const;

    ui::FieldRef sellerField_, supervisedField_; // the "Vendedor:" entries, back after each add
    store::Table<store::Representante> &repTable_;
    store::Representante &rec_;
    int32_t company_;
    QString voarFolder_;
    bool voarShown_ = false;
    int32_t sellerCompany_;
    store::Table<store::Vendedor> ven_;     // lookups and the "&Adicionar" reads
    store::Table<store::Vendedor> listVen_; // the representative's sellers list
    store::Table<store::Vendedor> rowVen_;  // sellers shown in the supervisor's list
    store::Table<store::SupXVen> sup_;
    ui::Form<store::Representante> form_;
    std::shared_ptr<ui::ChildRows> sellers_;
    std::shared_ptr<ui::ChildRows> supervised_;
};

} // namespace zev::catalogue
