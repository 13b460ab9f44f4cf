#pragma once

#include "store/handle.h"
#include "ui/browse_window.h"

namespace zev::ui {

// A browse declared over a table's record type: columns and locators name
// the record's members, so a window never casts a buffer.
template <class R>
class Browse : public BrowseWindow {
public:
    // `buffer`: the caller's record buffer, where the highlighted or chosen
    // row is left.
    Browse(store::Database &db, R &buffer, const QString &title, const QString &procedure, QWidget *parent = nullptr)
        : BrowseWindow(db, R::def(), &buffer, title, procedure, parent), rec(buffer)
    {
    }

    R &rec;

    template <class T>
    static BrowseColumn column(const QString &header, const QString &picture, T R::*m, int width = 0)
    {
        return fieldColumn(header, picture, m, width);
    }
    // A column computed from the record.
    static BrowseColumn column(const QString &header, std::function<QString(const R &)> text, int width = 0)
    {
        BrowseColumn c;
        c.header = header;
        c.width = width;
        c.text = [text = std::move(text)](const void *r) { return text(*static_cast<const R *>(r)); };
        return c;
    }
    // Locators: the key value of a code, or of a name search text.
    template <class T>
    static std::function<void(void *, const Decimal &)> codeLocator(T R::*m)
    {
        return [m](void *b, const Decimal &v) { static_cast<R *>(b)->*m = T(v.toInt64()); };
    }
    template <class T>
    static std::function<void(void *, const QString &)> nameLocator(T R::*m)
    {
        return [m](void *b, const QString &t) { static_cast<R *>(b)->*m = t; };
    }
    // Positions the list by the key values a record gets from `fill`.
    bool locate(const std::function<void(R &)> &fill)
    {
        return locateWith([&](void *b) { fill(*static_cast<R *>(b)); });
    }
    // The highlighted row read into `rec`; false when there is none.
    bool highlighted() { return readHighlighted(); }
};

} // namespace zev::ui
