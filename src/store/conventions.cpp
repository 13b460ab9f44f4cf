/*
 * Holds the shared rules for the store. openStore opens or creates the file and retries a lock
 * once. After an unclean stop it runs a full integrity check and offers and performs a repair,
 * then creates missing tables, checks the layout and marks the store in use. openFailureText turns
 * a Result into Portuguese advice, and openForTool runs the open without asking anything.
 * addNumbered, updateWithCheck and deleteWithDependants work on a TableHandle's buffer, and the
 * last two wrap their writes in a transaction, so a failed step rolls back before warn() reports
 * it.
 */
#include "store/conventions.h"

#include "common/installation.h"
#include "store/tables.h"
#include "store/warnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace zev::store {
namespace {

using namespace std::chrono_literals;

QString storeName(const QString &folder)
{
    // The absolute path of the store file in native separators, used in the texts shown to a
    // person.
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(QString::fromLatin1(Database::kFileName)));
}

// Warns, then returns a result without a database, so ok() is false.
OpenResult ended(int warning, Presenter *p, const Result &error, const QString &t1)
{
    warn(p, warning, error, t1);
    OpenResult r;
    r.endMessage = endMessage(warning);
    r.error = error;
    return r;
}

Where byColumn(const QString &column, int64_t value)
{
    return {column + QStringLiteral(" = ?"), {SqlValue::integer(value)}};
}

// How to run the tool that rebuilds and updates the store of `folder`: it
// takes the data folders beside the program folder, by name.
QString zevbdCommand(const QString &folder)
{
    // The default data folder, or an empty folder, gets "zevbd auto". A validly named folder that
    // sits where dataDir(name) puts it gets its name added. Any other folder gets a general
    // instruction.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString name = QFileInfo(path).fileName();
    if (folder.isEmpty() || path == install::dataDir({}))
        return QStringLiteral("\"zevbd auto\"");
    if (install::validFolderName(name) && path == install::dataDir(name))
        return QStringLiteral("\"zevbd auto %1\"").arg(name);
    return QStringLiteral("\"zevbd auto NOME\" com a pasta de dados, de nome NOME, ao lado da pasta do programa");
}

// A file or folder of the store that cannot be read, or written.
QString accessText(const Result &e, const QString &folder)
{
    // The file is taken from the error first, then from the store file in the folder. When neither
    // exists, the text names the database in general.
    const QString file = !e.file().isEmpty() ? e.file() : folder.isEmpty() ? QString() : storeName(folder);
    const bool isFolder = !file.isEmpty() && QFileInfo(file).isDir();
    const QString what = file.isEmpty() ? QStringLiteral("o banco de dados")
                         : isFolder     ? QStringLiteral("a pasta de dados ") + file
                                        : QStringLiteral("o arquivo ") + file;
    // The low byte is SQLite's primary result code inside an extended code.
    const int driver = e.driverCode() & 0xff;
    // A permission or authorisation code is described as a file that cannot be read. Any other
    // access error is described as write protection.
    if (driver == SQLITE_PERM || driver == SQLITE_AUTH)
        return QStringLiteral("%1 não pode ser %2 (sem permissão de leitura); devolva ao seu dono a permissão de "
                              "leitura e gravação e tente de novo")
            .arg(what, isFolder ? QStringLiteral("lida") : QStringLiteral("lido"));
    return QStringLiteral("%1 está %2 contra gravação (somente leitura); devolva ao seu dono a permissão de gravação e "
                          "tente de novo")
        .arg(what, isFolder ? QStringLiteral("protegida") : QStringLiteral("protegido"));
}

} // namespace

QString openFailureText(const Result &e, const QString &folder)
{
    const QString store =
        folder.isEmpty() ? QStringLiteral("o banco de dados") : QStringLiteral("o banco de dados ") + storeName(folder);
    // The named store errors are checked first, then a full disk by its SQLite code. Anything else
    // falls back to the error's own text, with its file in front when there is one.
    if (e == AccessDenied)
        return accessText(e, folder);
    if (e == FileLocked)
        return QStringLiteral("o banco de dados está em uso por outro programa; feche o ZEV+ e tente de novo");
    if (e == KeyFileMustBeRebuilt)
        return QStringLiteral("%1 está danificado; feche o ZEV+ e execute %2 para reconstruí-lo")
            .arg(store, zevbdCommand(folder));
    if (e == InvalidRecordDeclaration)
        return QStringLiteral("as tabelas d%1 são de uma versão anterior do ZEV+; execute %2 para atualizá-las")
            .arg(store, zevbdCommand(folder));
    if (e == PathNotFound)
        return QStringLiteral("a pasta de dados %1 não existe").arg(QDir::toNativeSeparators(folder));
    if ((e.driverCode() & 0xff) == SQLITE_FULL)
        return QStringLiteral("espaço em disco insuficiente; libere espaço no disco e tente de novo");
    return e.file().isEmpty() ? e.text() : e.file() + QStringLiteral(": ") + e.text();
}

