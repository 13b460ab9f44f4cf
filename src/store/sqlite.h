#pragma once

#include "store/result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zev::store {

// A prepared statement borrowed from a connection's cache; it is reset when
// this object goes away, so the cache can hand it out again. Whoever uses it
// binds every parameter.
class Stmt {
public:
    explicit Stmt(sqlite3_stmt *s) : s_(s) {}
    // A statement that could not be prepared, with the reason.
    explicit Stmt(Result failure) : s_(nullptr), result_(std::move(failure)) {}
    Stmt(Stmt &&o) noexcept : s_(o.s_), result_(std::move(o.result_)) { o.s_ = nullptr; }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    ~Stmt();

    bool valid() const { return s_ != nullptr; }
    // Parameters are numbered from 1.
    void bind(int i, int64_t v);
    void bind(int i, double v);
    void bind(int i, const QByteArray &utf8);
    void bind(int i, const QString &text) { bind(i, text.toUtf8()); }
    void bind(int i, const char *utf8, int size);
    // Binds text the caller keeps alive and unchanged until the statement is reset.
    void bindStatic(int i, const char *utf8, int size);
    void bindNull(int i);
    // Steps to the next result row: false at the end or on an error, which
    // result() then tells apart.
    bool row();
    // Runs a statement that returns no rows.
    Result run();
    // How the statement went: the error of its preparation or last step.
    const Result &result() const { return result_; }
    // The raw SQLite step, for the store's own code.
    int step(); // SQLITE_ROW, SQLITE_DONE or an error
    void reset();

    int64_t int64(int col) const;
    double real(int col) const;
    QString text(int col) const;
    QByteArray bytes(int col) const;
    // The column's text, valid until the next step, reset or read of it as
    // another type.
    std::string_view view(int col) const;
    bool isNull(int col) const;
    int columnCount() const;
    sqlite3_stmt *raw() const { return s_; }

private:
    sqlite3_stmt *s_;
    Result result_;
};

// The Result of an SQLite result code on a connection (its message).
Result errorOf(sqlite3 *db, int rc);

} // namespace zev::store
