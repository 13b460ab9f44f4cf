/*
 * Turns store results into Portuguese texts for people. errorMessage maps each ErrorCode to a
 * fixed message and any other number to a generic "Erro <n>". driverErrorText groups SQLite result
 * codes by their primary code. Result::text picks one of the two, depending on whether the code is
 * a driver error (90 or 100). driver and aboutFile build results that carry the driver code and
 * message; aboutFile also records the file with native separators.
 */
#include "store/result.h"

#include <QDir>

#include <sqlite3.h>

namespace zev::store {

// NoError has an empty message, so text() for a success reads " (0)".
QString errorMessage(int code)
{
    switch (code) {
    case NoError:
        return {};
    case FileNotFound:
        return QStringLiteral("Arquivo não encontrado");
    case PathNotFound:
        return QStringLiteral("Pasta não encontrada");
    case AccessDenied:
        return QStringLiteral("Acesso negado");
    case FileLocked:
        return QStringLiteral("Arquivo já está bloqueado");
    case RecordNotAvailable:
        return QStringLiteral("Registro não disponível");
    case RecordNotFound:
        return QStringLiteral("Registro não encontrado");
    case DuplicateKey:
        return QStringLiteral("Cria chave duplicada");
    case KeyFileMustBeRebuilt:
        return QStringLiteral("O arquivo de chaves precisa ser reconstruído");
    case InvalidRecordDeclaration:
        return QStringLiteral("Declaração de registro inválida");
    case FileAlreadyOpen:
        return QStringLiteral("Arquivo já está aberto");
    case RecordChanged:
        return QStringLiteral("Registro alterado por outra estação");
    case FileSystemError:
        return QStringLiteral("Erro do sistema de arquivos");
    case TriggerError:
        return QStringLiteral("Erro de gatilho (trigger)");
    // A code outside the enum, e.g. 7, reads "Erro 7".
    default:
        return QStringLiteral("Erro %1").arg(code);
    }
}

QString driverErrorText(int driverCode)
{
    // Masking to the low byte turns an extended code into its primary one, e.g. SQLITE_IOERR_READ
    // (266) & 0xff = 10, SQLITE_IOERR.
    switch (driverCode & 0xff) {
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("sem permissão de acesso");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return QStringLiteral("operação interrompida");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return QStringLiteral("em uso por outro programa");
    case SQLITE_NOMEM:
        return QStringLiteral("memória insuficiente");
    case SQLITE_READONLY:
        return QStringLiteral("sem permissão de gravação");
    case SQLITE_IOERR:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("banco de dados danificado");
    case SQLITE_FULL:
        return QStringLiteral("espaço em disco insuficiente");
    case SQLITE_CANTOPEN:
        return QStringLiteral("não foi possível abrir o arquivo");
    case SQLITE_TOOBIG:
    case SQLITE_NOLFS:
        return QStringLiteral("dado grande demais");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("regra do banco de dados não atendida");
    case SQLITE_MISMATCH:
        return QStringLiteral("tipo de dado incorreto");
    default:
        return QStringLiteral("erro do banco de dados");
    }
}

QString Result::text() const
{
    // Only codes 90 and 100 use the driver code; e.g. RecordNotFound reads "Registro não
    // encontrado (35)".
    if (code_ != FileSystemError && code_ != TriggerError)
        return message() + QStringLiteral(" (") + QString::number(code_) + u')';
    // The driver code is shown unmasked, e.g. code 13 with "database or disk is full" reads
    // "espaço em disco insuficiente (13: database or disk is full)".
    QString t = driverErrorText(driverCode_) + QStringLiteral(" (") + QString::number(driverCode_);
    if (!driverMessage_.isEmpty())
        t += QStringLiteral(": ") + driverMessage_;
    return t + u')';
}

// The driver code is stored as given, extended codes included; only driverErrorText masks it.
Result Result::driver(ErrorCode code, int driverCode, const QString &driverMessage)
{
    Result r(code);
    r.driverCode_ = driverCode;
    r.driverMessage_ = driverMessage;
    return r;
}

Result Result::aboutFile(ErrorCode code, int driverCode, const QString &file, const QString &why)
{
    // With no reason given, SQLite's own text for the driver code becomes the message.
    Result r = driver(code, driverCode, why.isEmpty() ? QString::fromUtf8(sqlite3_errstr(driverCode)) : why);
    r.file_ = QDir::toNativeSeparators(file);
    return r;
}

} // namespace zev::store