QString damagedStoreText()
{
    return QStringLiteral("O banco de dados local está danificado: feche o ZEV+ e execute \"zevbd auto\" para "
                          "reconstruí-lo.");
}

Result repairStore(const QString &folder, std::unique_ptr<Database> &db, std::optional<SalvageReport> *salvage)
{
    // A store that is open is rebuilt in place. Otherwise the rows are salvaged straight from the
    // file at its path.
    if (db)
        return db->rebuild(salvage);
    SalvageReport report;
    Result r = salvageStore(QDir(folder).absoluteFilePath(QString::fromLatin1(Database::kFileName)), 0, &report);
    // The salvage is reported only when a copy of the damaged file was kept.
    if (salvage && !report.keptCopy.isEmpty())
        *salvage = std::move(report);
    // After a successful salvage the store is reopened the same way openStore opens it, so db
    // holds the rebuilt store.
    if (r)
        db = Database::openFile(folder, true, &r);
    return r;
}

OpenResult openStore(const QString &folder, Presenter *p, Asking asking)
{
    const QString name = storeName(folder);
    // Recorded before opening, because the open may create the file. It chooses between the access
    // warnings and the creation warnings below.
    const bool existed = QFile::exists(QDir(folder).absoluteFilePath(QString::fromLatin1(Database::kFileName)));
    Result e;
    auto db = Database::openFile(folder, true, &e);
    if (!db && e == FileLocked) // a lock left behind by a program that died: once more
        db = Database::openFile(folder, true, &e);
    // The full check reads the whole file: it runs when a program that had
    // the store open stopped without closing it (a crash, a power cut).
    const bool unclean = db && db->leftOpenByAnotherRun();
    // The integrity check's result replaces e, so a damaged file found here takes the same repair
    // path as one reported by the open.
    if (db && unclean)
        e = db->checkIntegrity();
    std::optional<SalvageReport> salvage;
    if (e == KeyFileMustBeRebuilt) {
        // With Never, no question is asked and no end message is set, so a tool prints
        // openFailureText. With Allowed, any answer other than Yes also sets the end message.
        if (asking == Asking::Never || warn(p, InvalidKey, e, name) != Button::Yes) {
            OpenResult r;
            if (asking == Asking::Allowed)
                r.endMessage = endMessage(InvalidKey);
            r.error = e;
            return r;
        }
        if (Result r = repairStore(folder, db, &salvage); !r)
            return ended(KeyRebuildError, p, r, name);
    } else if (!db) {
        // The open failed for some reason other than damage.
        return ended(existed ? FileAccessError : FileCreationError, p, e, name);
    }
    if (Result r = db->createMissing(); !r)
        return ended(existed ? FileAccessError : CreatedFileOpenError, p, r, name);
    if (Result r = db->checkLayout(); !r)
        return ended(InvalidFile, p, r, name);
    // The store is marked in use and returned only after it has passed every check above.
    db->markInUse();
    OpenResult r;
    r.db = std::move(db);
    r.salvage = std::move(salvage);
    return r;
}

namespace {

// Holds and reads back a row just added; false (the row removed again)
// when another handle holds it or it cannot be read.
Result holdAdded(TableHandle &t, Presenter *p)
{
    // The position is taken before holding, so the same row can be read back, or removed again.
    const int64_t pos = t.position();
    // Waits up to 5 seconds for the hold.
    Result r = t.hold(5s);
    if (r)
        r = t.reget(pos);
    if (r)
        return r;
    if (p)
        p->show(
            Message{QStringLiteral("Aviso"),
                    QStringLiteral("Erro (") + QString::number(r.code()) + QStringLiteral(") ao bloquear registro."),
                    Icon::Exclamation, int(Button::Ok), Button::Ok});
    // The row is removed only if it can still be read. The delete's own result is ignored because
    // r is the error that gets reported.
    if (t.reget(pos))
        t.del().ignore();
    return r;
}

} // namespace

