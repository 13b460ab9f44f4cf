#pragma once

#include "store/tables.h"
#include "ui/form.h"

namespace zev::catalogue {

// "Consulta Produto" (UpdProduto): the product in the buffer, shown and
// never changed, whatever the request.
class ProductForm {
public:
    enum Page { Product, Prices };

    ProductForm(store::Table<store::Produto> &product, Presenter *presenter);
    ui::Form<store::Produto> &model() { return form_; }

private:
    ui::Form<store::Produto> form_;
};

} // namespace zev::catalogue
