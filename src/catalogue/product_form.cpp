#include "catalogue/product_form.h"

#include "catalogue/texts.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

ProductForm::ProductForm(Table<Produto> &product, Presenter *presenter)
    : form_(product, Request::View, u8("Consulta Produto"), u8("UpdProduto"), presenter)
{
    FormOptions o;
    o.okShown = false;
    o.cancelText = u8("&Fechar");
    form_.setOptions(o);
    form_.setPageTitle(Product, u8("Produto"));
    form_.addPage(u8("Preço"));
    form_.entry(&Produto::codigo, u8("Código:"), u8("s14"));
    form_.entry(&Produto::cod_barras, u8("Código de Barras:"), u8("s14"));
    form_.entry(&Produto::nome, u8("Descrição:"), u8("s150"));
    form_.entry(&Produto::refer, u8("Referência:"), u8("s20"));
    form_.entry(&Produto::unida, u8("Unidade:"), u8("s6"));
    form_.entry(&Produto::cod_ncm, u8("Código NCM:"), u8("s8"));
    form_.entry(&Produto::ex_ipi, u8("EX-TIPI:"), u8("s3"));
    form_.entry(&Produto::aliq_ipi, u8("Alíquota de IPI:"), u8("n6`2"));
    form_.entry(&Produto::vol_m3, u8("Volume em M3:"), u8("n10`6"));
    form_.entry(&Produto::pesol, u8("Peso Líquido:"), u8("n-16`3"));
    form_.entry(&Produto::pesob, u8("Peso Bruto:"), u8("n-16`3"));
    form_.entry(&Produto::qtd_estoque, u8("Qtdade Estoque:"), u8("n-15`3"));
    form_.entry(&Produto::qtd_volume, u8("Qtd Volume:"), u8("n12`3"));
    form_.entry(&Produto::classe_abc, u8("Classe ABC:"), u8("s1"));
    form_.entry(&Produto::qtd_embalagem, u8("Qtdade p/Embalagem:"), u8("n15`4"));
    form_.entry(&Produto::preco, u8("Preço 1:"), u8("n12`4"), Prices);
    form_.entry(&Produto::prec2, u8("Preço 2:"), u8("n12`4"), Prices);
    form_.entry(&Produto::prec3, u8("Preço 3:"), u8("n12`4"), Prices);
    form_.entry(&Produto::datap, u8("Data Preço:"), u8("d06B"), Prices);
    form_.entry(&Produto::desc_padrao, u8("Desconto Padrão:"), u8("N7`2~%~"), Prices);
    form_.entry(&Produto::desc_max, u8("Desconto Máximo:"), u8("N7`2~%~"), Prices);
    form_.entry(&Produto::lote_mul_venda, u8("Lote Múltiplo de Venda:"), u8("n10`3"), Prices);
    form_.entry(&Produto::tx_desc_lote, u8("Taxa Desconto Lote:"), u8("N6`2~%~"), Prices);
    form_.entry(&Produto::id, QString(), u8("n08")).tip(u8("Id"));
}

} // namespace zev::catalogue
