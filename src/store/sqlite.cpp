/*
 * Wraps the SQLite C API for the store: codeOf and errorOf map result codes to the store's
 * ErrorCode and message, and Stmt binds parameters, steps and reads columns of a statement it
 * resets but never finalizes. row and run record the outcome of each step in result_, which
 * result() reports.
 */
#include "store/sqlite.h"

#include <sqlite3.h>

namespace zev::store {
namespace {

ErrorCode codeOf(int rc)
{
    // Only the primary code in the low byte picks the case; constraint errors then check the full
    // extended code, so only unique and primary-key violations become DuplicateKey.
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return NoError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileLocked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return KeyFileMustBeRebuilt;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return AccessDenied;
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return DuplicateKey;
        return FileSystemError;
    default:
        return FileSystemError;
    }
}

} // namespace

Result errorOf(sqlite3 *db, int rc)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    // The connection's extended code may belong to another call, so it is used only when its
    // primary code matches rc.
    const int use = (rc & 0xff) == (ext & 0xff) ? ext : rc;
    const ErrorCode code = codeOf(use);
    if (code == NoError)
        return {};
    return Result::driver(code, use,
                          db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
}

Stmt::~Stmt()
{
    // Every user binds all parameters before stepping, so resetting is enough.
    if (s_)
        sqlite3_reset(s_);
}

void Stmt::bind(int i, int64_t v)
{
    sqlite3_bind_int64(s_, i, v);
}
void Stmt::bind(int i, double v)
{
    sqlite3_bind_double(s_, i, v);
}
void Stmt::bind(int i, const QByteArray &utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the QByteArray may go away once bind
    // returns.
    sqlite3_bind_text(s_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
void Stmt::bind(int i, const char *utf8, int size)
{
    sqlite3_bind_text(s_, i, utf8, size, SQLITE_TRANSIENT);
}
void Stmt::bindStatic(int i, const char *utf8, int size)
{
    sqlite3_bind_text(s_, i, utf8, size, SQLITE_STATIC);
}
void Stmt::bindNull(int i)
{
    sqlite3_bind_null(s_, i);
}
int Stmt::step()
{
    return sqlite3_step(s_);
}

bool Stmt::row()
{
    // A statement that failed to prepare keeps its preparation error in result_.
    if (!s_)
        return false;
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    result_ = rc == SQLITE_DONE ? Result() : errorOf(sqlite3_db_handle(s_), rc);
    return false;
}

Result Stmt::run()
{
    if (!s_)
        return result_;
    const int rc = sqlite3_step(s_);
    // A returned row counts as success; run does not read it.
    result_ = rc == SQLITE_DONE || rc == SQLITE_ROW ? Result() : errorOf(sqlite3_db_handle(s_), rc);
    return result_;
}
void Stmt::reset()
{
    sqlite3_reset(s_);
}
int64_t Stmt::int64(int col) const
{
    return sqlite3_column_int64(s_, col);
}
double Stmt::real(int col) const
{
    return sqlite3_column_double(s_, col);
}

QString Stmt::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s_, col));
    // column_text is called before column_bytes so the length is that of the UTF-8 text; a NULL
    // column gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s_, col)) : QString();
}

QByteArray Stmt::bytes(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s_, col));
    return p ? QByteArray(p, sqlite3_column_bytes(s_, col)) : QByteArray();
}

std::string_view Stmt::view(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s_, col));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(s_, col))) : std::string_view();
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(s_, col) == SQLITE_NULL;
}
int Stmt::columnCount() const
{
    return sqlite3_column_count(s_);
}

} // namespace zev::store
