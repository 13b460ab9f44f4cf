// The tabs of the customer form after "Cadastro": personal data, company
// data, partners and commercial terms.
#include "customers/customer_form.h"

#include "customers/customer_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

// Declares the Person tab for an individual customer. Every field carries page index p, which
// places it on that tab.
void CustomerForm::declarePerson()
{
    const int p = Person;
    // The same nome field is declared again on the Company1 tab as "Fantasia:". Both tabs edit one
    // member under different labels.
    form_.entry(&Clientes::nome, QStringLiteral("Apelido:"), QStringLiteral("s40"), p);
    // A drop list stores the second string of the chosen pair ("1" to "5") in e_civ. The first
    // string, with its leading space, is only what is shown.
    form_.dropList(&Clientes::e_civ, QStringLiteral("Estado Civil:"),
                   {{QStringLiteral(" Solteiro(a)"), QStringLiteral("1")},
                    {QStringLiteral(" Casado(a)"), QStringLiteral("2")},
                    {QStringLiteral(" Divorciado(a)"), QStringLiteral("3")},
                    {QStringLiteral(" Viúvo(a)"), QStringLiteral("4")},
                    {QStringLiteral(" Comcubinado(a)"), QStringLiteral("5")}},
                   p);
    form_.dropList(
        &Clientes::sexo, QStringLiteral("Sexo:"),
        {{QStringLiteral(" Masculino"), QStringLiteral("1")}, {QStringLiteral(" Feminino"), QStringLiteral("2")}}, p);
    form_.entry(&Clientes::conju, QStringLiteral("Conjuge:"), QStringLiteral("s40"), p);
    form_.entry(&Clientes::nasct, QStringLiteral("Data de Nascimento:"), QStringLiteral("d06B"), p);
    form_.entry(&Clientes::pai, QStringLiteral("Nome do Pai:"), QStringLiteral("s40"), p);
    form_.entry(&Clientes::mae, QStringLiteral("Nome da Mãe:"), QStringLiteral("s40"), p);
    const QString identity = QStringLiteral("Carteira de Identidade");
    form_.entry(&Clientes::ci1, QStringLiteral("Número:"), QStringLiteral("s2"), p).group(identity);
    // Has no label of its own, so sameRow puts it beside ci1 on the "Número:" row, and the tip
    // names it.
    form_.entry(&Clientes::ci2, QString(), QStringLiteral("n13.`0B"), p)
        .group(identity)
        .sameRow()
        .tip(QStringLiteral("Número"));
    form_.entry(&Clientes::orgex, QStringLiteral("Órgão Emissor:"), QStringLiteral("s5"), p).group(identity);
    form_.entry(&Clientes::uf, QStringLiteral("UF:"), QStringLiteral("s2"), p).group(identity);
    form_.entry(&Clientes::dtemi, QStringLiteral("Data Emissão:"), QStringLiteral("d06B"), p).group(identity);
    const QString work = QStringLiteral("Trabalho");
    form_.entry(&Clientes::l_tra, QStringLiteral("Local:"), QStringLiteral("s40"), p).group(work);
    form_.entry(&Clientes::ocupa, QStringLiteral("Cargo:"), QStringLiteral("s30"), p).group(work);
    form_.entry(&Clientes::t_ser, QStringLiteral("Tempo:"), QStringLiteral("n2"), p).group(work);
    const QString card = QStringLiteral("Carteira de Trabalho");
    form_.entry(&Clientes::ct_nu, QStringLiteral("Número:"), QStringLiteral("n06"), p).group(card);
    form_.entry(&Clientes::ct_se, QStringLiteral("Série:"), QStringLiteral("n05"), p).group(card);
    form_.entry(&Clientes::t_end, QStringLiteral("Tempo Residencia no Endereço (anos):"), QStringLiteral("n2"), p);
    form_.entry(&Clientes::inscr_pro, QStringLiteral("Inscrição Produtor:"), QStringLiteral("s15"), p);
    form_.entry(&Clientes::c_spc, QStringLiteral("Código do SPC:"), QStringLiteral("s10"), p);
}

