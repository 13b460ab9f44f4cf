/*
 * Turns a SalvageReport into the Portuguese lines shown after a damaged database was rebuilt.
 * salvageText writes the fixed opening lines, then one line per table from tableLine, then either
 * the sentence that nothing was lost or the lost-order lines built with orderName. rows picks the
 * singular or plural wording for the counts in tableLine. everyRowKept decides which of the two
 * endings applies.
 */
#include "store/salvage.h"

#include "store/codes.h"

#include <algorithm>

namespace zev::store {
namespace {

// "1 linha <one>" or "<n> linhas <many>".
QString rows(int64_t n, const char *one, const char *many)
{
    // n is printed as given, so 0 would read "0 linhas"; tableLine only calls this with nonzero
    // counts.
    return n == 1 ? QStringLiteral("1 linha ") + QString::fromUtf8(one)
                  : QStringLiteral("%1 linhas ").arg(n) + QString::fromUtf8(many);
}

QString tableLine(const TableSalvage &t)
{
    QStringList notes;
    switch (t.damage) {
    case TableDamage::None:
        break;
    case TableDamage::PagesSkipped:
        notes << QStringLiteral("páginas danificadas puladas, com as linhas que tinham");
        break;
    case TableDamage::Unreadable:
        notes << QStringLiteral("nenhuma linha pôde ser lida");
        break;
    case TableDamage::NoSchema:
        notes << QStringLiteral("a definição da tabela não pôde ser lida, nem suas linhas");
        break;
    }
    if (t.unread)
        notes << QStringLiteral("as chaves listam ")
                     + rows(t.unread, "que não pôde ser lida", "que não puderam ser lidas");
    if (t.refused)
        notes << rows(t.refused, "lida ficou de fora", "lidas ficaram de fora")
                     + QStringLiteral(" (chave repetida ou valor faltando)");
    if (t.orphans)
        notes << rows(t.orphans, "removida", "removidas") + QStringLiteral(", de pedidos ou itens perdidos");
    // Example: table vendas with kept 120 and refused 2 gives "  vendas: 120 - PERDEU LINHAS: 2
    // linhas lidas ficaram de fora (chave repetida ou valor faltando)"; with no damage and zero
    // counts only "  vendas: 120" remains.
    QString line = QStringLiteral("  %1: %2").arg(t.table).arg(t.kept);
    if (!notes.isEmpty())
        line += QStringLiteral(" - PERDEU LINHAS: ") + notes.join(QStringLiteral("; "));
    return line;
}

QString orderName(const LostOrder &o)
{
    // Prefers the order number, falls back to the id when the number is 0, and names neither when
    // both are 0.
    QString name = o.number ? QStringLiteral("nº %1").arg(o.number)
                   : o.id   ? QStringLiteral("nº desconhecido (id %1)").arg(o.id)
                            : QStringLiteral("nº desconhecido");
    const QString status = orderStatusName(o.status).toLower();
    return name
           + (status.isEmpty() ? QStringLiteral(" (situação desconhecida)") : QStringLiteral(" (") + status + u')');
}

} // namespace

bool SalvageReport::everyRowKept() const
{
    // A damaged schema counts as loss even when no table reports lost rows.
    return !schemaDamaged
           && std::none_of(tables.cbegin(), tables.cend(), [](const TableSalvage &t) { return t.lostRows(); });
}

QStringList salvageText(const SalvageReport &r)
{
    QStringList out{QStringLiteral("O banco de dados danificado foi reconstruído com as linhas que puderam ser lidas."),
                    QStringLiteral("O arquivo danificado foi guardado em %1: não o apague, um técnico pode "
                                   "recuperar dele o que não pôde ser lido.")
                        .arg(r.keptCopy)};
    if (r.schemaDamaged)
        out << QStringLiteral("A estrutura do banco de dados (a definição das tabelas) não pôde ser lida por inteiro.");
    out << QStringLiteral("Linhas mantidas por tabela:");
    for (const TableSalvage &t : r.tables)
        out << tableLine(t);
    // Returning here skips the order lines and the closing warning to retype orders.
    if (r.everyRowKept()) {
        out << QStringLiteral("Nenhuma linha foi perdida.");
        return out;
    }
    QStringList names;
    for (const LostOrder &o : r.lostOrders)
        names << orderName(o);
    if (!names.isEmpty())
        out << QStringLiteral("Pedidos não enviados que foram perdidos: %1.").arg(names.join(QStringLiteral(", ")));
    // The two sources combine: unreadable keys with no named order give the "cannot know which"
    // line, named orders plus unreadable keys add a caution after the list, and neither gives the
    // no-lost-order sentence.
    if (r.unknownOrdersLost)
        out << (names.isEmpty() ? QStringLiteral("Pedidos foram perdidos e não é possível saber quais: nem as "
                                                 "chaves dos pedidos puderam ser lidas.")
                                : QStringLiteral("Pode haver outros pedidos perdidos: não é possível saber quais."));
    else if (names.isEmpty())
        out << QStringLiteral("Nenhum pedido não enviado foi perdido.");
    out << QStringLiteral("Linhas foram perdidas: digite de novo os pedidos perdidos antes da próxima comunicação.");
    return out;
}

} // namespace zev::store
