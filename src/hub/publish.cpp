#include "hub/publish.h"

#include "store/handle.h"
#include "sync/sql_helpers.h"

namespace zev::hub {

using store::FieldType;
using sync::RunSession;

bool sendTogether(RunSession &s, const QStringList &statements, sync::OdbcError *error)
{
    constexpr qsizetype kTextSize = 256 * 1024;
    QString text;
    for (const QString &statement : statements) {
        if (!text.isEmpty() && text.size() + statement.size() > kTextSize) {
            if (!s.send(text, error))
                return false;
            text.clear();
        }
        text += statement;
    }
    return text.isEmpty() || s.send(text, error);
}

namespace {

class Publisher {
public:
    Publisher(RunSession &s, const PublishSpec &p)
        : s_(s), p_(p), central_(p.central->def().create()), asRead_(p.central->def().create())
    {
    }
    ~Publisher()
    {
        p_.central->def().destroy(central_);
        p_.central->def().destroy(asRead_);
    }
    bool record(const void *row);
    // Ends the transaction an unchanged record left open; false after its
    // box.
    bool finish()
    {
        if (!unchangedOpen_)
            return true;
        unchangedOpen_ = false;
        if (send(QStringLiteral("commit;")))
            return true;
        s_.statementError(error_, QStringLiteral("commit;"));
        return false;
    }

private:
    bool send(const QString &statement)
    {
        sync::OdbcError e;
        if (s_.send(statement, &e))
            return true;
        error_ = e;
        return false;
    }
    bool fail(const void *row, bool isNew)
    {
        s_.send(QStringLiteral("rollback;"), nullptr); // a broken connection took it back already
        Message m = Message::error(error_.message + p_.errorTail(row, isNew));
        m.caption = QStringLiteral("Erro (%1)/").arg(int(store::FileSystemError)) + p_.word;
        s_.show(m);
        return false;
    }

    RunSession &s_;
    const PublishSpec &p_;
    void *central_;
    void *asRead_; // the central row before the local one is put into it
    sync::OdbcError error_;
    bool retried_ = false;
    // The transaction of an unchanged record is still open: its "commit;"
    // goes with the next record's start, one round trip for both.
    bool unchangedOpen_ = false;
};

// A record takes two round trips: the transaction's start with the read of
// the central row, then the writes with the commit.
bool Publisher::record(const void *row)
{
    const sync::ServerTable &t = *p_.central;
    const int64_t id = p_.id(row);
    const QString idColumn = t.columns[size_t(t.fieldIndex(p_.idField))];
    const QString own = idColumn + u'=' + QString::number(id);
    bool isNew = true;
    QString beforeRead = unchangedOpen_ ? QStringLiteral("commit;begin;") : QStringLiteral("begin;");
    unchangedOpen_ = false;
    if (p_.sameRecord) {
        sync::OdbcStatement q(s_.connection());
        const QString find = QStringLiteral("SELECT ") + idColumn + QStringLiteral(" FROM ") + t.serverTable
                             + QStringLiteral(" WHERE ") + p_.sameRecord(row) + QStringLiteral(" AND ") + idColumn
                             + QStringLiteral("<>") + QString::number(id) + QStringLiteral(" FOR UPDATE;");
        if (!q.execute(beforeRead + find)) {
            error_ = q.error();
            return fail(row, isNew);
        }
        std::vector<int64_t> others;
        for (;;) {
            const auto f = q.fetch();
            if (f == sync::OdbcStatement::Fetch::Row)
                others.push_back(q.text(1).toLongLong());
            else if (f == sync::OdbcStatement::Fetch::End)
                break;
            else {
                error_ = q.error();
                return fail(row, isNew);
            }
        }
        q.close();
        beforeRead.clear();
        for (int64_t other : others)
            beforeRead += p_.renumber(other, id).join(QString());
    }
    sync::ServerQuery read(s_.connection(), t, central_);
    if (!read.open(beforeRead + QStringLiteral("SELECT ") + t.selectList() + QStringLiteral(" FROM ") + t.serverTable
                   + QStringLiteral(" WHERE ") + own + QStringLiteral(" FOR UPDATE;"))) {
        error_ = read.error();
        return fail(row, isNew);
    }
    switch (read.next()) {
    case sync::ServerQuery::Result::Row:
        isNew = false;
        break;
    case sync::ServerQuery::Result::End:
        sync::clearRecord(t.def(), central_);
        break;
    case sync::ServerQuery::Result::Error:
        error_ = read.error();
        return fail(row, isNew);
    }
    read.close();
    t.def().copy(asRead_, central_);
    p_.fill(row, central_, isNew);
    store::setIntegerField(t.def(), central_, t.fieldIndex(p_.idField), id);
    // A central row that already holds the local one is left as it is: an
    // update would only date it today (its dt_atual) and send it to every
    // representative again.
    if (!isNew && !p_.children && store::sameRecord(t.def(), asRead_, central_)) {
        unchangedOpen_ = true; // nothing written: the row's lock only
        return true;
    }
    sync::WriteOptions o = p_.options ? p_.options(central_) : sync::WriteOptions{};
    QStringList writes;
    if (isNew) {
        o.include.push_back(p_.idField);
        writes << sync::insertStatement(t, central_, o);
    } else {
        writes << sync::updateStatement(t, central_, own, o);
    }
    if (p_.children && !p_.children(s_, row, &writes)) {
        s_.send(QStringLiteral("rollback;"), nullptr);
        return false;
    }
    // The back office's own inserts take the next number: above this id.
    if (isNew && !p_.sequence.isEmpty())
        writes << QStringLiteral("SELECT setval('%1', GREATEST(%2, (SELECT last_value FROM %1)));")
                      .arg(p_.sequence)
                      .arg(id);
    writes << QStringLiteral("commit;");
    if (!sendTogether(s_, writes, &error_)) {
        // Another hub added the same record since it was read: written
        // again over that row.
        if (isNew && error_.sqlState == QLatin1String("23505") && !retried_) {
            s_.send(QStringLiteral("rollback;"), nullptr);
            retried_ = true;
            const bool ok = record(row);
            retried_ = false;
            return ok;
        }
        return fail(row, isNew);
    }
    return true;
}

} // namespace

bool publish(RunSession &s, const PublishSpec &p)
{
    if (!p.logText.isEmpty())
        s.log(p.logText);
    void *row = p.local->create();
    store::TableHandle t(s.local(), *p.local, row);
    t.set(p.order);
    Publisher publisher(s, p);
    int64_t count = 0;
    bool ok = true;
    for (;;) {
        const store::Result r = t.next();
        if (!r) {
            if (r.code() != store::RecordNotAvailable) {
                s.error(QStringLiteral("Erro (%1) ao ler %2!").arg(r.code()).arg(p.local->label));
                ok = false;
            }
            break;
        }
        if (s.cancelled()) {
            ok = false;
            break;
        }
        if (s.actionWanted())
            s.action(p.status(row));
        if (!publisher.record(row)) {
            ok = false;
            break;
        }
        ++count;
        s.countRows();
    }
    if (!publisher.finish())
        ok = false;
    p.local->destroy(row);
    if (ok)
        s.log(p.doneText.arg(count));
    return ok;
}

} // namespace zev::hub
