#include "hub/publish.h"

#include "common/decimal.h"
#include "store/handle.h"
#include "sync/sql_helpers.h"

namespace zev::hub {

using store::FieldType;
using sync::RunSession;

void copyConverted(const store::TableDef &fromDef, const void *from, const char *fromName, const store::TableDef &toDef,
                   void *to, const char *toName)
{
    const int f = fromDef.fieldIndex(fromName);
    const int t = toDef.fieldIndex(toName);
    const store::FieldDesc &a = fromDef.fields[size_t(f)];
    const store::FieldDesc &b = toDef.fields[size_t(t)];
    if (b.type == FieldType::Decimal && a.type == FieldType::Real) {
        *static_cast<Decimal *>(b.member(to)) =
            Decimal::fromDouble(*static_cast<const double *>(a.member(const_cast<void *>(from)))).rounded(b.places);
    } else if (b.type == FieldType::Decimal
               && (a.type == FieldType::Long || a.type == FieldType::Short || a.type == FieldType::Byte)) {
        *static_cast<Decimal *>(b.member(to)) = Decimal(store::integerField(fromDef, from, f));
    } else {
        store::copyField(fromDef, from, f, toDef, to, t);
    }
}

namespace {

class Publisher {
public:
    Publisher(RunSession &s, const PublishSpec &p) : s_(s), p_(p), central_(p.central->def().create()) {}
    ~Publisher() { p_.central->def().destroy(central_); }
    bool record(const void *row);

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
    sync::OdbcError error_;
    bool retried_ = false;
};

bool Publisher::record(const void *row)
{
    const sync::ServerTable &t = *p_.central;
    const int64_t id = p_.id(row);
    const QString idColumn = t.columns[size_t(t.fieldIndex(p_.idField))];
    const QString own = idColumn + u'=' + QString::number(id);
    bool isNew = true;
    if (!send(QStringLiteral("begin;")))
        return fail(row, isNew);
    if (p_.sameRecord) {
        sync::OdbcStatement q(s_.connection());
        const QString find = QStringLiteral("SELECT ") + idColumn + QStringLiteral(" FROM ") + t.serverTable
                             + QStringLiteral(" WHERE ") + p_.sameRecord(row) + QStringLiteral(" AND ") + idColumn
                             + QStringLiteral("<>") + QString::number(id) + QStringLiteral(" FOR UPDATE;");
        if (!q.execute(find)) {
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
        for (int64_t other : others)
            for (const QString &statement : p_.renumber(other, id))
                if (!send(statement))
                    return fail(row, isNew);
    }
    sync::ServerQuery read(s_.connection(), t, central_);
    if (!read.open(QStringLiteral("SELECT ") + t.selectList() + QStringLiteral(" FROM ") + t.serverTable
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
    p_.fill(row, central_, isNew);
    store::setIntegerField(t.def(), central_, t.fieldIndex(p_.idField), id);
    sync::WriteOptions o = p_.options ? p_.options(central_) : sync::WriteOptions{};
    QString write;
    if (isNew) {
        o.include.push_back(p_.idField);
        write = sync::insertStatement(t, central_, o);
    } else {
        write = sync::updateStatement(t, central_, own, o);
    }
    if (!send(write)) {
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
    if (p_.children)
        for (const QString &statement : p_.children(s_, row))
            if (!send(statement))
                return fail(row, isNew);
    // The back office's own inserts take the next number: above this id.
    if (isNew && !p_.sequence.isEmpty()
        && !send(
            QStringLiteral("SELECT setval('%1', GREATEST(%2, (SELECT last_value FROM %1)));").arg(p_.sequence).arg(id)))
        return fail(row, isNew);
    if (!send(QStringLiteral("commit;")))
        return fail(row, isNew);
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
    p.local->destroy(row);
    if (ok)
        s.log(p.doneText.arg(count));
    return ok;
}

} // namespace zev::hub