// Declares the first company tab: trade name, commercial and financial contacts, and the payment
// place with its CEP.
void CustomerForm::declareCompany()
{
    const int p = Company1;
    form_.entry(&Clientes::nome, QStringLiteral("Fantasia:"), QStringLiteral("s40"), p);
    form_.entry(&Clientes::conta, QStringLiteral("Contato comercial:"), QStringLiteral("s30"), p);
    form_.entry(&Clientes::c_dm_nascto, QStringLiteral("Dt. aniver:"), QStringLiteral("p##/##p"), p);
    form_.entry(&Clientes::c_fone, QStringLiteral("Fone/Ramal:"), QStringLiteral("s20"), p);
    form_.entry(&Clientes::con_f, QStringLiteral("Contato financ.:"), QStringLiteral("s25"), p);
    form_.entry(&Clientes::f_dm_nascto, QStringLiteral("Dt. aniver:"), QStringLiteral("p##/##p"), p);
    form_.entry(&Clientes::f_fone, QStringLiteral("Fone/Ramal:"), QStringLiteral("s20"), p);
    form_.entry(&Clientes::praca, QStringLiteral("Praça de pagto:"), QStringLiteral("s40"), p);
    // Punctuates the place's CEP as it is accepted. "12345678" becomes "12345-678", while
    // "12345-678" is skipped because index 5 already holds '-'. Other lengths pass through
    // punctuateCep unchanged. The lambda always returns true, so it never holds the field.
    form_.entry(&Clientes::ceppraca, QStringLiteral("CEP praça:"), QStringLiteral("s9"), p).onAccept([this](bool) {
        const QString t = rec_.ceppraca;
        if (!t.isEmpty() && (t.size() < 6 || t.at(5) != u'-'))
            rec_.ceppraca = punctuateCep(t);
        return true;
    });
}

