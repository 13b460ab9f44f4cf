#pragma once

#include "store/field_types.h"

#include <QString>

#include <vector>

namespace zev::store {

struct FieldDesc {
    const char *name; // column name: the field name in lower case
    FieldType type;
    int size;   // characters of a string, digits of a decimal
    int places; // places of a decimal
    void *(*member)(void *record);
};

enum KeyAttr : int {
    Primary = 1,
    Unique = 2,
    NoCase = 4,   // case-insensitive over every Windows-1252 letter
    Optional = 8, // rows whose key fields are all zero/blank are left out
    Dynamic = 16, // no components declared: the order is given when it is built
};

struct KeyComp {
    int field = -1;
    bool descending = false;
};

struct KeyDesc {
    QString name; // "KEYNUMER"
    int attrs = 0;
    std::vector<KeyComp> comps;
    QString dupText; // text of a duplicate-key message, when the layout gives one
    bool is(int attr) const { return (attrs & attr) != 0; }
};

struct TableDef {
    QString label;  // "vendas": the SQL table
    QString prefix; // "VDA"
    QString file;   // "pedidos.tps": the table's file name in messages
    std::vector<FieldDesc> fields;
    std::vector<KeyDesc> keys;
    // Record buffers of this layout, for code that holds rows it does not know the type of.
    void *(*create)() = nullptr;
    void (*destroy)(void *) = nullptr;
    void (*copy)(void *to, const void *from) = nullptr;

    int fieldIndex(const char *name) const;
    int keyIndex(const QString &name) const;
    int primaryKey() const;
    // "vendas_keynumer"
    QString indexName(int key) const;
};

// Helper that builds a TableDef from the declarations of one table.
struct KeySpec {
    const char *name;
    const char *components; // "id_venda,produ,obs"; "-" before a name: descending
    int attrs;
    const char *dupText;
};
void resolveKeys(TableDef &def, std::initializer_list<KeySpec> keys);

// Every local table, in the order of the table list.
const std::vector<const TableDef *> &allTables();

} // namespace zev::store

// Declares a record struct from an X-macro list of fields F(type, name) and
// of keys K(NAME, "components", attributes, "duplicate text").
#define ZEV_FIELD_MEMBER(T, name) T name{};
#define ZEV_KEY_ENUM(name, comps, attrs, dup) name,
#define ZEV_DECLARE_RECORD(Struct, FIELDS, KEYS)                                                                       \
    struct Struct {                                                                                                    \
        FIELDS(ZEV_FIELD_MEMBER)                                                                                       \
        enum Key : int { KEYS(ZEV_KEY_ENUM) KeyCount };                                                                \
        static const ::zev::store::TableDef &def();                                                                    \
    };

#define ZEV_FIELD_DESC(T, name)                                                                                        \
    ::zev::store::FieldDesc{#name, ::zev::store::FieldTraits<T>::type, ::zev::store::FieldTraits<T>::size,             \
                            ::zev::store::FieldTraits<T>::places,                                                      \
                            [](void *r) -> void * { return &static_cast<Rec *>(r)->name; }},
#define ZEV_KEY_SPEC(name, comps, attrs, dup) ::zev::store::KeySpec{#name, comps, attrs, dup},
#define ZEV_DEFINE_RECORD(Struct, label, prefix, file, FIELDS, KEYS)                                                   \
    const ::zev::store::TableDef &Struct::def()                                                                        \
    {                                                                                                                  \
        using Rec = Struct;                                                                                            \
        static const ::zev::store::TableDef d = [] {                                                                   \
            ::zev::store::TableDef t{                                                                                  \
                QStringLiteral(label),                                                                                 \
                QStringLiteral(prefix),                                                                                \
                QStringLiteral(file),                                                                                  \
                {FIELDS(ZEV_FIELD_DESC)},                                                                              \
                {},                                                                                                    \
                []() -> void * { return new Rec(); },                                                                  \
                [](void *r) { delete static_cast<Rec *>(r); },                                                         \
                [](void *to, const void *from) { *static_cast<Rec *>(to) = *static_cast<const Rec *>(from); }};        \
            ::zev::store::resolveKeys(t, {KEYS(ZEV_KEY_SPEC)});                                                        \
            return t;                                                                                                  \
        }();                                                                                                           \
        return d;                                                                                                      \
    }