AddResult addNumbered(TableHandle &t, int key, Presenter *p, const std::function<int64_t(int64_t)> &assign,
                      Result *error)
{
    // When the caller passes no error pointer, failures are written to a local and dropped.
    Result ignored;
    Result &failure = error ? *error : ignored;
    const TableDef &def = t.def();
    // The number goes into the field of the key's first component.
    const int idField = def.keys[size_t(key)].comps.front().field;
    // A copy of the prepared row. t.last() overwrites the buffer, so the copy is put back before
    // each add and on every exit that does not add the row.
    std::unique_ptr<void, void (*)(void *)> prepared(def.create(), def.destroy);
    def.copy(prepared.get(), t.buffer());

    for (;;) {
        // Three tries per round: when an add fails, for example because the number was taken
        // meanwhile, the highest number is read again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Result last = t.last(key);
            // RecordNotAvailable means the table is empty, so numbering starts from 1.
            if (!last && last != RecordNotAvailable) {
                failure = last;
                warn(p, RecordRetrievalError, last, def.label);
                def.copy(t.buffer(), prepared.get());
                return AddResult::Failed;
            }
            // For example, a highest id of 41 gives 42, and an assign such as localCustomerId
            // turns that into 900042.
            const int64_t next = (last ? integerField(def, t.buffer(), idField) : 0) + 1;
            def.copy(t.buffer(), prepared.get());
            setIntegerField(def, t.buffer(), idField, assign ? assign(next) : next);
            failure = t.add();
            if (failure) {
                // The add counts as done only if the hold and the read-back succeed. Otherwise
                // holdAdded has removed the row again and the result is Cancelled.
                failure = holdAdded(t, p);
                return failure ? AddResult::Added : AddResult::Cancelled;
            }
        }
        // After three failed adds the person is asked, and Retry starts another three.
        if (warn(p, AutoIncrementError, failure) != Button::Retry) {
            def.copy(t.buffer(), prepared.get());
            return AddResult::Cancelled;
        }
    }
}

int updateWithCheck(TableHandle &t, ChangedWarning which, Presenter *p)
{
    Database &db = t.db();
    const TableDef &def = t.def();
    // The transaction waits up to 2 seconds to begin.
    Transaction tx(db, 2s);
    if (!tx.started()) {
        warn(p, TransactionFramingError, tx.result(), QStringLiteral("Alteração"), def.label);
        return 1;
    }
    const int64_t pos = t.position();
    // A table is recognised by the identity of its definition, not by its name.
    const bool isProduct = &def == &Produto::def();
    int64_t oldId = 0;
    if (isProduct) {
        // The stored product's id is read separately, before put(), because the buffer already
        // holds the edited values.
        Table<Produto> stored(db);
        if (stored.reget(pos))
            oldId = stored.rec.id;
    }
    const Result put = t.put(true);
    // RecordChanged means the row was changed elsewhere since it was read. The row is rolled back
    // and reread, so the buffer holds the stored version.
    if (put == RecordChanged) {
        tx.rollback();
        if (which == ChangedWarning::Form38)
            warn(p, RecordChangedElsewhere, put);
        else
            warn(p, SaveError, put); // its own text: changed by another station
        t.reget(pos).ignore();
        return 2;
    }
    if (!put) {
        tx.rollback();
        warn(p, SaveError, put, def.label);
        return 1;
    }
    if (isProduct) {
        const int32_t newId = static_cast<Produto *>(t.buffer())->id;
        // When a product's id changes, the order items that point at the old id are moved to the
        // new one inside the same transaction. An oldId of 0, meaning the stored row was not read,
        // skips the move.
        if (oldId != 0 && newId != oldId) {
            Table<VendasI> items(db);
            items.rec.produ = newId;
            const Result moved =
                items.updateWhere({VendasI::def().fieldIndex("produ")}, byColumn(QStringLiteral("produ"), oldId));
            if (!moved) {
                tx.rollback();
                warn(p, SaveError, moved, QStringLiteral("vendas_i"));
                return 1;
            }
        }
    }
    // When the commit fails, the warning still names the table, and the result is 1.
    if (Result r = tx.commit(); !r) {
        warn(p, SaveError, r, def.label);
        return 1;
    }
    return 0;
}

