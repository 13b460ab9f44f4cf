#include "store/conventions.h"

#include "store/tables.h"
#include "store/warnings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace zev::store {
namespace {

using namespace std::chrono_literals;

QString storeName(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(QString::fromLatin1(Database::kFileName)));
}

OpenResult ended(int warning, Presenter *p, const QString &t1)
{
    warn(p, warning, t1);
    OpenResult r;
    r.endMessage = endMessage(warning);
    return r;
}

// Deletes rows of a dependant table by one column; false and the error
// recorded on failure.
bool deleteWhere(Database &db, const QString &table, const QString &column, int64_t value)
{
    Stmt s = db.prepare(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column
                        + QStringLiteral(" = ?1"));
    if (!s.valid())
        return false;
    s.bind(1, value);
    const int rc = s.step();
    if (rc != SQLITE_DONE) {
        db.fail(rc);
        return false;
    }
    db.noteWrite(table);
    return true;
}

// 1 when a row exists, 0 when none, -1 on a read error.
int anyWhere(Database &db, const QString &table, const QString &column, int64_t value)
{
    Stmt s = db.prepare(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + column
                        + QStringLiteral(" = ?1 LIMIT 1"));
    if (!s.valid())
        return -1;
    s.bind(1, value);
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return 1;
    if (rc == SQLITE_DONE)
        return 0;
    db.fail(rc);
    return -1;
}

} // namespace

int64_t integerField(const TableDef &def, const void *record, int field)
{
    const FieldDesc &f = def.fields[size_t(field)];
    const void *p = f.member(const_cast<void *>(record));
    switch (f.type) {
    case FieldType::Long:
        return *static_cast<const int32_t *>(p);
    case FieldType::Short:
        return *static_cast<const int16_t *>(p);
    case FieldType::Byte:
        return *static_cast<const uint8_t *>(p);
    default:
        return 0;
    }
}

void setIntegerField(const TableDef &def, void *record, int field, int64_t value)
{
    const FieldDesc &f = def.fields[size_t(field)];
    void *p = f.member(record);
    switch (f.type) {
    case FieldType::Long:
        *static_cast<int32_t *>(p) = int32_t(value);
        break;
    case FieldType::Short:
        *static_cast<int16_t *>(p) = int16_t(value);
        break;
    case FieldType::Byte:
        *static_cast<uint8_t *>(p) = uint8_t(value);
        break;
    default:
        break;
    }
}

// Rebuilds a damaged store. A file that is no store at all is moved aside
// (kept for a technician) and an empty store takes its place.
// Rebuilds a damaged store; a file that cannot even be opened is salvaged as
// it lies.
static bool repair(const QString &folder, std::unique_ptr<Database> &db, StoreError *e)
{
    if (db) {
        *e = db->rebuild();
        return e->ok();
    }
    *e = salvageStore(QDir(folder).absoluteFilePath(QString::fromLatin1(Database::kFileName)));
    if (!e->ok())
        return false;
    db = Database::openFile(folder, true, e);
    return db != nullptr;
}

OpenResult openStore(const QString &folder, Presenter *p)
{
    const QString name = storeName(folder);
    const bool existed = QFile::exists(QDir(folder).absoluteFilePath(QString::fromLatin1(Database::kFileName)));
    StoreError e;
    auto db = Database::openFile(folder, true, &e);
    if (!db && e.code == FileLocked) // a lock left behind by a program that died: once more
        db = Database::openFile(folder, true, &e);
    // The full check reads the whole file: it runs when a program that had
    // the store open stopped without closing it (a crash, a power cut).
    const bool unclean = db && db->leftOpenByAnotherRun();
    if (db && unclean)
        e = db->checkIntegrity();
    if (e.code == KeyFileMustBeRebuilt) {
        setCurrentError(e);
        if (warn(p, InvalidKey, name) != Button::Yes) {
            OpenResult r;
            r.endMessage = endMessage(InvalidKey);
            return r;
        }
        if (!repair(folder, db, &e)) {
            setCurrentError(e);
            return ended(KeyRebuildError, p, name);
        }
    } else if (!db) {
        setCurrentError(e);
        return ended(existed ? FileAccessError : FileCreationError, p, name);
    }
    if (!db->createMissing().ok())
        return ended(existed ? FileAccessError : CreatedFileOpenError, p, name);
    if (!db->checkLayout().ok())
        return ended(InvalidFile, p, name);
    db->markInUse();
    OpenResult r;
    r.db = std::move(db);
    return r;
}

AddResult addNumbered(TableHandle &t, int key, Presenter *p, const std::function<int64_t(int64_t)> &assign)
{
    const TableDef &def = t.def();
    const int idField = def.keys[size_t(key)].comps.front().field;
    std::unique_ptr<void, void (*)(void *)> prepared(def.create(), def.destroy);
    def.copy(prepared.get(), t.buffer());

    for (;;) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int rc = t.last(key);
            if (rc != NoError && rc != RecordNotAvailable) {
                saveError();
                warn(p, RecordRetrievalError, def.label);
                def.copy(t.buffer(), prepared.get());
                return AddResult::Failed;
            }
            const int64_t next = (rc == NoError ? integerField(def, t.buffer(), idField) : 0) + 1;
            def.copy(t.buffer(), prepared.get());
            setIntegerField(def, t.buffer(), idField, assign ? assign(next) : next);
            if (t.add() == NoError) {
                const int64_t pos = t.position();
                if (t.hold(5s) != NoError || t.reget(pos) != NoError) {
                    const int code = currentError().code;
                    if (p)
                        p->show(Message{QStringLiteral("Aviso"),
                                        QStringLiteral("Erro (") + QString::number(code)
                                            + QStringLiteral(") ao bloquear registro."),
                                        Icon::Exclamation, int(Button::Ok), Button::Ok});
                    if (t.reget(pos) == NoError)
                        t.del();
                    return AddResult::Cancelled;
                }
                return AddResult::Added;
            }
            saveError();
        }
        if (warn(p, AutoIncrementError) != Button::Retry) {
            def.copy(t.buffer(), prepared.get());
            return AddResult::Cancelled;
        }
    }
}