// Declares the Company2 tab with the legal, capital and trade data of a legal person.
void CustomerForm::declareCompanyTerms()
{
    const int p = Company2;
    form_.entry(&Clientes::dt_const, QStringLiteral("Data constiuição:"), QStringLiteral("d06b"), p);
    form_.entry(&Clientes::grupo_eco, QStringLiteral("Nome do grupo econômico:"), QStringLiteral("s30"), p);
    form_.entry(&Clientes::hor_descarga, QStringLiteral("Horário descarga:"), QStringLiteral("s15"), p);
    form_.entry(&Clientes::no_reg, QStringLiteral("Nº / Data último reg. contratual:"), QStringLiteral("s10"), p);
    // Has no label, so it sits beside no_reg on the "Nº / Data último reg. contratual:" row.
    form_.entry(&Clientes::dt_reg, QString(), QStringLiteral("d06b"), p)
        .sameRow()
        .tip(QStringLiteral("Data último reg. contratual"));
    form_.entry(&Clientes::fat_anul, QStringLiteral("Faturamento anual:"), QStringLiteral("n15.`2"), p);
    form_.check(&Clientes::cap_aberto, QStringLiteral("Capital aberto"), p);
    form_.check(&Clientes::con_ac_privado, QStringLiteral("Controle acionário privado"), p);
    form_.check(&Clientes::con_ac_nacional, QStringLiteral("Controle acionário nacional"), p);
    form_.entry(&Clientes::cap_social, QStringLiteral("Capital social:"), QStringLiteral("n14.`2"), p);
    form_.entry(&Clientes::cap_realiz, QStringLiteral("Capital realizado:"), QStringLiteral("n14.`2"), p);
    form_.entry(&Clientes::ramo_ativ, QStringLiteral("Ramo Atividade:"), QStringLiteral("s50"), p);
    form_.entry(&Clientes::cod_ativ_ir, QStringLiteral("Código I.R-Principal atividade:"), QStringLiteral("p####-#p"),
                p);
    form_.entry(&Clientes::no_empregados, QStringLiteral("Nº de Empregados:"), QStringLiteral("n05"), p);
    const QString products = QStringLiteral("Principais produtos vendidos");
    // Parallel arrays of member pointers. The loop pairs index i of each, so product 1 goes with
    // perc_vendas1, and so on.
    Str<35> Clientes::*names[] = {&Clientes::princ_produ1, &Clientes::princ_produ2, &Clientes::princ_produ3};
    uint8_t Clientes::*shares[] = {&Clientes::perc_vendas1, &Clientes::perc_vendas2, &Clientes::perc_vendas3};
    // Builds three rows, each with a product name field and its share of sales beside it. The tips
    // read "Produto 1" to "Produto 3".
    for (int i = 0; i < 3; ++i) {
        form_.entry(names[i], QString(), QStringLiteral("s35"), p)
            .group(products)
            .tip(QStringLiteral("Produto %1").arg(i + 1));
        form_.entry(shares[i], QStringLiteral("% s/vendas:"), QStringLiteral("n2"), p).group(products).sameRow();
    }
    form_.check(&Clientes::importa, QStringLiteral("Importa?"), p);
    // The percentage sits on the same row as its check box. The two are declared independently,
    // with no rule tying them together.
    form_.entry(&Clientes::p_importa, QStringLiteral("%:"), QStringLiteral("n3"), p)
        .sameRow()
        .tip(QStringLiteral("% importado"));
    form_.check(&Clientes::exporta, QStringLiteral("Exporta?"), p);
    form_.entry(&Clientes::p_exporta, QStringLiteral("%:"), QStringLiteral("n3"), p)
        .sameRow()
        .tip(QStringLiteral("% exportado"));
}

// Builds the partners grid on the Company3 tab. The grid holds the soc_ rows whose id_cliente
// matches, read through the KEYID_CLIENTE key.
void CustomerForm::declarePartners()
{
    // The key comes from a lambda rather than a copied value, so each read uses whatever customer
    // id rec_ holds at that moment.
    partners_ = childRowsOf(
        soc_, &Socios::id_cliente, [this] { return int64_t(rec_.id); }, Socios::KEYID_CLIENTE);
    partners_->setColumns(
        {fieldColumn(QStringLiteral("Nome"), QStringLiteral("@s40"), &Socios::nome, 30),
         fieldColumn(QStringLiteral("CPF/CNPJ"), QStringLiteral("@s20"), &Socios::cpf_cnpj, 18),
         fieldColumn(QStringLiteral("Entrada"), QStringLiteral("@d14"), &Socios::ma_entrada, 8),
         fieldColumn(QStringLiteral("Vl. quotas"), QStringLiteral("@n14.2"), &Socios::vl_quotas, 14)});
    // Each insert, change or view request on a grid row builds a PartnerForm over soc_ and runs it
    // through run_. The grid receives whatever run_ returns.
    partners_->setForm([this](Request r) {
        PartnerForm partner(soc_, r, form_.presenter());
        return run_(partner.model());
    });
    form_.note(QStringLiteral("Sócios"), Company3);
    // The field handle is kept in partnersField_. The note is declared first, so it comes before
    // the grid on the page.
    partnersField_ = form_.childRows(QStringLiteral("SOCIOS"), partners_, Company3);
}

