#pragma once

#include "store/handle.h"
#include "store/tables.h"

#include <QString>

#include <vector>

// Rules of the product list that need no window: which products it shows,
// the prices of a chosen price list, and the price of one unit of a pack.
namespace zev::catalogue {

// The situation filter ("Situação:"): ATIVO.

// Program-written SQL over the product columns with its values.
struct ProductFilter {
    QString sql;
    std::vector<store::SqlValue> args;
};

// Products of the company in the situation, and, when `nameContains` is not
// blank, whose name contains it in any case (letters folded as the name key
// folds them).
ProductFilter productFilter(uint8_t situation, int32_t company, const QString &nameContains = {});

// V:PRECO_ITEM: the price of one unit of a product sold in packs of
// `packQuantity` (the price itself when the pack quantity is not above 0),
// with 4 places.
Dec<15, 4> singleUnitPrice(const Decimal &price, const Decimal &packQuantity);

// The price list of a company by its code (PAUTA:KEYCODIGO); false, and the
// record cleared, when the code is 0 or there is none.
bool readPriceList(store::Table<store::Pauta> &pauta, int32_t company, int32_t code);

// The prices the product list shows: the product's own, or those of the
// chosen price list (0 for a product the list does not hold).
class ListPrices {
public:
    explicit ListPrices(store::Database &db);

    // Chooses the price list `code` of the company; 0 or a code that does not
    // exist means the products' own prices (false then).
    bool choose(int32_t company, int32_t code);
    bool chosen() const { return chosen_; }
    const store::Pauta &priceList() const { return pauta_.rec; }

    // PRO:PRECO, PRO:PREC2 and PRO:PREC3 of the product as the list shows them.
    struct Prices {
        Dec<13, 4> preco, prec2, prec3;
    };
    Prices of(const store::Produto &p);
    // "Preço 1" of the list and V:PRECO_ITEM.
    Dec<13, 4> price1(const store::Produto &p) { return of(p).preco; }
    Dec<15, 4> unitPrice(const store::Produto &p)
    {
        return singleUnitPrice(price1(p).value(), p.qtd_embalagem.value());
    }

private:
    store::Table<store::Pauta> pauta_;
    store::Table<store::PauxPro> row_;
    bool chosen_ = false;
};

} // namespace zev::catalogue
