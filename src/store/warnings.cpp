#include "store/warnings.h"

namespace zev::store {
namespace {

Message make(const QString &caption, const QString &text, Buttons buttons = int(Button::Ok), Button def = Button::Ok,
             Icon icon = Icon::Exclamation)
{
    return Message{caption, text, icon, buttons, def};
}

} // namespace

Message warningMessage(int id, const QString &t1, const QString &t2, const Result &error)
{
    const QString e = error.text();
    switch (id) {
    case InvalidFile:
        return make(QStringLiteral("Invalid File"), QStringLiteral("Error: (") + e + QStringLiteral(") accessing ") + t1
                                                        + QStringLiteral(".  Press OK to end this application."));
    case InvalidKey:
        return make(QStringLiteral("Invalid Key"),
                    t1 + QStringLiteral(" key file is invalid.  Do you ") + QStringLiteral("want to rebuild the key?"),
                    Button::Yes | Button::No, Button::Yes, Icon::Question);
    case KeyRebuildError:
        return make(QStringLiteral("Key Rebuild Error"), QStringLiteral("Error: (") + e
                                                             + QStringLiteral(") repairing key for ") + t1
                                                             + QStringLiteral(".  Press OK to end this application."));
    case FileCreationError:
        return make(QStringLiteral("File Creation Error"),
                    QStringLiteral("Error: (") + e + QStringLiteral(") creating ") + t1
                        + QStringLiteral(".  Press OK to end this application."));
    case CreatedFileOpenError:
        return make(QStringLiteral("File Creation Error"),
                    QStringLiteral("Error: (") + e + QStringLiteral(") opening created ") + QStringLiteral("file:") + t1
                        + QStringLiteral(".  Press OK to end this application."));
    case ValidationError:
        return make(QStringLiteral("Erro Validação"), t1 + QStringLiteral(" inválido."));
    case ReferentialIntegrity:
        return make(QStringLiteral("Erro de integridade referencial"),
                    QStringLiteral("Este registro tem uma ou mais referencias no arquivo ") + t1
                        + QStringLiteral(".  Este registro não pode ser excluido enquanto")
                        + QStringLiteral(" esta referencia existir."));
    case AddError:
        return make(QStringLiteral("Erro ao Incluir"),
                    QStringLiteral("Ocorreu um erro ao gravar o registro.|") + e + u'.');
    case SaveError:
        if (error.ok() || error == RecordChanged)
            return make(QStringLiteral("Erro ao gravar alteração"),
                        QStringLiteral("Este registro foi alterado por outra estação."));
        return make(QStringLiteral("Erro ao Gravar Registro"), QStringLiteral("Ocorreu um erro durante a operação!|")
                                                                   + e + QStringLiteral("|Tabela: ") + t1 + u'.');
    case SaveRetry:
        return make(QStringLiteral("Erro ao gravar"),
                    QStringLiteral("Um erro ocorreu ao tentar gravar este registro.  Quer tentar gravar outra vez?"),
                    Button::Yes | Button::No | Button::Cancel, Button::Cancel, Icon::Question);
    case DeleteError:
        return make(QStringLiteral("Erro ao Excluir Registro"), QStringLiteral("Ocorreu um erro durante a operação!|")
                                                                    + e + QStringLiteral("|Tabela: ") + t1 + u'.');
    case DeleteRetry:
        return make(
            QStringLiteral("Erro ao excluir"),
            QStringLiteral("Ocorreu um erro ao tentar excluir este registro.  Deseja tentar excluir novamente?"),
            Button::Yes | Button::No | Button::Cancel, Button::Cancel, Icon::Question);
    case InsertNotAllowed:
        return make(QStringLiteral("Invalid Request"),
                    QStringLiteral("This procedure was called to insert a record, however inserts are not allowed for "
                                   "this procedure.  Press OK to return to the calling procedure"));
    case DeleteNotAllowed:
        return make(QStringLiteral("Invalid Request"),
                    QStringLiteral("This procedure was called to delete a record, however deletions are not allowed "
                                   "for this procedure.  Press OK to return to the calling procedure"));
    case CancelChanges:
        return make(QStringLiteral("Cancelar Alteração"), QStringLiteral("Tem certeza que deseja cancelar?"),
                    Button::Yes | Button::No, Button::No, Icon::Question);
    case DuplicateKeyWarning:
        return make(QStringLiteral("AVISO! - Chave duplicada"),
                    QStringLiteral("Impossivel gravar registro, chave duplicada ao gravar: ") + t1);
    case AutoIncrementError:
        return make(QStringLiteral("Auto Increment Error"),
                    QStringLiteral("Attempts to automatically number this record have failed.  Error: ") + e + u'.',
                    Button::Retry | Button::Cancel, Button::Cancel);
    case FileAccessError:
        return make(QStringLiteral("File Access Error"), QStringLiteral("File (") + t1
                                                             + QStringLiteral(") could not be ")
                                                             + QStringLiteral("opened.  Error: ") + e + u'.');
    case ConfirmDelete:
        return make(QStringLiteral("Confirma Excluir"),
                    QStringLiteral("Você deseja excluir o registro marcado.  Pressione Ok para confirmar."),
                    Button::Ok | Button::Cancel, Button::Cancel, Icon::Question);
    case TransactionFramingError:
        return make(QStringLiteral("Transaction Framing Error"),
                    QStringLiteral("Error: (") + e + QStringLiteral(") attempting to frame the ") + t1.toLower()
                        + QStringLiteral(" transaction on ") + t2 + QStringLiteral(".  ") + t1
                        + QStringLiteral(" transaction cancelled."));
    case RecordRetrievalError:
        return make(QStringLiteral("Record Retrieval Error"),
                    QStringLiteral("Error: (") + e + QStringLiteral(") attempting to access a record from the ") + t1
                        + QStringLiteral(" file.  Returning to previous window."));
    case ViewOpenError:
        return make(QStringLiteral("View Open Error"),
                    QStringLiteral("Error: (") + e
                        + QStringLiteral(") attempting to open the current VIEW. Filter and Range Limits ignored."));
    case RecordChangedElsewhere:
        return make(QStringLiteral("Registro não pode ser gravado"),
                    QStringLiteral("Este registro foi alterado por outra estação. As alterações seram visualizadas "
                                   "neste momento. Favor refazer as alterações."));
    default:
        return make(QStringLiteral("Aviso"), t1);
    }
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
        return QStringLiteral("Invalid Key!");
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
