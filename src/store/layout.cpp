/*
 * Looks up fields and keys of a table layout by name and builds a layout's key list from its
 * declared specs. resolveKeys first gives fields whose member carries a trailing underscore their
 * column name back, then turns each spec's component text into field indexes, so it needs the
 * fields filled in first.
 */
#include "store/layout.h"

#include <QStringList>

#include <cstring>
#include <stdexcept>

namespace zev::store {

// Case-sensitive match on the column name; -1 when none matches.
int TableDef::fieldIndex(const char *name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (std::strcmp(fields[i].name, name) == 0)
            return int(i);
    return -1;
}

// Ignores case, so "keynumer" finds "KEYNUMER"; the first match wins.
int TableDef::keyIndex(const QString &name) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TableDef::primaryKey() const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].is(Primary))
            return int(i);
    return -1;
}

// Example: label "vendas" and key "KEYNUMER" give "vendas_keynumer". The key index is not checked.
QString TableDef::indexName(int key) const
{
    return label + u'_' + keys[size_t(key)].name.toLower();
}

void resolveKeys(TableDef &def, std::initializer_list<KeySpec> specs)
{
    // A member named after a C++ keyword carries a trailing '_' ("compl_");
    // its column keeps the field's own name.
    static const char *const kKeywords[] = {"compl", "and", "or", "not", "xor", "bitand", "bitor"};
    // The renaming has to run before the components are resolved: a component "compl" finds the
    // member "compl_" only once that member is named "compl".
    for (FieldDesc &f : def.fields) {
        const size_t n = std::strlen(f.name);
        if (n < 2 || f.name[n - 1] != '_')
            continue;
        for (const char *k : kKeywords)
            if (std::strlen(k) == n - 1 && std::strncmp(k, f.name, n - 1) == 0)
                f.name = k;
    }
    for (const KeySpec &s : specs) {
        KeyDesc k;
        k.name = QString::fromLatin1(s.name);
        k.attrs = s.attrs;
        k.dupText = QString::fromUtf8(s.dupText);
        const QString comps = QString::fromLatin1(s.components);
        // Empty pieces are skipped, so "a,,b" gives two components and an empty string gives none.
        for (const QString &c : comps.split(u',', Qt::SkipEmptyParts)) {
            KeyComp kc;
            QString name = c.trimmed();
            if (name.startsWith(u'-')) {
                kc.descending = true;
                name = name.mid(1);
            }
            kc.field = def.fieldIndex(name.toLatin1().constData());
            // One unknown component name stops the whole layout from being built.
            if (kc.field < 0)
                throw std::logic_error("unknown key component " + name.toStdString() + " in "
                                       + def.label.toStdString());
            k.comps.push_back(kc);
        }
        def.keys.push_back(std::move(k));
    }
}

} // namespace zev::store
