#include "outside/backup/store_copy.h"

#include "store/order_status.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

namespace zev::backup {
namespace {

// Writers of the live store (an order saved, a communication step) finish
// within this; a longer wait means the store is held.
constexpr int kBusyMs = 15000;

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

std::string sqliteText(sqlite3 *db, int rc)
{
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "espaço em disco insuficiente";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "o banco de dados está em uso por outro programa que não o liberou";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "o banco de dados está danificado (" + std::string(msg) + ")";
    case SQLITE_CANTOPEN:
        return "não foi possível abrir o arquivo";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "sem permissão de gravação";
    case SQLITE_IOERR:
        return "erro de leitura ou gravação no disco (" + std::string(msg) + ")";
    default:
        return msg;
    }
}

Connection open(const std::string &path, int flags, std::string *why)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    Connection c(db);
    if (rc != SQLITE_OK) {
        *why = sqliteText(db, rc);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyMs);
    sqlite3_extended_result_codes(db, 1);
    return c;
}

Statement prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    return Statement(s);
}

std::string quoted(const std::string &name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + '"';
}

std::string trimmed(const unsigned char *text)
{
    std::string s = text ? reinterpret_cast<const char *>(text) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Runs the whole backup from `src` to `dst`, waiting for writers as a
// statement would. SQLite's return code.
int copyAll(sqlite3 *dst, sqlite3 *src)
{
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        return sqlite3_errcode(dst);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
    int rc;
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (std::chrono::steady_clock::now() > until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int finished = sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? finished : rc;
}

int pageSize(sqlite3 *db)
{
    Statement s = prepare(db, "PRAGMA page_size");
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : 0;
}

} // namespace

std::string snapshot(const std::string &from, const std::string &to)
{
    std::string why;
    Connection src = open(from, SQLITE_OPEN_READWRITE, &why);
    if (!src)
        src = open(from, SQLITE_OPEN_READONLY, &why);
    if (!src)
        return why;
    {
        Connection dst = open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &why);
        if (!dst)
            return why;
        // The copy is thrown away if anything fails, and the archive made of
        // it is synced: no journal, no sync of its own.
        sqlite3_exec(dst.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (const int rc = copyAll(dst.get(), src.get()); rc != SQLITE_OK)
            return sqliteText(dst.get(), rc);
    }
    // The first page came from a store in WAL mode and says so: the copy is
    // opened again and set to a rollback journal, which rewrites it.
    Connection dst = open(to, SQLITE_OPEN_READWRITE, &why);
    if (!dst)
        return why;
    Statement mode = prepare(dst.get(), "PRAGMA journal_mode=DELETE");
    if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW)
        return sqliteText(dst.get(), sqlite3_errcode(dst.get()));
    return {};
}

std::string readFacts(const std::string &path, StoreFacts *facts)
{
    *facts = StoreFacts();
    std::string why;
    Connection db = open(path, SQLITE_OPEN_READONLY, &why);
    if (!db)
        return why;
    sqlite3 *c = db.get();
    Statement version = prepare(c, "PRAGMA user_version");
    if (!version || sqlite3_step(version.get()) != SQLITE_ROW)
        return sqliteText(c, sqlite3_errcode(c));
    facts->layoutVersion = sqlite3_column_int(version.get(), 0);

    std::vector<std::string> names;
    Statement tables =
        prepare(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "ORDER BY name");
    if (!tables)
        return sqliteText(c, sqlite3_errcode(c));
    int rc;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW)
        names.push_back(reinterpret_cast<const char *>(sqlite3_column_text(tables.get(), 0)));
    if (rc != SQLITE_DONE)
        return sqliteText(c, rc);
    bool hasCompanies = false, hasOrders = false;
    for (const std::string &name : names) {
        Statement count = prepare(c, "SELECT count(*) FROM " + quoted(name));
        if (!count || sqlite3_step(count.get()) != SQLITE_ROW)
            return sqliteText(c, sqlite3_errcode(c));
        facts->tables.push_back({name, sqlite3_column_int64(count.get(), 0)});
        hasCompanies |= name == "empresa";
        hasOrders |= name == "vendas";
    }
    if (hasCompanies) {
        Statement s = prepare(c, "SELECT id_empresa, nome FROM empresa ORDER BY id_empresa");
        while (s && sqlite3_step(s.get()) == SQLITE_ROW)
            facts->companies.push_back({sqlite3_column_int64(s.get(), 0), trimmed(sqlite3_column_text(s.get(), 1))});
    }
    if (hasOrders) {
        Statement s = prepare(c, "SELECT situa, count(*) FROM vendas GROUP BY situa");
        while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
            const int status = sqlite3_column_int(s.get(), 0);
            if (status == store::OrderStatus::Pending)
                facts->pendingOrders = sqlite3_column_int64(s.get(), 1);
            else if (status == store::OrderStatus::Released)
                facts->releasedOrders = sqlite3_column_int64(s.get(), 1);
        }
    }
    return {};
}

std::string checkIntegrity(const std::string &path)
{
    std::string why;
    Connection db = open(path, SQLITE_OPEN_READONLY, &why);
    if (!db)
        return why;
    Statement s = prepare(db.get(), "PRAGMA integrity_check(1)");
    if (!s)
        return sqliteText(db.get(), sqlite3_errcode(db.get()));
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW)
        return sqliteText(db.get(), rc);
    const std::string answer = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0));
    return answer == "ok" ? std::string() : "o banco de dados não passa na verificação de integridade (" + answer + ")";
}

std::string replaceContents(const std::string &from, const std::string &live, bool *unusable)
{
    *unusable = false;
    std::string why;
    Connection src = open(from, SQLITE_OPEN_READWRITE, &why);
    if (!src)
        return why;
    Connection dst = open(live, SQLITE_OPEN_READWRITE, &why);
    if (!dst) {
        *unusable = true;
        return why;
    }
    // Reading the first page tells whether the live file is a database.
    Statement probe = prepare(dst.get(), "SELECT count(*) FROM sqlite_master");
    if (!probe || sqlite3_step(probe.get()) != SQLITE_ROW) {
        const int rc = sqlite3_errcode(dst.get());
        *unusable = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
        return sqliteText(dst.get(), rc);
    }
    probe.reset();
    // A store in WAL mode takes a copy only of its own page size.
    if (const int size = pageSize(dst.get()); size && size != pageSize(src.get())) {
        const std::string sql = "PRAGMA page_size=" + std::to_string(size) + "; VACUUM;";
        if (const int rc = sqlite3_exec(src.get(), sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return sqliteText(src.get(), rc);
    }
    if (const int rc = copyAll(dst.get(), src.get()); rc != SQLITE_OK) {
        *unusable = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
        return sqliteText(dst.get(), rc);
    }
    // What the copy wrote into the WAL goes into the file now, where no
    // reader holds it back; otherwise at a later checkpoint.
    sqlite3_wal_checkpoint_v2(dst.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return {};
}

} // namespace zev::backup
