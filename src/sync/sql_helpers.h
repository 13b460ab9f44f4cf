#pragma once

#include "common/decimal.h"
#include "common/message.h"
#include "common/text.h"
#include "sync/odbc.h"
#include "sync/server_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <type_traits>

// The helpers through which every statement of the communication run and of
// the integration is built and sent: literals for texts, numbers and dates,
// the scalar query ExecutaSQL and EmpresaTabComp.
namespace zev::sync {

// --- Literals

// SqlTexto. Mode 0: always a literal; mode 1: "Null" for a blank text; mode
// 2: "' '" for a blank text. A text whose first character is NUL counts as
// blank (the text ends at its first NUL, as a cstring field does).
// Every text goes one way: without its trailing blanks (as the downloads
// read texts back) and its carriage returns, apostrophes doubled; with a
// backslash the literal is written E'...' with the backslashes doubled,
// which the server reads back as the field held it whether
// standard_conforming_strings is on or off.
QString sqlTexto(const QString &text, int mode = 0);
// A string(n) field: its text, at most n characters (never half of one).
template <int N>
QString sqlTexto(const Str<N> &field, int mode = 0)
{
    return sqlTexto(field.value(), mode);
}

// SqlNumero: the plain text of the number (no grouping, "." as decimal
// point), or "Null" when it is 0.
QString sqlNumero(long long value);
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, long long>) QString sqlNumero(T value)
{
    return sqlNumero(static_cast<long long>(value));
}
// A decimal with `places` places ("12.50"); a dec(d,p) field with its own.
QString sqlNumero(const Decimal &value, int places);
template <int D, int P>
QString sqlNumero(const Dec<D, P> &value)
{
    return sqlNumero(value.value(), P);
}
// A real in plain decimal form ("0.1", "1234.5").
QString sqlNumero(double value);

// SqlData: "'2026-04-15'" for a day number above 0, else "Null".
QString sqlData(int32_t dayNumber);

// The plain number forms without the "Null" for zero (record write-back).
QString numberText(long long value);
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, long long>) QString numberText(T value)
{
    return numberText(static_cast<long long>(value));
}
QString numberText(const Decimal &value, int places);
QString numberText(double value);

// --- Passthrough table SQL: the 22 text columns of 80 characters
// clang-format off
#define ZEV_SQL_FIELDS(F)                                                                             \
    F(ZEV_CSTR(80), c1) F(ZEV_CSTR(80), c2) F(ZEV_CSTR(80), c3) F(ZEV_CSTR(80), c4) F(ZEV_CSTR(80), c5) \
    F(ZEV_CSTR(80), c6) F(ZEV_CSTR(80), c7) F(ZEV_CSTR(80), c8) F(ZEV_CSTR(80), c9) F(ZEV_CSTR(80), c10) \
    F(ZEV_CSTR(80), c11) F(ZEV_CSTR(80), c12) F(ZEV_CSTR(80), c13) F(ZEV_CSTR(80), c14)               \
    F(ZEV_CSTR(80), c15) F(ZEV_CSTR(80), c16) F(ZEV_CSTR(80), c17) F(ZEV_CSTR(80), c18)               \
    F(ZEV_CSTR(80), c19) F(ZEV_CSTR(80), c20) F(ZEV_CSTR(80), c21) F(ZEV_CSTR(80), c22)
#define ZEV_SQL_KEYS(K)
ZEV_DECLARE_SERVER_RECORD(Sql, ZEV_SQL_FIELDS, ZEV_SQL_KEYS)

// Passthrough table SQL2: one text column of 30 characters.
#define ZEV_SQL2_FIELDS(F) F(ZEV_CSTR(30), c1)
#define ZEV_SQL2_KEYS(K)
ZEV_DECLARE_SERVER_RECORD(Sql2, ZEV_SQL2_FIELDS, ZEV_SQL2_KEYS)
// clang-format on

// --- Statements

// The statement helpers of one connection. Failures are reported to the
// presenter (when there is one) and kept in lastError(); they never stop the
// caller, who decides from the result.
class SqlSession {
public:
    explicit SqlSession(OdbcConnection &db, Presenter *presenter = nullptr);
    ~SqlSession();

    OdbcConnection &connection() const { return *db_; }
    void setPresenter(Presenter *p) { presenter_ = p; }

    // ExecutaSQL through the passthrough table: "1" for a statement that is
    // not a SELECT and returns no row (an UPDATE, "begin;"), "" for a SELECT
    // without rows and for a failure (after the box "Erro SQL (" + SQLSTATE +
    // ")" with the driver message + "|Comando SQL: " + statement), otherwise
    // the first column of the first row as SQL:C1 holds it.
    QString executaSql(const QString &statement);
    // The same with `ahead` (statements of the session's own, such as a
    // savepoint) sent before it in the same text; a failure's box shows
    // `statement` alone.
    QString executaSql(const QString &statement, const QString &ahead);
    // The row ExecutaSQL read: SQL:C1 ... SQL:C22 as the passthrough table
    // holds them (79 characters, trailing blanks dropped) ...
    const Sql &sql() const { return sql_; }
    QString c(int n) const;
    // ... and uncut, with every column of the result.
    const QStringList &row() const { return row_; }
    bool isNull(int n) const;

    // ExecutaSQL into a declared server table: the first row into the record
    // and "1"; no row: the record cleared and ""; a failure: the box, "".
    QString executaSql(const QString &statement, const ServerTable &table, void *record);
    template <class R>
    QString executaSql(const QString &statement, R &record)
    {
        return executaSql(statement, R::server(), &record);
    }

    // EmpresaTabComp: the company whose copy of the shared table `name` the
    // active company `idEmpresa` reads (gestao.tabcomp), else idEmpresa.
    // A second call with the same name (and company) sends no query.
    int32_t empresaTabComp(const QString &name, int32_t idEmpresa);

    // The error of the last call; empty after a success.
    const OdbcError &lastError() const { return lastError_; }

    // The box of a failed statement.
    static Message errorBox(const OdbcError &e, const QString &statement);

private:
    void report(const OdbcError &e, const QString &statement);

    OdbcConnection *db_;
    Presenter *presenter_;
    std::unique_ptr<OdbcStatement> stmt_;
    std::unique_ptr<OdbcStatement> stmt2_;
    Sql sql_;
    QStringList row_;
    std::vector<bool> nulls_;
    OdbcError lastError_;
    bool tabCompKnown_ = false;
    QString tabCompName_;
    int32_t tabCompCompany_ = 0;
    int32_t tabCompResult_ = 0;
};

} // namespace zev::sync
