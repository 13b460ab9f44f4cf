/*
 * Turns values into SQL literals, writing empty texts, zero numbers and missing dates as Null, and
 * declares two passthrough records over pg_namespace whose fields all map to nspname. SqlSession
 * runs ad hoc statements on one connection, keeps the first row of the last statement both as raw
 * text and in a Sql record, reports driver errors through its presenter when it has one, and
 * remembers one tabcomp lookup.
 */
#include "sync/sql_helpers.h"

#include "common/picture.h"
#include "store/handle.h"
#include "sync/server_errors.h"

namespace zev::sync {

// --- Literals

QString sqlTexto(const QString &text, int mode)
{
    QString t = text;
    // Anything from the first NUL character on is dropped before clipping.
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0)
        t.truncate(nul);
    QString body = clip(t);
    // Mode decides an empty text: mode 2 gives "' '", any other nonzero mode "Null", and mode 0
    // goes on to "''".
    if (body.isEmpty() && mode != 0)
        return mode == 2 ? QStringLiteral("' '") : QStringLiteral("Null");
    body.remove(u'\r');
    // Carriage returns are dropped and quotes doubled: O'Brien becomes 'O''Brien'.
    body.replace(QStringLiteral("'"), QStringLiteral("''"));
    if (!body.contains(u'\\'))
        return u'\'' + body + u'\'';
    // In E'...' a backslash escapes; doubled, it stands for itself on every
    // server. In a plain '...' it would stand for itself only where
    // standard_conforming_strings is on.
    body.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    // For a\b this gives E'a\\b'.
    return QStringLiteral("E'") + body + u'\'';
}

QString numberText(long long value)
{
    return QString::number(value);
}

QString numberText(const Decimal &value, int places)
{
    return QString::fromStdString(value.toString(places));
}

QString numberText(double value)
{
    return QString::fromStdString(Decimal::fromDouble(value).toString());
}

// The sqlNumero forms write zero as Null, where numberText writes "0".
QString sqlNumero(long long value)
{
    return value == 0 ? QStringLiteral("Null") : numberText(value);
}

QString sqlNumero(const Decimal &value, int places)
{
    // The zero test is made after rounding to places, so a value that rounds to zero there is also
    // written as Null.
    return value.rounded(places).isZero() ? QStringLiteral("Null") : numberText(value, places);
}

QString sqlNumero(double value)
{
    return value == 0 ? QStringLiteral("Null") : numberText(value);
}

QString sqlData(int32_t dayNumber)
{
    // Day numbers of zero or below mean no date.
    if (dayNumber <= 0)
        return QStringLiteral("Null");
    return u'\'' + formatDate(dayNumber, u"d010-") + u'\'';
}

// --- The passthrough tables

ZEV_DEFINE_SERVER_RECORD(Sql, "SQL", "sql", "pg_catalog.pg_namespace", ZEV_SQL_FIELDS, ZEV_SQL_KEYS,
                         {"c1", "nspname", 0}, {"c2", "nspname", 0}, {"c3", "nspname", 0}, {"c4", "nspname", 0},
                         {"c5", "nspname", 0}, {"c6", "nspname", 0}, {"c7", "nspname", 0}, {"c8", "nspname", 0},
                         {"c9", "nspname", 0}, {"c10", "nspname", 0}, {"c11", "nspname", 0}, {"c12", "nspname", 0},
                         {"c13", "nspname", 0}, {"c14", "nspname", 0}, {"c15", "nspname", 0}, {"c16", "nspname", 0},
                         {"c17", "nspname", 0}, {"c18", "nspname", 0}, {"c19", "nspname", 0}, {"c20", "nspname", 0},
                         {"c21", "nspname", 0}, {"c22", "nspname", 0})
ZEV_DEFINE_SERVER_RECORD(Sql2, "SQL2", "sql2", "pg_catalog.pg_namespace", ZEV_SQL2_FIELDS, ZEV_SQL2_KEYS,
                         {"c1", "nspname", 0})

// --- SqlSession

SqlSession::SqlSession(OdbcConnection &db, Presenter *presenter) : db_(&db), presenter_(presenter) {}

SqlSession::~SqlSession() = default;

Message SqlSession::errorBox(const OdbcError &e, const QString &statement)
{
    Message m = Message::error(serverErrorText(e) + QStringLiteral("|Comando SQL: ") + statement);
    m.caption = QStringLiteral("Erro SQL (") + e.sqlState + u')';
    return m;
}

void SqlSession::report(const OdbcError &e, const QString &statement)
{
    if (presenter_)
        presenter_->show(errorBox(e, statement));
}

