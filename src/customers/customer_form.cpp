/*
 * Builds the customer registration form over a customer table. Its pages are a registration page,
 * a physical-person page, three legal-entity pages and an other-information page. Which pages show
 * depends on pesso: 1 is Jurídica, 2 is Física and 3 is Exportação. The declare methods add fields
 * page by page. prime fills defaults for a new record, refresh rereads the municipality, price
 * list, seller, payment form and partners for display, and beforeOkPass applies the final rules.
 * Accept rules check CNPJ/CPF, CEP and state registration through the helper library. The address
 * buttons open an AddressForm over the same record through run_.
 */
#include "customers/customer_form.h"

#include "common/config_files.h"
#include "common/stddate.h"
#include "common/text.h"
#include "customers/customer_rules.h"
#include "outside/zevutils.h"
#include "store/codes.h"
#include "store/table_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

namespace {
QString titleFor(Request r)
{
    switch (r) {
    case Request::Insert:
        return QStringLiteral("Novo");
    case Request::Change:
        return QStringLiteral("Edita");
    case Request::View:
        return QStringLiteral("Consultar");
    default:
        return QStringLiteral("Clientes");
    }
}

// The helper library takes the 18-character fields with their blanks.
QByteArray field18(const QString &s)
{
    // Pads with blanks, or cuts, to exactly 18 characters before encoding. For example, "ISENTO"
    // is sent as ISENTO followed by 12 blanks.
    return s.leftJustified(18, u' ', true).toUtf8();
}
} // namespace

CustomerForm::CustomerForm(Table<Clientes> &customer, Request request, int32_t company, Presenter *presenter,
                           FormRunner run)
    : cli_(customer), rec_(customer.rec), company_(company), run_(std::move(run)), mun_(customer.db()),
      pauta_(customer.db()), ven_(customer.db()), forpag_(customer.db()), soc_(customer.db()),
      cfg_(companyConfig(customer.db(), company)),
      form_(customer, request, QStringLiteral("Clientes"), QStringLiteral("UpdateCLIENTES"), presenter)
{
    FormOptions o;
    o.batchInsert = true;
    o.changedWarning = ChangedWarning::Customer15;
    // A cancelled new customer takes its partners with it: its id is given
    // again to the next new customer, who would otherwise inherit them.
    o.cancelDeletesDependants = true;
    form_.setOptions(o);
    // New ids on the id key come from localCustomerId.
    form_.setNumbering(Clientes::KEYID, localCustomerId);
    form_.setDuplicateText(Clientes::KEYID, QStringLiteral("Id"));
    form_.setPageTitle(Registration, QStringLiteral("Cadastro"));
    form_.addPage(QStringLiteral("PF"));
    form_.addPage(QStringLiteral(" Pessoa Jurídica (1)"));
    form_.addPage(QStringLiteral("Pessoa Jurídica (2)"));
    form_.addPage(QStringLiteral("Pessoa Jurídica (3)"));
    form_.addPage(QStringLiteral("Outras Informações"));
    // The physical-person page shows only for pesso 2. The three legal-entity pages show for 1 or
    // 3.
    form_.setPageVisibleIf(Person, [this] { return rec_.pesso == 2; });
    for (int p : {Company1, Company2, Company3})
        form_.setPageVisibleIf(p, [this] { return rec_.pesso == 1 || rec_.pesso == 3; });

    declareRegistration();
    declareRegistrationContact();
    declarePerson();
    declareCompany();
    declareCompanyTerms();
    declarePartners();
    declareOther();
    declareOtherTerms();

    form_.onPrime([this] { prime(); });
    // The person page was added as "PF" and takes its full title here, together with a title that
    // fits the request, each time the form opens.
    form_.onOpen([this] {
        form_.setTitle(titleFor(form_.request()));
        form_.setPageTitle(Person, QStringLiteral("Pessoa Física"));
    });
    form_.onRefresh([this] { refresh(); });
    form_.beforeOkPass([this] { return beforeOkPass(); });
}

