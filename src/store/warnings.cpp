/*
 * Turns a warning id into a Message (caption, filled text, icon, buttons and default button) by
 * looking the id up in a fixed catalogue of Portuguese texts and substituting {T1}, {t1}, {T2} and
 * {E}. warn builds that message and hands it to a Presenter, or returns the default button when no
 * presenter is given, so callers can run without a display. endMessage supplies a short closing
 * text for the file and key failures.
 */
#include "store/warnings.h"

namespace zev::store {
namespace {

// Buttons is built here from Button::Ok through int, while the sets below combine values with |.
// kOk is the default button set for catalogue entries.
const Buttons kOk = int(Button::Ok);
const Buttons kYesNo = Button::Yes | Button::No;
// Used by SaveRetry and DeleteRetry, both of which default to Cancel. AutoIncrementError spells
// out Retry | Cancel instead.
const Buttons kRetry = Button::Yes | Button::No | Button::Cancel;

// The catalogue: {T1}, {t1} (in lower case), {T2} and {E} stand for the
// texts and the error text of each warning.
struct Entry {
    int id;
    const char *caption;
    const char *text;
    // An entry that gives only id, caption and text gets these defaults: an Ok button, Ok as the
    // default button and the exclamation icon.
    Buttons buttons = kOk;
    Button defaultButton = Button::Ok;
    Icon icon = Icon::Exclamation;
};

// Lookup scans the catalogue in order and keeps the first match, so a second entry with an id
// already present would never be shown. A | inside a text is copied through fill unchanged.
const Entry kCatalogue[] = {
    {InvalidFile, "Arquivo Inválido", "Erro: ({E}) ao acessar {T1}.  Pressione OK para encerrar o programa."},
    {InvalidKey, "Chave Inválida", "O arquivo de chaves de {T1} está danificado.  Deseja reconstruir a chave?", kYesNo,
     Button::Yes, Icon::Question},
    {KeyRebuildError, "Erro ao Reconstruir a Chave",
     "Erro: ({E}) ao reconstruir a chave de {T1}.  Pressione OK para encerrar o programa."},
    {FileCreationError, "Erro ao Criar Arquivo", "Erro: ({E}) ao criar {T1}.  Pressione OK para encerrar o programa."},
    {CreatedFileOpenError, "Erro ao Criar Arquivo",
     "Erro: ({E}) ao abrir o arquivo criado:{T1}.  Pressione OK para encerrar o programa."},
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
    {InsertNotAllowed, "Solicitação Inválida",
     "Este procedimento foi chamado para incluir um registro, mas inclusões não são permitidas neste procedimento.  "
     "Pressione OK para voltar ao procedimento que o chamou"},
    {DeleteNotAllowed, "Solicitação Inválida",
     "Este procedimento foi chamado para excluir um registro, mas exclusões não são permitidas neste procedimento.  "
     "Pressione OK para voltar ao procedimento que o chamou"},
    {CancelChanges, "Cancelar Alteração", "Tem certeza que deseja cancelar?", kYesNo, Button::No, Icon::Question},
    {DuplicateKeyWarning, "AVISO! - Chave duplicada", "Impossivel gravar registro, chave duplicada ao gravar: {T1}"},
    {AutoIncrementError, "Erro de Numeração Automática",
     "As tentativas de numerar este registro automaticamente falharam.  Erro: {E}.", Button::Retry | Button::Cancel,
     Button::Cancel},
    {FileAccessError, "Erro de Acesso ao Arquivo", "O arquivo ({T1}) não pôde ser aberto.  Erro: {E}."},
    {ConfirmDelete, "Confirma Excluir", "Você deseja excluir o registro marcado.  Pressione Ok para confirmar.",
     Button::Ok | Button::Cancel, Button::Cancel, Icon::Question},
    {TransactionFramingError, "Erro ao Iniciar Transação",
     "Erro: ({E}) ao tentar iniciar a transação de {t1} em {T2}.  Transação de {t1} cancelada."},
    {RecordRetrievalError, "Erro ao Ler Registro",
     "Erro: ({E}) ao tentar acessar um registro do arquivo {T1}.  Voltando à janela anterior."},
    {ViewOpenError, "Erro ao Abrir a Consulta",
     "Erro: ({E}) ao tentar abrir a consulta (VIEW) atual. Filtro e limites da faixa ignorados."},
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
    // Walks the source once. At each position the tokens are tried in array order, and the first
    // match is emitted as its value and skipped. Values are never rescanned, so a t1 holding "{E}"
    // stays literal. For example, "{t1} em {T2}" with t1 "Vendas" and t2 "X" gives "vendas em X".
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
        // Any other character, including a brace that does not start a known token, is copied as
        // is.
        if (!replaced)
            out += source[i++];
    }
    return out;
}

} // namespace

Message warningMessage(int id, const QString &t1, const QString &t2, const Result &error)
{
    const Entry *entry = nullptr;
    // SaveError with an ok result or with RecordChanged takes the changed-elsewhere entry. The
    // loop below only fills a null entry, so the catalogue's own SaveError text is then skipped.
    if (id == SaveError && (error.ok() || error == RecordChanged))
        entry = &kChangedElsewhere;
    for (const Entry &e : kCatalogue)
        if (!entry && e.id == id)
            entry = &e;
    // An unknown id yields the caption "Aviso" with t1 as the text, unfilled, and only an Ok
    // button.
    if (!entry)
        return Message{QStringLiteral("Aviso"), t1, Icon::Exclamation, kOk, Button::Ok};
    return Message{QString::fromUtf8(entry->caption), fill(entry->text, t1, t2, error.text()), entry->icon,
                   entry->buttons, entry->defaultButton};
}

Button warn(Presenter *presenter, int id, const Result &error, const QString &t1, const QString &t2)
{
    const Message m = warningMessage(id, t1, t2, error);
    // Without a presenter nothing is shown and the entry's default button is returned: Cancel for
    // SaveRetry or ConfirmDelete, Yes for InvalidKey, and Ok for plain entries.
    return presenter ? presenter->show(m) : m.defaultButton;
}

Button warn(Presenter *presenter, int id, const QString &t1, const QString &t2)
{
    // A default-constructed Result is passed as the error, so {E} is replaced by whatever its
    // text() returns.
    return warn(presenter, id, Result(), t1, t2);
}

QString endMessage(int id)
{
    // Only six ids give text. FileCreationError and CreatedFileOpenError share one text, and every
    // other id returns an empty string.
    switch (id) {
    case InvalidFile:
        return QStringLiteral("Arquivo Inválido!");
    case InvalidKey:
        return QStringLiteral("Chave Inválida!");
    case KeyRebuildError:
        return QStringLiteral("Erro ao Reconstruir a Chave!");
    case FileCreationError:
    case CreatedFileOpenError:
        return QStringLiteral("Erro ao Criar Arquivo!");
    case FileAccessError:
        return QStringLiteral("Erro de Disco");
    default:
        return {};
    }
}

} // namespace zev::store
