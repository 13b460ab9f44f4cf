#include "customers/customer_form.h"

#include "customers/customer_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

namespace {
// The fields of one of the two addresses.
struct AddressFields {
    Str<50> *street;
    Str<20> *number; // none for the billing address
    Str<20> *district;
    Str<9> *cep;
    int32_t *municipality;
    Str<30> *municipalityName;
    Str<2> *state;
};

AddressFields fieldsOf(Clientes &c, AddressForm::Kind kind)
{
    if (kind == AddressForm::Delivery)
        return {&c.e_ender, &c.e_numero, &c.e_bairr, &c.e_cep, &c.id_municipio_entrega, &c.e_munic, &c.e_estad};
    return {&c.c_ender, nullptr, &c.c_bairr, &c.c_cep, &c.id_municipio_cobranca, &c.c_munic, &c.c_estad};
}
} // namespace

AddressForm::AddressForm(Database &db, Clientes &customer, Kind kind, Presenter *presenter)
    : mun_(db), form_(kind == Delivery ? QStringLiteral("Endereço de Entrega") : QStringLiteral("Endereço de Cobrança"),
                      kind == Delivery ? QStringLiteral("EndEntrega") : QStringLiteral("EndCobranca"), nullptr,
                      Request::None, presenter)
{
    FormOptions o;
    o.okCancel = false;
    form_.setOptions(o);
    const AddressFields a = fieldsOf(customer, kind);
    const QString prefix = kind == Delivery ? QStringLiteral("CLI:E_") : QStringLiteral("CLI:C_");
    form_.entry(prefix + QStringLiteral("ENDER"), QStringLiteral("Endereço:"), QStringLiteral("s50"),
                a.street);
    form_.entry(prefix + QStringLiteral("BAIRR"), QStringLiteral("Bairro:"), QStringLiteral("s20"),
                a.district)
        .tip(QStringLiteral("Bairro"));
    form_.entry(prefix + QStringLiteral("CEP"), QStringLiteral("CEP:"), QStringLiteral("s9"),
                a.cep)
        .tip(QStringLiteral("CEP"))
        .onAccept([this, cep = a.cep](bool) {
            *cep = punctuateCep(*cep);
            if (isCep(*cep))
                return true;
            form_.presenter()->show(Message::notice(QStringLiteral("CEP inválido! Informe os 8 dígitos do CEP.")));
            return false;
        });
    form_.display(prefix + QStringLiteral("MUNIC"), QString(), [n = a.municipalityName] { return n->value(); })
        .tip(QStringLiteral("Municipio"));
    form_.display(prefix + QStringLiteral("ESTAD"), QString(), [st = a.state] { return st->value(); })
        .tip(QStringLiteral("Estado"))
        .sameRow()
        .width(2);
    form_.button(QStringLiteral("BUTTON_FECHAR"), QStringLiteral("&Fechar"),
                 [this] { form_.done(Response::Cancelled); });
    const QString munName = kind == Delivery ? QStringLiteral("CLI:ID_MUNICIPIO_ENTREGA")
                                             : QStringLiteral("CLI:ID_MUNICIPIO_COBRANCA");
    form_.entry(munName, QStringLiteral("Município:"), QStringLiteral("n06"), a.municipality)
        .tip(kind == Delivery ? QStringLiteral("Município Entrega") : QStringLiteral("Município Cobrança"))
        .lookup(
            QStringLiteral("BrowseMunic"), &mun_.rec,
            [this, id = a.municipality] {
                mun_.rec.id = *id;
                return mun_.get(Municip::KEYID) == NoError;
            },
            [this, id = a.municipality] { *id = mun_.rec.id; });
    if (a.number)
        form_.entry(QStringLiteral("CLI:E_NUMERO"), QStringLiteral("Nº:"), QStringLiteral("s20"),
                    a.number)
            .tip(QStringLiteral("Número Endereço Entrega"));
    form_.onRefresh([this, a] {
        mun_.rec.id = *a.municipality;
        if (mun_.get(Municip::KEYID) != NoError)
            mun_.clear();
        *a.municipalityName = mun_.rec.nome.value();
        *a.state = mun_.rec.estado.value();
    });
}

} // namespace zev::customers