CustomerForm::~CustomerForm() = default;

void CustomerForm::prime()
{
    // Defaults for a new record: active, dated today, class B, the person kind last chosen, and
    // the seller set in the company configuration.
    rec_.ativo = 1;
    rec_.data = stddate::today();
    rec_.classe = QStringLiteral("B");
    rec_.pesso = uint8_t(cfg::readPref(cfg::kClientesPessoa));
    rec_.cod_vendedor = cfg_.cod_vendedor;
}

void CustomerForm::declareRegistration()
{
    form_.entry(&Clientes::id, QStringLiteral("Id:"), QStringLiteral("N06")).skip();
    form_
        .dropList(&Clientes::pesso, QStringLiteral("Pessoa:"),
                  {{QStringLiteral("Jurídica"), QStringLiteral("1")},
                   {QStringLiteral("Física"), QStringLiteral("2")},
                   {QStringLiteral("Exportação"), QStringLiteral("3")}})
        .onAccept([this](bool) {
            // Stores the chosen kind as a preference, so the next new customer is primed with it.
            cfg::writePref(cfg::kClientesPessoa, rec_.pesso);
            return true;
        });
    form_.entry(&Clientes::cgcpf, QStringLiteral("CNPJ / CPF:"), QStringLiteral("s18"))
        .promptIf([this] {
            return rec_.pesso == 1   ? QStringLiteral("CNPJ: ")
                   : rec_.pesso == 2 ? QStringLiteral("CPF: ")
                                     : QStringLiteral("Doc.: ");
        })
        .onAccept([this](bool okPass) { return documentRule(okPass); });
    form_.entry(&Clientes::razao, QStringLiteral("Nome/Razão:"), QStringLiteral("s50"));
    form_.entry(&Clientes::ender, QStringLiteral("Endereço:"), QStringLiteral("s50"));
    form_.entry(&Clientes::num_endereco, QStringLiteral("Número:"), QStringLiteral("s20"))
        .tip(QStringLiteral("Número do Endereço"));
    form_.entry(&Clientes::compl_, QStringLiteral("Complemento:"), QStringLiteral("s40"));
    form_.entry(&Clientes::cxpostal, QStringLiteral("Caixa Postal:"), QStringLiteral("n05"))
        .tip(QStringLiteral("Caixa Postal"));
    form_.entry(&Clientes::bairr, QStringLiteral("Bairro:"), QStringLiteral("s20"));
    form_.entry(&Clientes::cep, QStringLiteral("CEP:"), QStringLiteral("s9")).onAccept([this](bool) {
        rec_.cep = punctuateCep(rec_.cep);
        if (isCep(rec_.cep))
            return true;
        form_.presenter()->show(Message::notice(QStringLiteral("CEP inválido! Informe os 8 dígitos do CEP.")));
        return false;
    });
    form_.entry(&Clientes::id_municipio, QStringLiteral("Municipio:"), QStringLiteral("n06"))
        .tip(QStringLiteral("Municipio"))
        .lookup([this](Lookups &l) { return l.municipality(mun_.rec); }, [this] { return readMunicipality(); },
                [this] { rec_.id_municipio = mun_.rec.id; });
    form_.display(QStringLiteral("MUN:NOME"), QString(), [this] { return mun_.rec.nome.value(); })
        .tip(QStringLiteral("Nome"))
        .sameRow();
    form_.display(QStringLiteral("MUN:ESTADO"), QStringLiteral("Estado:"), [this] { return mun_.rec.estado.value(); })
        .tip(QStringLiteral("Estado"))
        .sameRow()
        .width(2);
    form_.button(QStringLiteral("BUTTON_ENTREGA"), QStringLiteral("End. &Entrega"), [this] { runAddress(true); });
    form_.button(QStringLiteral("BUTTON_COBRANCA"), QStringLiteral("End. Co&brança"), [this] { runAddress(false); })
        .sameRow();
}

