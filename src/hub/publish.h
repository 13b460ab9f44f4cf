#pragma once

#include "store/layout.h"
#include "sync/run_session.h"
#include "sync/server_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Publishing a local table to the central database, one declaration per
// table: each local row, in the order of a key, becomes the central row of
// the same id, inserted or updated in a central transaction of its own
// (with its children, as a price list's items); a central row that already
// holds the local one (and has no children) is left as it is. A central row
// that stands for the same record under another id first takes the local
// id. Every answer is checked: the first failure rolls that record back,
// shows the box titled "Erro (code)/word" and stops the run.
namespace zev::hub {

struct PublishSpec {
    QString logText;  // "Atualizando Pauta de Preços..."
    QString doneText; // "Atualizados %1 Pautas de Preço..."
    QString word;     // "pauta", in the failure box's title

    const store::TableDef *local = nullptr;
    int order = 0; // the local key the rows are read in
    const sync::ServerTable *central = nullptr;
    const char *idField = nullptr; // the central id field, which takes the local id
    // A new central row raises this sequence to at least its id.
    QString sequence;

    std::function<int64_t(const void *row)> id;
    std::function<QString(const void *row)> status;
    // The condition of a central row that stands for this record under
    // another id, and the statements that give it the local id.
    std::function<QString(const void *row)> sameRecord;
    std::function<QStringList(int64_t other, int64_t id)> renumber;
    // Fills the central record (as read, or empty when new) from the row.
    std::function<void(const void *row, void *central, bool isNew)> fill;
    std::function<sync::WriteOptions(const void *central)> options;
    // The failure box's text after the driver's message: "|Novo: 1|Id: 15".
    std::function<QString(const void *row, bool isNew)> errorTail;
    // Statements that go with the record, in its transaction; false (its
    // message shown) when they could not be made.
    std::function<bool(sync::RunSession &, const void *row, QStringList *statements)> children;
};

bool publish(sync::RunSession &s, const PublishSpec &p);

// Statements sent in as few round trips as the driver allows: joined into
// texts of a bounded size. False, with *error, on the first that fails.
bool sendTogether(sync::RunSession &s, const QStringList &statements, sync::OdbcError *error);

} // namespace zev::hub