namespace {

// The dependants of a row that go with it or forbid its delete; the
// warning and the table to name when they cannot be handled, or 0.
struct Refusal {
    int warning = 0;
    QString table;
    Result error;
};

// A Refusal whose warning is 0 means the step succeeded.
Refusal deleteAll(TableHandle &dependant, const Where &where)
{
    if (Result r = dependant.deleteWhere(where); !r)
        return {DeleteError, dependant.def().label, r};
    return {};
}

Refusal forbidAny(TableHandle &dependant, const Where &where)
{
    bool found = false;
    if (Result r = dependant.exists(where, &found); !r)
        return {RecordRetrievalError, dependant.def().label, r};
    if (found)
        return {ReferentialIntegrity, dependant.def().label, {}};
    return {};
}

Refusal handleDependants(TableHandle &t)
{
    Database &db = t.db();
    const TableDef &def = t.def();
    // For an order, the accessories are deleted before the items, because the subquery finds the
    // accessories through those items.
    if (&def == &Vendas::def()) {
        const int64_t id = static_cast<Vendas *>(t.buffer())->id;
        // The accessories of the order's items go with them: they mean
        // nothing without their item.
        Table<PedAcessorio> accessories(db);
        Table<VendasI> items(db);
        Refusal r = deleteAll(accessories, {QStringLiteral("id_vendasi IN (SELECT id_vendasi FROM vendas_i WHERE "
                                                           "id_venda = ?)"),
                                            {SqlValue::integer(id)}});
        return r.warning ? r : deleteAll(items, byColumn(QStringLiteral("id_venda"), id));
    }
    if (&def == &VendasI::def()) {
        Table<PedAcessorio> accessories(db);
        return deleteAll(accessories,
                         byColumn(QStringLiteral("id_vendasi"), static_cast<VendasI *>(t.buffer())->id_vendasi));
    }
    // For a customer, the receivables and partners are deleted, but any order refuses the delete.
    // The rollback in deleteWithDependants then undoes the deletes already made.
    if (&def == &Clientes::def()) {
        const int64_t id = static_cast<Clientes *>(t.buffer())->id;
        Table<Ctr> receivables(db);
        Table<Socios> partners(db);
        Table<Vendas> orders(db);
        Refusal r = deleteAll(receivables, byColumn(QStringLiteral("deved"), id));
        if (!r.warning)
            r = deleteAll(partners, byColumn(QStringLiteral("id_cliente"), id));
        return r.warning ? r : forbidAny(orders, byColumn(QStringLiteral("clien"), id));
    }
    // A product used by any order item cannot be deleted.
    if (&def == &Produto::def()) {
        Table<VendasI> items(db);
        return forbidAny(items, byColumn(QStringLiteral("produ"), static_cast<Produto *>(t.buffer())->id));
    }
    return {};
}

} // namespace

int deleteWithDependants(TableHandle &t, Presenter *p)
{
    Database &db = t.db();
    const TableDef &def = t.def();
    // The row is reread at its position inside the transaction, so the dependants are found from
    // the stored values and not from the buffer.
    const int64_t pos = t.position();
    Transaction tx(db, 2s);
    if (!tx.started()) {
        warn(p, TransactionFramingError, tx.result(), QStringLiteral("Exclusão"), def.label);
        return 1;
    }
    // Each failure rolls back first, so no dependant delete survives a refusal or an error.
    auto fail = [&](int warning, const Result &error, const QString &table) {
        tx.rollback();
        warn(p, warning, error, table);
        return 1;
    };
    if (Result r = t.reget(pos); !r)
        return fail(RecordRetrievalError, r, def.label);
    if (const Refusal r = handleDependants(t); r.warning)
        return fail(r.warning, r.error, r.table);
    if (Result r = t.del(); !r)
        return fail(DeleteError, r, def.label);
    if (Result r = tx.commit(); !r) {
        warn(p, DeleteError, r, def.label);
        return 1;
    }
    return 0;
}

std::unique_ptr<Database> openForTool(const QString &folder, QString *why)
{
    // Checked before openStore, which creates a store when it is missing, so a tool never creates
    // one in the wrong folder.
    if (!QFile::exists(QDir(folder).filePath(QString::fromLatin1(Database::kFileName)))) {
        *why = QStringLiteral("a pasta %1 não tem tabelas do ZEV+.").arg(folder);
        return nullptr;
    }
    // Never means a damaged store fails with its error instead of asking about a repair.
    OpenResult opened = openStore(folder, nullptr, Asking::Never);
    if (!opened.ok())
        *why = QStringLiteral("não foi possível usar o banco de dados: %1.").arg(openFailureText(opened.error, folder));
    return opened.ok() ? std::move(opened.db) : nullptr;
}

} // namespace zev::store