void CustomerForm::declareRegistrationContact()
{
    form_.entry(&Clientes::ddd, QStringLiteral("Telefone:"), QStringLiteral("s4"));
    form_.entry(&Clientes::telef, QString(), QStringLiteral("s35")).sameRow().tip(QStringLiteral("Telefone"));
    form_.entry(&Clientes::fax, QStringLiteral("Fax:"), QStringLiteral("s8"));
    form_.check(&Clientes::consfinal, QStringLiteral("Consumidor Final"));
    form_.entry(&Clientes::cod_vendedor, QStringLiteral("Vendedor:"), QStringLiteral("N06"))
        .skip()
        .tip(QStringLiteral("Vedendor/Representante"));
    form_.display(QStringLiteral("VEN:NOME"), QString(), [this] { return ven_.rec.nome.value(); })
        .tip(QStringLiteral("Nome"))
        .sameRow();
    form_
        .dropList(&Clientes::indicador_ie, QStringLiteral("Indicador IE:"),
                  {{QStringLiteral("1-Contribuinte ICMS"), QStringLiteral("1")},
                   {QStringLiteral("2-Contribuinte Isento de Inscrição"), QStringLiteral("2")},
                   {QStringLiteral("9-Não Contribuinte"), QStringLiteral("9")}})
        .tip(QStringLiteral("Indicador da IE: 1-Contribuinte ICMS, 2-Contribuinte Isento de Inscrição, "
                            "9-Não Contribuinte"))
        .onAccept([this](bool) { return rec_.indicador_ie != 0; });
    form_.entry(&Clientes::inscr, QStringLiteral("Ins. Estadual:"), QStringLiteral("s18"))
        .visibleIf([this] { return rec_.pesso >= 1 && rec_.pesso <= 3; })
        .onAccept([this](bool okPass) { return registrationRule(okPass); });
    form_.check(&Clientes::ativo, QStringLiteral("Ativo"));
    form_.entry(&Clientes::data, QStringLiteral("Data do cadastro:"), QStringLiteral("d06b"));
}

bool CustomerForm::documentRule(bool okPass)
{
    Q_UNUSED(okPass); // every step of this rule also runs in the OK pass
    // A legal entity's document is punctuated as a CNPJ and a physical person's as a CPF. An empty
    // document skips the digit check. A CNPJ that fails rejects the entry with no message from
    // this form, while a failed CPF shows one. Exportação (3) gets neither check.
    if (rec_.pesso == 1) {
        rec_.cgcpf = punctuateCnpj(rec_.cgcpf);
        if (documentHasValue(rec_.cgcpf) && CNPJ(field18(rec_.cgcpf).constData(), 1) == 0)
            return false;
    } else if (rec_.pesso == 2) {
        rec_.cgcpf = punctuateCpf(rec_.cgcpf);
        if (documentHasValue(rec_.cgcpf) && CPF(field18(rec_.cgcpf).constData()) == 0) {
            form_.presenter()->show(Message::error(QStringLiteral("CPF inválido!")));
            return false;
        }
    }
    // Duplicates are looked for only on insert, and only when a document was given.
    if (form_.request() == Request::Insert && !rec_.cgcpf.isEmpty() && duplicateDocument())
        return false;
    return true;
}

bool CustomerForm::duplicateDocument()
{
    Table<Clientes> other(cli_.db());
    other.rec.cgcpf = rec_.cgcpf;
    other.rec.suf_cgcpf = rec_.suf_cgcpf;
    // It is not a duplicate when no customer has this document and suffix, or when the match is
    // the very row being edited.
    if (other.get(Clientes::KEYCGC) != NoError || other.position() == cli_.position())
        return false;
    form_.presenter()->show(Message::notice(QStringLiteral("Cliente já cadastrado ( Id: ")
                                            + formatNumber(Decimal(other.rec.id), u"n06") + QStringLiteral(").")));
    return true;
}

