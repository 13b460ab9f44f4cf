/*
 * Implements zev::ui::Lookups for tests: each lookup appends its name to opened, then hands the
 * caller's record to the matching function to fill. The result is Completed only when that
 * function is set and returns true; otherwise the lookup is Cancelled. Product lookups also record
 * the price list, so list 3 appears as "product 3".
 */
#pragma once

#include "ui/lookups.h"

#include <QStringList>

#include <functional>

// Lookups answered from a script: `opened` lists what was opened, and the
// test's function for it fills the chosen row (false: cancelled). A lookup
// without a function is cancelled.
struct ScriptedLookups : zev::ui::Lookups {
    QStringList opened;
    std::function<bool(zev::store::Clientes &)> customers;
    std::function<bool(zev::store::Municip &)> municipalities;
    std::function<bool(zev::store::Produto &, int32_t priceList)> products;
    std::function<bool(zev::store::Pauta &)> priceLists;
    std::function<bool(zev::store::FormaPag &)> paymentMethods;
    std::function<bool(zev::store::Vendedor &)> sellers;

    zev::ui::Response customer(zev::store::Clientes &c) override { return answer("customer", customers, c); }
    zev::ui::Response municipality(zev::store::Municip &m) override
    {
        return answer("municipality", municipalities, m);
    }
    zev::ui::Response product(zev::store::Produto &p, int32_t priceList) override
    {
        opened << QStringLiteral("product %1").arg(priceList);
        return products && products(p, priceList) ? zev::ui::Response::Completed : zev::ui::Response::Cancelled;
    }
    zev::ui::Response priceList(zev::store::Pauta &p) override { return answer("priceList", priceLists, p); }
    zev::ui::Response paymentMethod(zev::store::FormaPag &f) override
    {
        return answer("paymentMethod", paymentMethods, f);
    }
    zev::ui::Response seller(zev::store::Vendedor &v) override { return answer("seller", sellers, v); }

private:
    // Shared by the single-record lookups; f is tested before the call, so an unset function
    // cancels without being called.
    template <class R>
    zev::ui::Response answer(const char *name, const std::function<bool(R &)> &f, R &chosen)
    {
        opened << QString::fromLatin1(name);
        return f && f(chosen) ? zev::ui::Response::Completed : zev::ui::Response::Cancelled;
    }
};
