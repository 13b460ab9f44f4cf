/*
 * Checks an order as the local store holds it, by reading raw stored values instead of decoded
 * records. numericColumns() builds the select list for a table's numeric fields: a decimal's text,
 * or typeof() for the other numeric types. badNumber() walks those same fields in the same order
 * and finds the first value that is no number. storedOrderProblem() applies this to the order's
 * header and then to each item. It also checks each item's quantity, unit price and total, and
 * that the order has at least one item. It returns the first problem's Portuguese text, or empty
 * when the order can go.
 */
#include "sync/upload_checks.h"

#include "common/decimal.h"
#include "store/sqlite.h"
#include "store/tables.h"

#include <QStringList>

namespace zev::sync::upload {

using namespace zev::store;

namespace {

bool isNumeric(FieldType t)
{
    return t == FieldType::Long || t == FieldType::Short || t == FieldType::Byte || t == FieldType::Real
           || t == FieldType::Decimal;
}

// A decimal as the store writes it: digits, a point and digits, a sign.
bool isPlainDecimal(std::string_view t)
{
    // A leading minus is skipped. "-12.50" passes, while "12.", ".5" and "1e5" fail.
    size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > from;
    };
    // An empty text counts as a valid decimal.
    if (t.empty())
        return true;
    if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

// The numeric fields of a layout as stored: a decimal's text, and the kind
// of value in the other columns.
QString numericColumns(const TableDef &t)
{
    QStringList cols;
    for (const FieldDesc &f : t.fields)
        if (isNumeric(f.type))
            cols << (f.type == FieldType::Decimal ? QString::fromLatin1(f.name)
                                                  : QStringLiteral("typeof(%1)").arg(QString::fromLatin1(f.name)));
    return cols.join(u',');
}

// The first numeric field of the row whose stored value is no number, with
// that value; empty when every one is a number.
QString badNumber(const Stmt &s, int firstColumn, const TableDef &t)
{
    int c = firstColumn;
    for (const FieldDesc &f : t.fields) {
        if (!isNumeric(f.type))
            continue;
        // The column index advances only on numeric fields, which keeps it in step with
        // numericColumns().
        const int col = c++;
        if (s.isNull(col))
            continue;
        const std::string_view v = s.view(col);
        const bool ok =
            f.type == FieldType::Decimal ? isPlainDecimal(v) : (v == "integer" || v == "real" || v == "null");
        if (!ok)
            return QStringLiteral("o valor gravado em %1 não é um número (\"%2\")")
                .arg(QString::fromLatin1(f.name), QString::fromUtf8(v.data(), qsizetype(v.size())));
    }
    return {};
}

Decimal decimalAt(const Stmt &s, int col)
{
    // NULL or an unparsable text gives a default Decimal, which the checks below treat as zero.
    const auto v = s.isNull(col) ? std::nullopt : Decimal::fromString(s.view(col));
    return v ? *v : Decimal();
}

} // namespace

QString storedOrderProblem(Database &db, int32_t orderId)
{
    Stmt head = db.prepare(QStringLiteral("SELECT ") + numericColumns(Vendas::def()) + QStringLiteral(" FROM ")
                           + Vendas::def().label + QStringLiteral(" WHERE id = ?"));
    head.bind(1, int64_t(orderId));
    // A missing order with no read error yields no problem (empty text).
    if (!head.row())
        return head.result() ? QString() : QStringLiteral("o pedido não pôde ser lido (%1)").arg(head.result().text());
    if (const QString bad = badNumber(head, 0, Vendas::def()); !bad.isEmpty())
        return QStringLiteral("Pedido: ") + bad;

    // Columns 0–3 are fixed, so the numeric fields start at column 4, which is the offset given to
    // badNumber().
    Stmt items = db.prepare(QStringLiteral("SELECT produ, qtd, pruni, total, ") + numericColumns(VendasI::def())
                            + QStringLiteral(" FROM ") + VendasI::def().label
                            + QStringLiteral(" WHERE id_venda = ? ORDER BY rowid"));
    items.bind(1, int64_t(orderId));
    int count = 0;
    while (items.row()) {
        ++count;
        const QString item = QStringLiteral("Item do produto %1: ").arg(items.int64(0));
        if (const QString bad = badNumber(items, 4, VendasI::def()); !bad.isEmpty())
            return item + bad;
        const Decimal qtd = decimalAt(items, 1), price = decimalAt(items, 2), total = decimalAt(items, 3);
        // The quantity must be above zero, while the price and the total may be zero but not
        // negative. A NULL quantity reads as zero and fails.
        if (qtd <= Decimal())
            return item + QStringLiteral("quantidade %1 (deve ser maior que zero)").arg(items.text(1));
        if (price < Decimal())
            return item + QStringLiteral("preço unitário negativo (%1)").arg(items.text(2));
        if (total < Decimal())
            return item + QStringLiteral("total negativo (%1)").arg(items.text(3));
    }
    if (!items.result())
        return QStringLiteral("os itens do pedido não puderam ser lidos (%1)").arg(items.result().text());
    // An order whose items read without error but number zero still cannot go.
    return count == 0 ? QStringLiteral("Pedido sem itens!") : QString();
}

} // namespace zev::sync::upload