bool CustomerForm::registrationRule(bool okPass)
{
    // Indicator 1 (ICMS contributor) requires a state registration.
    if (rec_.indicador_ie == 1 && rec_.inscr.isEmpty())
        return false;
    const bool exempt = clip(rec_.inscr.value()).compare(u"ISENTO", Qt::CaseInsensitive) == 0;
    // The state check runs only for a legal entity whose registration is given and is not ISENTO
    // (any case, trailing blanks ignored), and never in the OK pass. It rereads the municipality
    // to get its state, padded or cut to 2 characters.
    if (rec_.pesso == 1 && !rec_.inscr.isEmpty() && !exempt && !okPass) {
        readMunicipality();
        const QByteArray uf = mun_.rec.estado.value().leftJustified(2, u' ', true).toUtf8();
        if (VALIDAIE(uf.constData(), field18(rec_.inscr).constData()) == 0)
            return false;
    }
    return true;
}

bool CustomerForm::readMunicipality()
{
    mun_.rec.id = rec_.id_municipio;
    // On a failed read the table's record is cleared, so the displays show no stale municipality.
    if (mun_.get(Municip::KEYID) == NoError)
        return true;
    mun_.clear();
    return false;
}

bool CustomerForm::readPriceList()
{
    pauta_.rec.id_empresa = company_;
    pauta_.rec.codigo = rec_.cod_pauta;
    if (pauta_.get(Pauta::KEYCODIGO) == NoError)
        return true;
    pauta_.clear();
    return false;
}

void CustomerForm::refresh()
{
    readMunicipality();
    readPriceList();
    ven_.rec.codigo = rec_.cod_vendedor;
    ven_.rec.id_empresa = company_;
    // A seller or payment code of 0 means none: the record is cleared without a read.
    if (rec_.cod_vendedor == 0 || ven_.get(Vendedor::KEYCODIGO) != NoError)
        ven_.clear();
    forpag_.rec.codigo = rec_.forma_pag;
    forpag_.rec.id_empresa = company_;
    if (rec_.forma_pag == 0 || forpag_.get(FormaPag::KEYCODIGO) != NoError)
        forpag_.clear();
    // The partner list is reloaded only when it has been set.
    if (partners_)
        partners_->reload();
}

bool CustomerForm::beforeOkPass()
{
    const QString inscr = clip(rec_.inscr.value());
    // Consumidor Final is forced on for a physical person, and for a legal entity with no
    // registration or with ISENTO. It is never switched off here.
    if (rec_.pesso == 2 || (rec_.pesso == 1 && (inscr.isEmpty() || inscr.compare(u"ISENTO", Qt::CaseInsensitive) == 0)))
        rec_.consfinal = 1;
    // A legal entity needs at least one partner. Otherwise focus moves to the partners field and
    // saving stops.
    if (rec_.pesso == 1 && partners_->count() == 0) {
        partnersField_.focus();
        form_.presenter()->show(Message::notice(QStringLiteral("Favor informar os sócios proprietários!")));
        return false;
    }
    // Editing a customer that is not local shows a warning but still lets the save go on.
    if (form_.request() == Request::Change && !isLocalCustomer(rec_.id) && form_.changedSinceOpen())
        form_.presenter()->show(Message{QStringLiteral("ATENÇÃO"),
                                        QStringLiteral("As alterações feitas no cadastro do cliente, depois de "
                                                       "transmitido o pedido,|não serão mais atualizadas na Matriz!"),
                                        Icon::Exclamation, int(Button::Ok), Button::Ok});
    return true;
}

Response CustomerForm::runAddress(bool delivery)
{
    // The address window edits rec_ itself, so its changes land in this form's record.
    AddressForm address(cli_.db(), rec_, delivery ? AddressForm::Delivery : AddressForm::Billing, form_.presenter());
    return run_(address.model());
}

} // namespace zev::customers