QString SqlSession::c(int n) const
{
    // Columns are counted from 1; one outside the Sql record's fields gives an empty text.
    if (n < 1 || n > int(Sql::def().fields.size()))
        return {};
    return store::fieldText(Sql::def(), &sql_, n - 1);
}

bool SqlSession::isNull(int n) const
{
    // A column below 1 or past the last one read counts as NULL.
    return n < 1 || size_t(n) > nulls_.size() || nulls_[size_t(n - 1)];
}

QString SqlSession::executaSql(const QString &statement)
{
    return executaSql(statement, QString());
}

QString SqlSession::executaSql(const QString &statement, const QString &ahead)
{
    // Everything from the previous statement is reset first, so a failure leaves no row of the one
    // before.
    lastError_.clear();
    row_.clear();
    nulls_.clear();
    sql_ = Sql();
    if (!stmt_)
        stmt_ = std::make_unique<OdbcStatement>(*db_);
    // SELECT is told by the first six characters only: leading spaces or a WITH make a statement
    // count as a non-SELECT, which answers "1" rather than an empty text when it yields no row.
    const bool select = statement.left(6).toUpper() == QLatin1String("SELECT");
    // ahead is sent in front of the statement, but errors report the statement alone.
    if (!stmt_->execute(ahead.isEmpty() ? statement : ahead + statement)) {
        lastError_ = stmt_->error();
        if (!lastError_.message.isEmpty())
            report(lastError_, statement);
        return lastError_.message.isEmpty() && !select ? QStringLiteral("1") : QString();
    }
    switch (stmt_->fetch()) {
    case OdbcStatement::Fetch::Row:
        break;
    case OdbcStatement::Fetch::End:
        return select ? QString() : QStringLiteral("1");
    case OdbcStatement::Fetch::Error:
        lastError_ = stmt_->error();
        report(lastError_, statement);
        return select ? QString() : QStringLiteral("1");
    }
    row_ = stmt_->row();
    for (int i = 1; i <= row_.size(); ++i)
        nulls_.push_back(stmt_->isNull(i));
    // Only as many columns as the Sql record has fields reach it; the rest stay in row_ as text.
    const int n = std::min(int(row_.size()), int(Sql::def().fields.size()));
    for (int i = 0; i < n; ++i)
        store::setFieldText(Sql::def(), &sql_, i, row_.at(i));
    // The answer is the first column of the first row; later rows are not fetched.
    return c(1);
}

QString SqlSession::executaSql(const QString &statement, const ServerTable &table, void *record)
{
    lastError_.clear();
    ServerQuery q(*db_, table, record);
    if (!q.open(statement)) {
        lastError_ = q.error();
        report(lastError_, statement);
        return {};
    }
    // With a declared table the answer is "1" when a row came into the record and empty otherwise;
    // End leaves the record cleared.
    switch (q.next()) {
    case ServerQuery::Result::Row:
        return QStringLiteral("1");
    case ServerQuery::Result::End:
        return {};
    case ServerQuery::Result::Error:
        break;
    }
    lastError_ = q.error();
    report(lastError_, statement);
    return {};
}

int32_t SqlSession::empresaTabComp(const QString &name, int32_t idEmpresa)
{
    lastError_.clear();
    // One lookup is remembered: the same name and company again return the stored result without a
    // query, a result stored after an error included.
    if (tabCompKnown_ && name == tabCompName_ && idEmpresa == tabCompCompany_)
        return tabCompResult_;
    if (!stmt2_)
        stmt2_ = std::make_unique<OdbcStatement>(*db_);
    const QString statement = QStringLiteral("SELECT id_empresa_tabcomp FROM gestao.tabcomp WHERE id_empresa=")
                              + numberText(idEmpresa) + QStringLiteral(" AND nome_tabcomp=") + sqlTexto(name) + u';';
    // When no row is found or the query fails, the answer is idEmpresa itself.
    int32_t result = idEmpresa;
    OdbcStatement::Fetch f = OdbcStatement::Fetch::Error;
    if (stmt2_->execute(statement))
        f = stmt2_->fetch();
    if (f == OdbcStatement::Fetch::Row) {
        Sql2 sql2;
        // The text goes through the Sql2 record's field, converted by that field's type, before it
        // is read as a number.
        store::setFieldText(Sql2::def(), &sql2, 0, stmt2_->text(1));
        result = int32_t(sql2.c1.value().toLongLong());
    } else if (f == OdbcStatement::Fetch::Error) {
        lastError_ = stmt2_->error();
        if (presenter_)
            presenter_->show(Message::error(serverErrorText(lastError_)));
    }
    stmt2_->close();
    tabCompKnown_ = true;
    tabCompName_ = name;
    tabCompCompany_ = idEmpresa;
    tabCompResult_ = result;
    return result;
}

} // namespace zev::sync
