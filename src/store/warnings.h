#pragma once

#include "common/message.h"
#include "store/result.h"

namespace zev::store {

// The catalogue of table-access warnings, by id. `t1` and `t2` are the texts
// the caller passes (a table name, a key description, "alteração"/"exclusão").
enum Warning : int {
    InvalidFile = 1,
    InvalidKey = 2,
    KeyRebuildError = 3,
    FileCreationError = 4,
    CreatedFileOpenError = 5,
    ValidationError = 11,
    ReferentialIntegrity = 13,
    AddError = 14,
    SaveError = 15,
    SaveRetry = 16,
    DeleteError = 17,
    DeleteRetry = 18,
    InsertNotAllowed = 19,
    DeleteNotAllowed = 21,
    CancelChanges = 23,
    DuplicateKeyWarning = 24,
    AutoIncrementError = 25,
    FileAccessError = 30,
    ConfirmDelete = 32,
    TransactionFramingError = 34,
    RecordRetrievalError = 35,
    ViewOpenError = 36,
    RecordChangedElsewhere = 38,
};

// The message of a warning, with E taken from `error`.
Message warningMessage(int id, const QString &t1 = {}, const QString &t2 = {}, const Result &error = {});

// Shows a warning through the presenter (none: the default button is the
// answer), with E from `error`. Returns the button pressed.
Button warn(Presenter *presenter, int id, const Result &error, const QString &t1 = {}, const QString &t2 = {});
// A warning that reports no error.
Button warn(Presenter *presenter, int id, const QString &t1 = {}, const QString &t2 = {});

// The message with which the program ends after warnings 1, 2 ("Não"), 3, 4,
// 5 and 30: "Arquivo Inválido!", "Chave Inválida!", "Erro ao Reconstruir a
// Chave!", "Erro ao Criar Arquivo!", "Erro de Disco".
QString endMessage(int id);

} // namespace zev::store