// Declares the commercial fields of the Other tab. declareOtherTerms adds its fields to the same
// page.
void CustomerForm::declareOther()
{
    const int p = Other;
    form_.entry(&Clientes::forma_pag, QStringLiteral("Forma de Pagto:"), QStringLiteral("n06"), p)
        .tip(QStringLiteral("Forma de Pagamento Padrão"));
    // The description is computed on each display from forpag_'s current record. It shows whatever
    // payment method that table holds, not a value stored in the customer.
    form_
        .display(
            QStringLiteral("FORPAG:DESCR"), QString(), [this] { return forpag_.rec.descr.value(); }, p)
        .sameRow()
        .tip(QStringLiteral("Descrição"));
    form_.entry(&Clientes::inscr_suframa, QStringLiteral("Inscrição Suframa:"), QStringLiteral("s15"), p);
    // The address is lowercased before the check, so the lowered text stays in the buffer even
    // when it is refused. A blank address passes, because isMailAddress accepts empty text.
    // Returning false keeps the field open after the notice.
    form_.entry(&Clientes::e_mail, QStringLiteral("e-mail:"), QStringLiteral("s40"), p).onAccept([this](bool) {
        rec_.e_mail = rec_.e_mail.value().toLower();
        if (isMailAddress(rec_.e_mail))
            return true;
        form_.presenter()->show(
            Message::notice(QStringLiteral("e-mail inválido! Informe um endereço como nome@empresa.com.br.")));
        return false;
    });
    // The lookup takes three lambdas: a price-list lookup over pauta_.rec, readPriceList, and a
    // copy of pauta_.rec.codigo into cod_pauta.
    form_.entry(&Clientes::cod_pauta, QStringLiteral("Pauta de Preço:"), QStringLiteral("n06"), p)
        .tip(QStringLiteral("Pauta de Preços"))
        .lookup([this](Lookups &l) { return l.priceList(pauta_.rec); }, [this] { return readPriceList(); },
                [this] { rec_.cod_pauta = pauta_.rec.codigo; });
    form_
        .display(
            QStringLiteral("PAUTA:DESCRICAO"), QString(), [this] { return pauta_.rec.descricao.value(); }, p)
        .sameRow()
        .tip(QStringLiteral("Descrição"));
    // Lowercases the address and always accepts it; no format is checked.
    form_.entry(&Clientes::www, QStringLiteral("www:"), QStringLiteral("s40"), p).onAccept([this](bool) {
        rec_.www = rec_.www.value().toLower();
        return true;
    });
}

// Adds the credit and notes fields to the Other page after declareOther's fields.
void CustomerForm::declareOtherTerms()
{
    const int p = Other;
    // Refuses a blank or whitespace-only commercial information memo, so this text is required
    // whenever its accept runs.
    form_.memo(&Clientes::i_com, QStringLiteral("Informações Comerciais"), p).onAccept([this](bool) {
        if (!rec_.i_com.trimmed().isEmpty())
            return true;
        form_.presenter()->show(Message::notice(QStringLiteral("Favor informar fornecedores com telefone!")));
        return false;
    });
    form_.memo(&Clientes::i_ban, QStringLiteral("Informações Bancárias"), p);
    form_.memo(&Clientes::obs, QStringLiteral("Anotações"), p);
    form_.check(&Clientes::alerta, QStringLiteral("Alertar operador sobre esta anotação"), p);
    // classe and lib_cred are declared disabled, so they are shown but cannot be edited in this
    // form.
    form_
        .dropList(&Clientes::classe, QStringLiteral("Classe:"),
                  {{QStringLiteral(" A - Ótimo"), QStringLiteral("A")},
                   {QStringLiteral(" B - Bom"), QStringLiteral("B")},
                   {QStringLiteral(" C - Ruim"), QStringLiteral("C")},
                   {QStringLiteral(" D - Péssimo"), QStringLiteral("D")}},
                  p)
        .disabled();
    form_.entry(&Clientes::limcred, QStringLiteral("Limite Credito:"), QStringLiteral("n10.`2"), p);
    form_.entry(&Clientes::tolatr, QStringLiteral("Tolerância atraso:"), QStringLiteral("n3"), p);
    form_.check(&Clientes::lib_cred, QStringLiteral("Credito liberado"), p).disabled();
}

} // namespace zev::customers
