#pragma once

#include "store/handle.h"
#include "ui/browse_model.h"

namespace zev::ui {

// A browse declared over a table's record type: columns and locators name
// the record's members, so a browse never casts a buffer. No widgets: a
// BrowseWindow shows it.
template <class R>
class Browse : public BrowseModel {
public:
    // `buffer`: the caller's record buffer, where the highlighted or chosen
    // row is left.
    Browse(store::Database &db, R &buffer, const QString &title, const QString &procedure)
        : BrowseModel(db, R::def(), &buffer, title, procedure), rec(buffer)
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
    // The row's description: it takes the width the other columns leave.
    static BrowseColumn description(const QString &header, std::function<QString(const R &)> text, int width)
    {
        BrowseColumn c = column(header, std::move(text), width);
        c.stretch = true;
        return c;
    }
    // A cell colour computed from the record.
    static BrowseColumn::Colour colour(std::function<QVariant(const R &)> f)
    {
        return [f = std::move(f)](const void *r) { return f(*static_cast<const R *>(r)); };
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
};

namespace detail {
template <class R>
struct OwnBuffer {
    R ownBuffer{};
};
} // namespace detail

// A browse (B, over records R) that keeps its own record buffer: a list
// opened from the menu. `args` follow the buffer in B's constructor.
template <class B, class R>
class WithOwnBuffer : private detail::OwnBuffer<R>, public B {
public:
    template <class... A>
    explicit WithOwnBuffer(store::Database &db, A &&...args)
        : B(db, detail::OwnBuffer<R>::ownBuffer, std::forward<A>(args)...)
    {
    }
};

} // namespace zev::ui
