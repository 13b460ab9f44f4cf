/*
 * Builds the partner form over a Socios table. It sets Portuguese OK and cancel captions, replaces
 * the title with one that depends on the request when the form opens, and declares six entries.
 * Only the CPF/CNPJ entry has an accept rule, which lays a bare document into its punctuation.
 */
#include "customers/customer_form.h"

#include "customers/customer_rules.h"

namespace zev::customers {

using namespace zev::store;
using namespace zev::ui;

PartnerForm::PartnerForm(Table<Socios> &partner, Request request, Presenter *presenter)
    : form_(partner, request, QStringLiteral("Update the SOCIOS File"), QStringLiteral("UpdSOCIOS"), presenter)
{
    FormOptions o;
    o.okText = QStringLiteral("&Ok");
    o.cancelText = QStringLiteral("&Cancela");
    form_.setOptions(o);
    // Only Insert and Change get a new title. Any other request keeps "Update the SOCIOS File".
    form_.onOpen([this] {
        if (form_.request() == Request::Insert)
            form_.setTitle(QStringLiteral("Novo Sócio"));
        else if (form_.request() == Request::Change)
            form_.setTitle(QStringLiteral("Editar Sócio"));
    });
    form_.entry(&Socios::nome, QStringLiteral("Nome/Razão Social:"), QStringLiteral("s40")).tip(QStringLiteral("Nome"));
    form_.entry(&Socios::cpf_cnpj, QStringLiteral("CPF/CNPJ:"), QStringLiteral("s18"))
        .tip(QStringLiteral("CPF"))
        .onAccept([this](bool okPass) {
            // Punctuates only when accept runs with okPass false; with okPass true the text is
            // kept as it stands. It always returns true, so the document is never refused.
            if (!okPass)
                form_.rec.cpf_cnpj = punctuatePartnerDocument(form_.rec.cpf_cnpj);
            return true;
        });
    form_.entry(&Socios::naciona, QStringLiteral("Nacionalidade:"), QStringLiteral("s20"))
        .tip(QStringLiteral("Nacionalidade"));
    form_.entry(&Socios::ma_entrada, QStringLiteral("Mês/Ano de entrada:"), QStringLiteral("d014B"))
        .tip(QStringLiteral("Mês/Ano de entrada"));
    form_.entry(&Socios::vl_quotas, QStringLiteral("Valor das quotas:"), QStringLiteral("n14.`2"))
        .tip(QStringLiteral("Valor das quotas"));
    form_.entry(&Socios::funcao, QStringLiteral("Função na empresa:"), QStringLiteral("s20"))
        .tip(QStringLiteral("Função na empresa"));
}

} // namespace zev::customers