int updateWithCheck(TableHandle &t, ChangedWarning which, Presenter *p)
{
    Database &db = t.db();
    const TableDef &def = t.def();
    Transaction tx(db, 2s);
    if (!tx.started()) {
        saveError();
        warn(p, TransactionFramingError, QStringLiteral("Update"), def.label);
        return 1;
    }
    const int64_t pos = t.position();
    const bool isProduct = &def == &Produto::def();
    int64_t oldId = 0;
    if (isProduct) {
        Stmt s = db.prepare(QStringLiteral("SELECT id FROM produto WHERE rowid = ?1"));
        s.bind(1, pos);
        if (s.step() == SQLITE_ROW)
            oldId = s.int64(0);
    }
    const int rc = t.put(true);
    if (rc == RecordChanged) {
        saveError();
        tx.rollback();
        if (which == ChangedWarning::Form38)
            warn(p, RecordChangedElsewhere);
        else
            warn(p, SaveError, QStringLiteral("Record Changed by Another Station"));
        t.reget(pos);
        return 2;
    }
    if (rc != NoError) {
        saveError();
        tx.rollback();
        warn(p, SaveError, def.label);
        return 1;
    }
    if (isProduct) {
        const int64_t newId = static_cast<Produto *>(t.buffer())->id;
        if (oldId != 0 && newId != oldId) {
            Stmt s = db.prepare(QStringLiteral("UPDATE vendas_i SET produ = ?1, _ver = _ver + 1 WHERE produ = ?2"));
            s.bind(1, newId);
            s.bind(2, oldId);
            const int urc = s.step();
            if (urc != SQLITE_DONE) {
                db.fail(urc);
                saveError();
                tx.rollback();
                warn(p, SaveError, QStringLiteral("vendas_i"));
                return 1;
            }
            db.noteWrite(QStringLiteral("vendas_i"));
        }
    }
    if (tx.commit() != NoError) {
        saveError();
        warn(p, SaveError, def.label);
        return 1;
    }
    return 0;
}

int deleteWithDependants(TableHandle &t, Presenter *p)
{
    Database &db = t.db();
    const TableDef &def = t.def();
    const int64_t pos = t.position();
    Transaction tx(db, 2s);
    if (!tx.started()) {
        saveError();
        warn(p, TransactionFramingError, QStringLiteral("Delete"), def.label);
        return 1;
    }
    auto fail = [&](int warning, const QString &table) {
        saveError();
        tx.rollback();
        warn(p, warning, table);
        return 1;
    };
    if (t.reget(pos) != NoError)
        return fail(RecordRetrievalError, def.label);

    const QString vendasI = QStringLiteral("vendas_i");
    const QString pedAcess = QStringLiteral("pedacessorio");
    if (&def == &Vendas::def()) {
        const int64_t id = static_cast<Vendas *>(t.buffer())->id;
        // The accessories of the order's items go with them: they mean
        // nothing without their item.
        Stmt s = db.prepare(QStringLiteral(
            "DELETE FROM pedacessorio WHERE id_vendasi IN (SELECT id_vendasi FROM vendas_i WHERE id_venda = ?1)"));
        s.bind(1, id);
        const int rc = s.step();
        if (rc != SQLITE_DONE) {
            db.fail(rc);
            return fail(DeleteError, pedAcess);
        }
        db.noteWrite(pedAcess);
        if (!deleteWhere(db, vendasI, QStringLiteral("id_venda"), id))
            return fail(DeleteError, vendasI);
    } else if (&def == &VendasI::def()) {
        if (!deleteWhere(db, pedAcess, QStringLiteral("id_vendasi"), static_cast<VendasI *>(t.buffer())->id_vendasi))
            return fail(DeleteError, pedAcess);
    } else if (&def == &Clientes::def()) {
        const int64_t id = static_cast<Clientes *>(t.buffer())->id;
        if (!deleteWhere(db, QStringLiteral("ctr"), QStringLiteral("deved"), id))
            return fail(DeleteError, QStringLiteral("ctr"));
        if (!deleteWhere(db, QStringLiteral("socios"), QStringLiteral("id_cliente"), id))
            return fail(DeleteError, QStringLiteral("socios"));
        const int any = anyWhere(db, QStringLiteral("vendas"), QStringLiteral("clien"), id);
        if (any < 0)
            return fail(RecordRetrievalError, QStringLiteral("vendas"));
        if (any > 0)
            return fail(ReferentialIntegrity, QStringLiteral("vendas"));
    } else if (&def == &Produto::def()) {
        const int any = anyWhere(db, vendasI, QStringLiteral("produ"), static_cast<Produto *>(t.buffer())->id);
        if (any < 0)
            return fail(RecordRetrievalError, vendasI);
        if (any > 0)
            return fail(ReferentialIntegrity, vendasI);
    }
    if (t.del() != NoError)
        return fail(DeleteError, def.label);
    if (tx.commit() != NoError) {
        saveError();
        warn(p, DeleteError, def.label);
        return 1;
    }
    return 0;
}

} // namespace zev::store
