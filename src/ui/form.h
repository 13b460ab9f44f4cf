#pragma once

#include "store/handle.h"
#include "ui/child_rows.h"
#include "ui/form_model.h"

namespace zev::ui {

// The name of a field of a record as the program writes it ("CLI:CGCPF"),
// found from the table's declarations by the member's place in the record.
template <class R, class T>
QString fieldName(const R &rec, T R::*member)
{
    const store::TableDef &def = R::def();
    const void *at = &(rec.*member);
    for (const store::FieldDesc &f : def.fields)
        if (f.member(const_cast<R *>(&rec)) == at)
            return def.prefix + u':' + QString::fromLatin1(f.name).toUpper();
    return {};
}

// A form over one record of a table, declared by the record's members: the
// field names, types and pictures come from the table's declarations, so a
// window never names a field twice nor casts a buffer.
template <class R>
class Form : public FormModel {
public:
    Form(store::Table<R> &table, Request request, const QString &title, const QString &procedure, Presenter *presenter)
        : FormModel(title, procedure, &table, request, presenter), rec(table.rec)
    {
    }
    // Over a handle whose buffer is `buffer` (rules that keep the record elsewhere).
    Form(store::TableHandle &handle, R &buffer, Request request, const QString &title, const QString &procedure,
         Presenter *presenter)
        : FormModel(title, procedure, &handle, request, presenter), rec(buffer)
    {
    }

    R &rec;

    // Window variables beside the record's fields.
    using FormModel::check;
    using FormModel::dropList;
    using FormModel::entry;

    template <class T>
    FieldRef entry(T R::*m, const QString &prompt, const QString &picture, int page = 0)
    {
        return FormModel::entry(fieldName(rec, m), prompt, picture, pictured(&(rec.*m), picture), page);
    }
    template <class T>
    FieldRef check(T R::*m, const QString &text, int page = 0)
    {
        return FormModel::check(fieldName(rec, m), text, checked(&(rec.*m)), page);
    }
    template <class T>
    FieldRef dropList(T R::*m, const QString &prompt, std::vector<Choice> choices, int page = 0)
    {
        return FormModel::dropList(fieldName(rec, m), prompt, std::move(choices), plain(&(rec.*m)), page);
    }
    template <class T>
    FieldRef options(T R::*m, const QString &prompt, std::vector<Choice> choices, int page = 0)
    {
        return FormModel::options(fieldName(rec, m), prompt, std::move(choices), plain(&(rec.*m)), page);
    }
    template <class T>
    FieldRef memo(T R::*m, const QString &prompt, int page = 0)
    {
        return FormModel::memo(fieldName(rec, m), prompt, plain(&(rec.*m)), page);
    }
    using FormModel::display;
    // A field of the record shown, not typed.
    template <class T>
    FieldRef display(T R::*m, const QString &prompt, const QString &picture, int page = 0)
    {
        const ValueAccess v = pictured(&(rec.*m), picture);
        FieldRef f = FormModel::display(fieldName(rec, m), prompt, v.shown, page);
        f.decl().picture = picture;
        return f;
    }
};

// The rows of child table C whose `link` field holds the parent's value, in
// the order of key `key`.
template <class C, class T>
std::shared_ptr<ChildRows> childRowsOf(store::Table<C> &child, T C::*link, std::function<int64_t()> parentValue,
                                       int key)
{
    auto rows = std::make_shared<ChildRows>(child, store::ScanOrder{key, {}, false});
    const QString column = QString::fromLatin1([&] {
        for (const store::FieldDesc &f : C::def().fields)
            if (f.member(&child.rec) == &(child.rec.*link))
                return f.name;
        return "";
    }());
    rows->setParentFilter(
        [column] { return column + QStringLiteral(" = ?"); },
        [parentValue] { return std::vector<store::SqlValue>{store::SqlValue::integer(parentValue())}; });
    rows->setInsertPreset([&child, link, parentValue] { child.rec.*link = T(parentValue()); });
    return rows;
}

} // namespace zev::ui
