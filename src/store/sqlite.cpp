#include "store/sqlite.h"

#include <sqlite3.h>

namespace zev::store {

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
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s_, col)) : QString();
}

QByteArray Stmt::bytes(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s_, col));
    return p ? QByteArray(p, sqlite3_column_bytes(s_, col)) : QByteArray();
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
