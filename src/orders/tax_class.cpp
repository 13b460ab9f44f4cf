/*
 * Reads two tax classifications, one from the order notes and one from the customer.
 * invoiceFraction scans the notes for a code worth some tenths. taxpayerClass maps the customer's
 * person type, final-consumer flag and registration indicator to a class, and stRates puts that
 * class in the key of the ICMS-ST rate lookup.
 */
#include "orders/tax_class.h"

#include "store/handle.h"
#include "store/table_rules.h"

namespace zev::orders {

Decimal invoiceFraction(Database &db, const QString &notes, FractionRule rule)
{
    struct Code {
        const char *text;
        int tenths;
    };
    if (configSwitch(db, kSwitchInvoiceFraction)) {
        static const Code codes[] = {{"N0", 0},  {"$$", 0}, {"N1", 1}, {"N2", 2}, {"N3", 3}, {"N4", 4}, {"N5", 5},
                                     {"###", 5}, {"N6", 6}, {"N7", 7}, {"##", 7}, {"N8", 8}, {"N9", 9}};
        // The first table entry found in the notes wins: "N0" beats "N5" when both appear, and a
        // note with "###" gives 5, not 7, because "###" is checked before "##".
        for (const Code &c : codes)
            if (notes.contains(QLatin1String(c.text)))
                return Decimal::scaled(c.tenths, 1);
        return Decimal(1);
    }
    if (rule == FractionRule::ItemForm)
        return Decimal(1);
    for (int n = 0; n <= 9; ++n)
        if (notes.contains(QStringLiteral("#N%1#").arg(n)))
            return Decimal::scaled(n, 1);
    return Decimal(1);
}

int taxpayerClass(const Clientes &c, TaxpayerRule rule)
{
    if (rule == TaxpayerRule::Order)
        return c.pesso == 2 ? 2 : (c.consfinal ? 0 : 1);
    const bool contributor = c.indicador_ie == 1 || c.indicador_ie == 2;
    if (c.pesso == 2)
        return contributor ? 4 : 2;
    if (c.consfinal && contributor)
        return 3;
    return contributor ? 1 : 0;
}

StIcms stRates(const OrderContext &ctx, const Produto &p, TaxpayerRule rule)
{
    Table<StIcms> t(ctx.db);
    t.clear();
    t.rec.id_empresa = ctx.activeCompany;
    t.rec.cod_st = p.cod_st;
    t.rec.uf = ctx.customerState();
    t.rec.st_especifica = ctx.customer.st_especifica.value();
    t.rec.contribuinte_icms = uint8_t(taxpayerClass(ctx.customer, rule));
    // A failed lookup clears the record, so no fields of the search key or of another row come
    // back as rates.
    if (t.get(StIcms::KEYCOD_ST2) != NoError)
        t.clear();
    return t.rec;
}

} // namespace zev::orders
