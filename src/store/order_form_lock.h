#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace zev::store {

// Order entry and synchronisation never overlap. An order form keeps one of
// these while it is open: it counts in this process (GLO:TELA_PEDIDO) and
// leaves a mark in the data folder ("pedido-aberto-<pid>-<n>", a lock file)
// that other programs of the installation see (the headless communication
// tool).
class OrderFormInProgress {
public:
    explicit OrderFormInProgress(const QString &folder);
    ~OrderFormInProgress();
    OrderFormInProgress(const OrderFormInProgress &) = delete;
    OrderFormInProgress &operator=(const OrderFormInProgress &) = delete;

private:
    std::unique_ptr<QLockFile> lock_;
};

// Order forms open in this process.
int orderFormsInThisProcess();
// Order forms open on this data folder, in this process or in another one
// still running (a mark counts while its program holds it, by the rule of
// the communication's lock; stale marks are removed).
int orderFormsOpen(const QString &folder);

} // namespace zev::store
