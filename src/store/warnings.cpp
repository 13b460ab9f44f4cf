#include "store/warnings.h"

namespace zev::store {
namespace {

const Buttons kOk = int(Button::Ok);
const Buttons kYesNo = Button::Yes | Button::No;
const Buttons kRetry = Button::Yes | Button::No | Button::Cancel;

// The catalogue: {T1}, {t1} (in lower case), {T2} and {E} stand for the
// texts and the error text of each warning.
struct Entry {
    int id;
    const char *caption;
    const char *text;
    Buttons buttons = kOk;
    Button defaultButton = Button::Ok;
    Icon icon = Icon::Exclamation;
};

const Entry kCatalogue[] = {
    {InvalidFile, "Invalid File", "Error: ({E}) accessing {T1}.  Press OK to end this application."},
    {InvalidKey, "Chave Inválida", "O arquivo de chaves de {T1} está danificado.  Deseja reconstruir a chave?", kYesNo,
     Button::Yes, Icon::Question},
    {KeyRebuildError, "Key Rebuild Error", "Error: ({E}) repairing key for {T1}.  Press OK to end this application."},
    {FileCreationError, "File Creation Error", "Error: ({E}) creating {T1}.  Press OK to end this application."},
    {CreatedFileOpenError, "File Creation Error",
     "Error: ({E}) opening created file:{T1}.  Press OK to end this application."},
    {ValidationError, "Erro Validação", "{T1} inválido."},
    {ReferentialIntegrity, "Erro de integridade referencial",
     "Este registro tem uma ou mais referencias no arquivo {T1}.  Este registro não pode ser excluido enquanto esta "
     "referencia existir."},
    {AddError, "Erro ao Incluir", "Ocorreu um erro ao gravar o registro.|{E}."},
    {SaveError, "Erro ao Gravar Registro", "Ocorreu um erro durante a operação!|{E}|Tabela: {T1}."},
    {SaveRetry, "Erro ao gravar", "Um erro ocorreu ao tentar gravar este registro.  Quer tentar gravar outra vez?",
     kRetry, Button::Cancel, Icon::Question},
    {DeleteError, "Erro ao Excluir Registro", "Ocorreu um erro durante a operação!|{E}|Tabela: {T1}."},
    {DeleteRetry, "Erro ao excluir",
     "Ocorreu um erro ao tentar excluir este registro.  Deseja tentar excluir novamente?", kRetry, Button::Cancel,
     Icon::Question},
    {InsertNotAllowed, "Invalid Request",
     "This procedure was called to insert a record, however inserts are not allowed for this procedure.  Press OK to "
     "return to the calling procedure"},
    {DeleteNotAllowed, "Invalid Request",
     "This procedure was called to delete a record, however deletions are not allowed for this procedure.  Press OK "
     "to return to the calling procedure"},
    {CancelChanges, "Cancelar Alteração", "Tem certeza que deseja cancelar?", kYesNo, Button::No, Icon::Question},
    {DuplicateKeyWarning, "AVISO! - Chave duplicada", "Impossivel gravar registro, chave duplicada ao gravar: {T1}"},
    {AutoIncrementError, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: {E}.", Button::Retry | Button::Cancel,
     Button::Cancel},
    {FileAccessError, "File Access Error", "File ({T1}) could not be opened.  Error: {E}."},
    {ConfirmDelete, "Confirma Excluir", "Você deseja excluir o registro marcado.  Pressione Ok para confirmar.",
     Button::Ok | Button::Cancel, Button::Cancel, Icon::Question},
    {TransactionFramingError, "Transaction Framing Error",
     "Error: ({E}) attempting to frame the {t1} transaction on {T2}.  {T1} transaction cancelled."},
    {RecordRetrievalError, "Record Retrieval Error",
     "Error: ({E}) attempting to access a record from the {T1} file.  Returning to previous window."},
    {ViewOpenError, "View Open Error",
     "Error: ({E}) attempting to open the current VIEW. Filter and Range Limits ignored."},
    {RecordChangedElsewhere, "Registro não pode ser gravado",
     "Este registro foi alterado por outra estação. As alterações seram visualizadas neste momento. Favor refazer as "
     "alterações."},
};

// Warning 15 without an error, or for a row changed elsewhere.
const Entry kChangedElsewhere{SaveError, "Erro ao gravar alteração", "Este registro foi alterado por outra estação."};

// The text with its tokens replaced, in one pass (a value that holds a
// token stays as it is).
QString fill(const char *text, const QString &t1, const QString &t2, const QString &e)
{
    const QString source = QString::fromUtf8(text);
    const std::pair<QStringView, QString> tokens[] = {
        {u"{T1}", t1}, {u"{t1}", t1.toLower()}, {u"{T2}", t2}, {u"{E}", e}};
    QString out;
    for (qsizetype i = 0; i < source.size();) {
        bool replaced = false;
        for (const auto &[token, value] : tokens) {
            if (QStringView(source).mid(i).startsWith(token)) {
                out += value;
                i += token.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += source[i++];
    }
    return out;
}

} // namespace

Message warningMessage(int id, const QString &t1, const QString &t2, const Result &error)
{
    const Entry *entry = nullptr;
    if (id == SaveError && (error.ok() || error == RecordChanged))
        entry = &kChangedElsewhere;
    for (const Entry &e : kCatalogue)
        if (!entry && e.id == id)
            entry = &e;
    if (!entry)
        return Message{QStringLiteral("Aviso"), t1, Icon::Exclamation, kOk, Button::Ok};
    return Message{QString::fromUtf8(entry->caption), fill(entry->text, t1, t2, error.text()), entry->icon,
                   entry->buttons, entry->defaultButton};
}

Button warn(Presenter *presenter, int id, const Result &error, const QString &t1, const QString &t2)
{
    const Message m = warningMessage(id, t1, t2, error);
    return presenter ? presenter->show(m) : m.defaultButton;
}

Button warn(Presenter *presenter, int id, const QString &t1, const QString &t2)
{
    return warn(presenter, id, Result(), t1, t2);
}

QString endMessage(int id)
{
    switch (id) {
    case InvalidFile:
        return QStringLiteral("Invalid File!");
    case InvalidKey:
        return QStringLiteral("Chave Inválida!");
    case KeyRebuildError:
        return QStringLiteral("Error Rebuilding Key!");
    case FileCreationError:
    case CreatedFileOpenError:
        return QStringLiteral("File Creation Error!");
    case FileAccessError:
        return QStringLiteral("Disk Error");
    default:
        return {};
    }
}

} // namespace zev::store
