// The tabs of the customer form after "Cadastro": personal data, company
// data, partners and commercial terms.
#include "customers/customer_form.h"

#include "customers/customer_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

namespace {
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

void CustomerForm::declarePerson()
{
    const int p = Person;
    form_.entry(&Clientes::nome, s("Apelido:"), s("s40"), p);
    form_.dropList(&Clientes::e_civ, s("Estado Civil:"),
                   {{s(" Solteiro(a)"), s("1")},
                    {s(" Casado(a)"), s("2")},
                    {s(" Divorciado(a)"), s("3")},
                    {s(" Viúvo(a)"), s("4")},
                    {s(" Comcubinado(a)"), s("5")}},
                   p);
    form_.dropList(&Clientes::sexo, s("Sexo:"), {{s(" Masculino"), s("1")}, {s(" Feminino"), s("2")}}, p);
    form_.entry(&Clientes::conju, s("Conjuge:"), s("s40"), p);
    form_.entry(&Clientes::nasct, s("Data de Nascimento:"), s("d06B"), p);
    form_.entry(&Clientes::pai, s("Nome do Pai:"), s("s40"), p);
    form_.entry(&Clientes::mae, s("Nome da Mãe:"), s("s40"), p);
    const QString identity = s("Carteira de Identidade");
    form_.entry(&Clientes::ci1, s("Número:"), s("s2"), p).group(identity);
    form_.entry(&Clientes::ci2, QString(), s("n13.`0B"), p).group(identity).sameRow().tip(s("Número"));
    form_.entry(&Clientes::orgex, s("Órgão Emissor:"), s("s5"), p).group(identity);
    form_.entry(&Clientes::uf, s("UF:"), s("s2"), p).group(identity);
    form_.entry(&Clientes::dtemi, s("Data Emissão:"), s("d06B"), p).group(identity);
    const QString work = s("Trabalho");
    form_.entry(&Clientes::l_tra, s("Local:"), s("s40"), p).group(work);
    form_.entry(&Clientes::ocupa, s("Cargo:"), s("s30"), p).group(work);
    form_.entry(&Clientes::t_ser, s("Tempo:"), s("n2"), p).group(work);
    const QString card = s("Carteira de Trabalho");
    form_.entry(&Clientes::ct_nu, s("Número:"), s("n06"), p).group(card);
    form_.entry(&Clientes::ct_se, s("Série:"), s("n05"), p).group(card);
    form_.entry(&Clientes::t_end, s("Tempo Residencia no Endereço (anos):"), s("n2"), p);
    form_.entry(&Clientes::inscr_pro, s("Inscrição Produtor:"), s("s15"), p);
    form_.entry(&Clientes::c_spc, s("Código do SPC:"), s("s10"), p);
}

void CustomerForm::declareCompany()
{
    const int p = Company1;
    form_.entry(&Clientes::nome, s("Fantasia:"), s("s40"), p);
    form_.entry(&Clientes::conta, s("Contato comercial:"), s("s30"), p);
    form_.entry(&Clientes::c_dm_nascto, s("Dt. aniver:"), s("p##/##p"), p);
    form_.entry(&Clientes::c_fone, s("Fone/Ramal:"), s("s20"), p);
    form_.entry(&Clientes::con_f, s("Contato financ.:"), s("s25"), p);
    form_.entry(&Clientes::f_dm_nascto, s("Dt. aniver:"), s("p##/##p"), p);
    form_.entry(&Clientes::f_fone, s("Fone/Ramal:"), s("s20"), p);
    form_.entry(&Clientes::praca, s("Praça de pagto:"), s("s40"), p);
    form_.entry(&Clientes::ceppraca, s("CEP praça:"), s("s9"), p).onAccept([this](bool) {
        const QString t = rec_.ceppraca;
        if (!t.isEmpty() && (t.size() < 6 || t.at(5) != u'-'))
            rec_.ceppraca = punctuateCep(t);
        return true;
    });
}

void CustomerForm::declareCompanyTerms()
{
    const int p = Company2;
    form_.entry(&Clientes::dt_const, s("Data constiuição:"), s("d06b"), p);
    form_.entry(&Clientes::grupo_eco, s("Nome do grupo econômico:"), s("s30"), p);
    form_.entry(&Clientes::hor_descarga, s("Horário descarga:"), s("s15"), p);
    form_.entry(&Clientes::no_reg, s("Nº / Data último reg. contratual:"), s("s10"), p);
    form_.entry(&Clientes::dt_reg, QString(), s("d06b"), p).sameRow().tip(s("Data último reg. contratual"));
    form_.entry(&Clientes::fat_anul, s("Faturamento anual:"), s("n15.`2"), p);
    form_.check(&Clientes::cap_aberto, s("Capital aberto"), p);
    form_.check(&Clientes::con_ac_privado, s("Controle acionário privado"), p);
    form_.check(&Clientes::con_ac_nacional, s("Controle acionário nacional"), p);
    form_.entry(&Clientes::cap_social, s("Capital social:"), s("n14.`2"), p);
    form_.entry(&Clientes::cap_realiz, s("Capital realizado:"), s("n14.`2"), p);
    form_.entry(&Clientes::ramo_ativ, s("Ramo Atividade:"), s("s50"), p);
    form_.entry(&Clientes::cod_ativ_ir, s("Código I.R-Principal atividade:"), s("p####-#p"), p);
    form_.entry(&Clientes::no_empregados, s("Nº de Empregados:"), s("n05"), p);
    const QString products = s("Principais produtos vendidos");
    Str<35> Clientes::*names[] = {&Clientes::princ_produ1, &Clientes::princ_produ2, &Clientes::princ_produ3};
    uint8_t Clientes::*shares[] = {&Clientes::perc_vendas1, &Clientes::perc_vendas2, &Clientes::perc_vendas3};
    for (int i = 0; i < 3; ++i) {
        form_.entry(names[i], QString(), s("s35"), p).group(products).tip(s("Produto %1").arg(i + 1));
        form_.entry(shares[i], s("% s/vendas:"), s("n2"), p).group(products).sameRow();
    }
    form_.check(&Clientes::importa, s("Importa?"), p);
    form_.entry(&Clientes::p_importa, s("%:"), s("n3"), p).sameRow().tip(s("% importado"));
    form_.check(&Clientes::exporta, s("Exporta?"), p);
    form_.entry(&Clientes::p_exporta, s("%:"), s("n3"), p).sameRow().tip(s("% exportado"));
}

void CustomerForm::declarePartners()
{
    partners_ = childRowsOf(
        soc_, &Socios::id_cliente, [this] { return int64_t(rec_.id); }, Socios::KEYID_CLIENTE);
    partners_->setColumns({fieldColumn(s("Nome"), s("@s40"), &Socios::nome, 30),
                           fieldColumn(s("CPF/CNPJ"), s("@s20"), &Socios::cpf_cnpj, 18),
                           fieldColumn(s("Entrada"), s("@d14"), &Socios::ma_entrada, 8),
                           fieldColumn(s("Vl. quotas"), s("@n14.2"), &Socios::vl_quotas, 14)});
    partners_->setForm([this](Request r) {
        PartnerForm partner(soc_, r, form_.presenter());
        return run_(partner.model());
    });
    form_.note(s("Sócios"), Company3);
    partnersField_ = form_.childRows(s("SOCIOS"), partners_, Company3);
}

void CustomerForm::declareOther()
{
    const int p = Other;
    form_.entry(&Clientes::forma_pag, s("Forma de Pagto:"), s("n06"), p).tip(s("Forma de Pagamento Padrão"));
    form_.display(s("FORPAG:DESCR"), QString(), [this] { return forpag_.rec.descr.value(); }, p)
        .sameRow()
        .tip(s("Descrição"));
    form_.entry(&Clientes::inscr_suframa, s("Inscrição Suframa:"), s("s15"), p);
    form_.entry(&Clientes::e_mail, s("e-mail:"), s("s40"), p).onAccept([this](bool) {
        rec_.e_mail = rec_.e_mail.value().toLower();
        if (isMailAddress(rec_.e_mail))
            return true;
        form_.presenter()->show(Message::notice(s("e-mail inválido! Informe um endereço como nome@empresa.com.br.")));
        return false;
    });
    form_.entry(&Clientes::cod_pauta, s("Pauta de Preço:"), s("n06"), p)
        .tip(s("Pauta de Preços"))
        .lookup(
            [this](Lookups &l) { return l.priceList(pauta_.rec); }, [this] { return readPriceList(); },
            [this] { rec_.cod_pauta = pauta_.rec.codigo; });
    form_.display(s("PAUTA:DESCRICAO"), QString(), [this] { return pauta_.rec.descricao.value(); }, p)
        .sameRow()
        .tip(s("Descrição"));
    form_.entry(&Clientes::www, s("www:"), s("s40"), p).onAccept([this](bool) {
        rec_.www = rec_.www.value().toLower();
        return true;
    });
}

void CustomerForm::declareOtherTerms()
{
    const int p = Other;
    form_.memo(&Clientes::i_com, s("Informações Comerciais"), p).onAccept([this](bool) {
        if (!rec_.i_com.trimmed().isEmpty())
            return true;
        form_.presenter()->show(Message::notice(s("Favor informar fornecedores com telefone!")));
        return false;
    });
    form_.memo(&Clientes::i_ban, s("Informações Bancárias"), p);
    form_.memo(&Clientes::obs, s("Anotações"), p);
    form_.check(&Clientes::alerta, s("Alertar operador sobre esta anotação"), p);
    form_.dropList(&Clientes::classe, s("Classe:"),
                   {{s(" A - Ótimo"), s("A")}, {s(" B - Bom"), s("B")}, {s(" C - Ruim"), s("C")}, {s(" D - Péssimo"), s("D")}},
                   p)
        .disabled();
    form_.entry(&Clientes::limcred, s("Limite Credito:"), s("n10.`2"), p);
    form_.entry(&Clientes::tolatr, s("Tolerância atraso:"), s("n3"), p);
    form_.check(&Clientes::lib_cred, s("Credito liberado"), p).disabled();
}

} // namespace zev::customers
