/*
 * Builds the small address window over a customer's delivery or billing address, or over an
 * order's delivery address. Each constructor maps the record's fields into an AddressFields set,
 * and declare lays the entries out in an order that depends on the kind. The municipality lookup
 * writes the chosen id back into the record, and each refresh rereads that municipality to copy
 * its name and state into the record. OK/Cancel are turned off, so the Fechar button, which
 * answers Cancelled, is how the window closes.
 */
#include "customers/customer_form.h"

#include "customers/customer_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

namespace {
AddressFields fieldsOf(Clientes &c, AddressForm::Kind kind)
{
    // Billing has no number field. Its number pointer is null, so the number step in declare adds
    // no entry for it.
    if (kind == AddressForm::Delivery)
        return {&c.e_ender,
                &c.e_numero,
                &c.e_bairr,
                &c.e_cep,
                &c.id_municipio_entrega,
                &c.e_munic,
                &c.e_estad,
                QStringLiteral("CLI:E_"),
                QStringLiteral("CLI:ID_MUNICIPIO_ENTREGA")};
    return {&c.c_ender,
            nullptr,
            &c.c_bairr,
            &c.c_cep,
            &c.id_municipio_cobranca,
            &c.c_munic,
            &c.c_estad,
            QStringLiteral("CLI:C_"),
            QStringLiteral("CLI:ID_MUNICIPIO_COBRANCA")};
}

QString titleOf(AddressForm::Kind kind)
{
    return kind == AddressForm::Billing ? QStringLiteral("Endereço de Cobrança")
                                        : QStringLiteral("Endereço de Entrega");
}

QString procedureOf(AddressForm::Kind kind)
{
    switch (kind) {
    case AddressForm::Delivery:
        return QStringLiteral("EndEntrega");
    case AddressForm::Billing:
        return QStringLiteral("EndCobranca");
    // Any kind besides Delivery and Billing, such as OrderDelivery, gets its own procedure name.
    default:
        return QStringLiteral("EndEntregaPed");
    }
}
} // namespace

AddressForm::AddressForm(Database &db, Clientes &customer, Kind kind, Presenter *presenter)
    : mun_(db), form_(titleOf(kind), procedureOf(kind), nullptr, Request::None, presenter)
{
    declare(fieldsOf(customer, kind), kind);
}

AddressForm::AddressForm(Database &db, Vendas &o, Presenter *presenter)
    : mun_(db), form_(titleOf(OrderDelivery), procedureOf(OrderDelivery), nullptr, Request::None, presenter)
{
    declare({&o.e_ender, &o.e_numero, &o.e_bairr, &o.e_cep, &o.id_municipio_entrega, &o.e_munic, &o.e_estad,
             QStringLiteral("VDA:E_"), QStringLiteral("VDA:ID_MUNICIPIO_ENTREGA")},
            OrderDelivery);
}

// The local lambdas capture a and p by reference and run only before declare returns. The
// callbacks they register capture by value instead: this, the field pointers, and a copy of a for
// onRefresh. They need that because they outlive this call.
void AddressForm::declare(const AddressFields &a, Kind kind)
{
    FormOptions o;
    o.okCancel = false;
    form_.setOptions(o);
    const QString &p = a.prefix;
    auto number = [&] {
        if (a.number)
            form_.entry(p + QStringLiteral("NUMERO"), QStringLiteral("Nº:"), QStringLiteral("s20"), a.number)
                .tip(QStringLiteral("Número Endereço Entrega"));
    };
    auto municipality = [&] {
        const QString tip =
            kind == Billing ? QStringLiteral("Município Cobrança") : QStringLiteral("Município Entrega");
        form_
            .entry(a.municipalityField,
                   kind == OrderDelivery ? QStringLiteral("Municipio:") : QStringLiteral("Município:"),
                   QStringLiteral("n06"), a.municipality)
            .tip(tip)
            .lookup([this](Lookups &l) { return l.municipality(mun_.rec); },
                    [this, id = a.municipality] {
                        // A typed id is accepted only when the municipality table has a row with
                        // that id.
                        mun_.rec.id = *id;
                        return mun_.get(Municip::KEYID) == NoError;
                    },
                    [this, id = a.municipality] { *id = mun_.rec.id; });
    };
    auto shown = [&] {
        form_.display(p + QStringLiteral("MUNIC"), QString(), [n = a.municipalityName] { return n->value(); })
            .tip(QStringLiteral("Municipio"))
            .width(30);
        form_.display(p + QStringLiteral("ESTAD"), QString(), [st = a.state] { return st->value(); })
            .tip(QStringLiteral("Estado"))
            .sameRow()
            .width(2);
    };
    auto close = [&] {
        form_.button(QStringLiteral("BUTTON_FECHAR"), QStringLiteral("&Fechar"),
                     [this] { form_.done(Response::Cancelled); });
    };

    form_.entry(p + QStringLiteral("ENDER"), QStringLiteral("Endereço:"), QStringLiteral("s50"), a.street);
    // For an order's delivery address the number entry comes right after the street.
    if (kind == OrderDelivery)
        number();
    form_.entry(p + QStringLiteral("BAIRR"), QStringLiteral("Bairro:"), QStringLiteral("s20"), a.district)
        .tip(QStringLiteral("Bairro"));
    form_.entry(p + QStringLiteral("CEP"), QStringLiteral("CEP:"), QStringLiteral("s9"), a.cep)
        .tip(QStringLiteral("CEP"))
        .onAccept([this, cep = a.cep](bool) {
            *cep = punctuateCep(*cep);
            if (isCep(*cep))
                return true;
            form_.presenter()->show(Message::notice(QStringLiteral("CEP inválido! Informe os 8 dígitos do CEP.")));
            return false;
        });
    // An order puts the municipality entry before the name/state displays and the close button.
    // The customer kinds place the displays and the button first, then the municipality and number
    // entries.
    if (kind == OrderDelivery) {
        municipality();
        shown();
        close();
    } else {
        shown();
        close();
        municipality();
        number();
    }
    form_.onRefresh([this, a] {
        // An id with no row clears the table's record, so the name and state copied next come from
        // the cleared record and not from an earlier lookup.
        mun_.rec.id = *a.municipality;
        if (mun_.get(Municip::KEYID) != NoError)
            mun_.clear();
        *a.municipalityName = mun_.rec.nome.value();
        *a.state = mun_.rec.estado.value();
    });
}

} // namespace zev::customers
