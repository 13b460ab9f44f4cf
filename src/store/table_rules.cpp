/*
 * Implements per-table rules on TableHandle and Table<T>: next-number allocation, configuration
 * lookups that fall back to cleared records, table file names, and the rex marks of orders being
 * uploaded. All three mark functions look the mark up through findOrderMark by table name and
 * order id.
 */
#include "store/table_rules.h"

#include "store/conventions.h"
#include "store/handle.h"

namespace zev::store {

int64_t nextNumber(Database &db, const TableDef &def, int key)
{
    std::unique_ptr<void, void (*)(void *)> buffer(def.create(), def.destroy);
    TableHandle t(db, def, buffer.get());
    const Result r = t.last(key);
    if (r == RecordNotAvailable)
        return 1;
    if (!r)
        return -1;
    // Example: if the last row by this key has 41 in its first component, the result is 42.
    return integerField(def, buffer.get(), def.keys[size_t(key)].comps.front().field) + 1;
}

int configSwitch(Database &db, int32_t code)
{
    Table<CfgSis> t(db);
    t.clear();
    t.rec.codigo = code;
    // A miss is cleared again so the result does not depend on what the failed get left in rec.
    if (!t.get(CfgSis::KEYCODIGO))
        t.clear();
    return t.rec.ativo;
}

ZevCfg companyConfig(Database &db, int32_t company)
{
    Table<ZevCfg> t(db);
    t.clear();
    t.rec.id_empresa = company;
    if (!t.get(ZevCfg::KEYID_EMPRESA))
        t.clear();
    return t.rec;
}

QString tableFileName(const QString &folder, const TableDef &t)
{
    // Example: folder " vendas " and file pedidos.tps give "..\vendas\pedidos.tps".
    const QString f = folder.trimmed().isEmpty() ? QStringLiteral("dados") : folder.trimmed();
    return QStringLiteral("..\\") + f + u'\\' + t.file;
}

namespace {
const QString kOrdersTable = QStringLiteral("vendas");

Result findOrderMark(Table<Rex> &t, int32_t orderId)
{
    t.rec.tabela = kOrdersTable;
    t.rec.id_registro = orderId;
    return t.get(Rex::KEYID);
}
} // namespace

Result markOrderInFlight(Database &db, int32_t orderId, bool *wasMarked)
{
    Table<Rex> t(db);
    const Result r = findOrderMark(t, orderId);
    *wasMarked = bool(r);
    // An existing mark is reported through wasMarked and left as is; errors other than not found
    // are returned without adding.
    if (r || r != RecordNotFound)
        return r;
    t.rec.sit_atual = 1;
    return t.add();
}

Result clearOrderInFlight(Database &db, int32_t orderId)
{
    Table<Rex> t(db);
    const Result r = findOrderMark(t, orderId);
    if (r == RecordNotFound)
        return {};
    // Only a found mark is deleted; other errors are returned as they are.
    return r ? t.del() : r;
}

bool orderInFlight(Database &db, int32_t orderId)
{
    Table<Rex> t(db);
    return bool(findOrderMark(t, orderId));
}

} // namespace zev::store
