/*
 * Implements the product-list rules that need no window. They build the SQL filter for a
 * situation, a company and an optional name fragment, divide a price by a pack quantity, and read
 * a company's price list by code. ListPrices keeps the chosen list in pauta_ between calls. Until
 * choose() succeeds, of() returns the product's own three prices.
 */
#include "catalogue/product_rules.h"

#include "common/text.h"
#include "store/codes.h"
#include "store/schema.h"

namespace zev::catalogue {

using namespace zev::store;

ProductFilter productFilter(uint8_t situation, int32_t company, const QString &nameContains)
{
    ProductFilter f;
    f.sql = activeFilterSql() + QStringLiteral(" AND id_empresa = ?");
    // The arguments must follow the "?" marks in order: the situation twice for the active-filter
    // text, then the company.
    f.args = {SqlValue::integer(situation), SqlValue::integer(situation), SqlValue::integer(company)};
    const QString text = clip(nameContains);
    // Text that is blank after clip() adds no name condition.
    if (!text.isEmpty()) {
        // The folded copy of the name is what the name key orders by.
        f.sql +=
            QStringLiteral(" AND instr(") + schema::foldedColumn(QStringLiteral("nome")) + QStringLiteral(", ?) > 0");
        // Both sides are case-folded, so instr() > 0 matches the fragment anywhere in the name,
        // whatever its case.
        f.args.push_back(SqlValue::text(foldCase(text)));
    }
    return f;
}

Dec<15, 4> singleUnitPrice(const Decimal &price, const Decimal &packQuantity)
{
    // A quantity of 0 or below returns the price undivided, so there is no division by zero. For
    // example, a price of 12 with a pack of 4 gives 3.
    if (packQuantity > Decimal())
        return price / packQuantity;
    return price;
}

bool readPriceList(Table<Pauta> &pauta, int32_t company, int32_t code)
{
    // The record is cleared first, so a code of 0 also leaves it empty.
    pauta.clear();
    if (code == 0)
        return false;
    pauta.rec.id_empresa = company;
    pauta.rec.codigo = code;
    if (pauta.get(Pauta::KEYCODIGO) == NoError)
        return true;
    pauta.clear();
    return false;
}

ListPrices::ListPrices(Database &db) : pauta_(db), row_(db) {}

bool ListPrices::choose(int32_t company, int32_t code)
{
    chosen_ = readPriceList(pauta_, company, code);
    return chosen_;
}

ListPrices::Prices ListPrices::of(const Produto &p)
{
    if (!chosen_)
        return {p.preco, p.prec2, p.prec3};
    row_.clear();
    row_.rec.id_pauta = pauta_.rec.id;
    row_.rec.id_prod = p.id;
    // A product the list does not hold gets a cleared row, so its three list prices come back as
    // 0.
    if (row_.get(PauxPro::KEYPRODUTO) != NoError)
        row_.clear();
    return {row_.rec.preco1, row_.rec.preco2, row_.rec.preco3};
}

} // namespace zev::catalogue
