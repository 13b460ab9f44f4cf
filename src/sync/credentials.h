#pragma once

#include "store/tables.h"

#include <QString>

#include <optional>

// The database and seller passwords of a company's settings. Kept in the
// system's credential store when there is one; where there is none (a server
// without a desktop session) they stay in the zevcfg row, whose files only
// their owner can read.
namespace zev::sync {

class Credentials {
public:
    // `folder`: the data folder (several installations may keep settings
    // for the same company id).
    explicit Credentials(const QString &folder);

    // Puts the stored passwords into a configuration row read from the store.
    void fill(store::ZevCfg &cfg) const;
    // Takes the passwords of a row about to be saved into the credential
    // store, emptying them in the row; keeps them in the row when there is
    // no credential store. True when the credential store took them.
    bool take(store::ZevCfg &cfg) const;

    // The store itself; exposed for tests.
    static std::optional<QString> read(const QString &key);
    static bool write(const QString &key, const QString &secret);

private:
    QString key(int32_t company, const char *what) const;
    QString folder_;
};

} // namespace zev::sync
