/*
 * Builds the "Consulta Produto" form over the caller's product table. It is opened with the View
 * request, hides the OK button and labels Cancel "&Fechar", so the form only shows the record in
 * the buffer and offers no way to save it. Entries given no page argument go on the first page,
 * titled "Produto". Entries passed Prices go on the second page, added as "Preço". The presenter
 * drives the form through model().
 */
#include "catalogue/product_form.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

ProductForm::ProductForm(Table<Produto> &product, Presenter *presenter)
    : form_(product, Request::View, QStringLiteral("Consulta Produto"), QStringLiteral("UpdProduto"), presenter)
{
    FormOptions o;
    // With nothing to save, only the closing button is left, and it is relabelled to say so.
    o.okShown = false;
    o.cancelText = QStringLiteral("&Fechar");
    form_.setOptions(o);
    // Page 0 is Product in the Page enum; the next line adds page 1, which is the index Prices
    // stands for in the entries below.
    form_.setPageTitle(Product, QStringLiteral("Produto"));
    form_.addPage(QStringLiteral("Preço"));
    // Each entry binds a Produto field to a label and a display picture; the picture sets how the
    // field value is shown.
    form_.entry(&Produto::codigo, QStringLiteral("Código:"), QStringLiteral("s14"));
    form_.entry(&Produto::cod_barras, QStringLiteral("Código de Barras:"), QStringLiteral("s14"));
    form_.entry(&Produto::nome, QStringLiteral("Descrição:"), QStringLiteral("s150"));
    form_.entry(&Produto::refer, QStringLiteral("Referência:"), QStringLiteral("s20"));
    form_.entry(&Produto::unida, QStringLiteral("Unidade:"), QStringLiteral("s6"));
    form_.entry(&Produto::cod_ncm, QStringLiteral("Código NCM:"), QStringLiteral("s8"));
    form_.entry(&Produto::ex_ipi, QStringLiteral("EX-TIPI:"), QStringLiteral("s3"));
    form_.entry(&Produto::aliq_ipi, QStringLiteral("Alíquota de IPI:"), QStringLiteral("n6`2"));
    form_.entry(&Produto::vol_m3, QStringLiteral("Volume em M3:"), QStringLiteral("n10`6"));
    form_.entry(&Produto::pesol, QStringLiteral("Peso Líquido:"), QStringLiteral("n-16`3"));
    form_.entry(&Produto::pesob, QStringLiteral("Peso Bruto:"), QStringLiteral("n-16`3"));
    form_.entry(&Produto::qtd_estoque, QStringLiteral("Qtdade Estoque:"), QStringLiteral("n-15`3"));
    form_.entry(&Produto::qtd_volume, QStringLiteral("Qtd Volume:"), QStringLiteral("n12`3"));
    form_.entry(&Produto::classe_abc, QStringLiteral("Classe ABC:"), QStringLiteral("s1"));
    form_.entry(&Produto::qtd_embalagem, QStringLiteral("Qtdade p/Embalagem:"), QStringLiteral("n15`4"));
    // From here on the entries pass Prices, so they appear on the "Preço" page and not on the
    // first one.
    form_.entry(&Produto::preco, QStringLiteral("Preço 1:"), QStringLiteral("n12`4"), Prices);
    form_.entry(&Produto::prec2, QStringLiteral("Preço 2:"), QStringLiteral("n12`4"), Prices);
    form_.entry(&Produto::prec3, QStringLiteral("Preço 3:"), QStringLiteral("n12`4"), Prices);
    form_.entry(&Produto::datap, QStringLiteral("Data Preço:"), QStringLiteral("d06B"), Prices);
    form_.entry(&Produto::desc_padrao, QStringLiteral("Desconto Padrão:"), QStringLiteral("N7`2~%~"), Prices);
    form_.entry(&Produto::desc_max, QStringLiteral("Desconto Máximo:"), QStringLiteral("N7`2~%~"), Prices);
    form_.entry(&Produto::lote_mul_venda, QStringLiteral("Lote Múltiplo de Venda:"), QStringLiteral("n10`3"), Prices);
    form_.entry(&Produto::tx_desc_lote, QStringLiteral("Taxa Desconto Lote:"), QStringLiteral("N6`2~%~"), Prices);
    // The id entry has an empty label, so only its "Id" tooltip names it.
    form_.entry(&Produto::id, QString(), QStringLiteral("n08")).tip(QStringLiteral("Id"));
}

} // namespace zev::catalogue
