#pragma once

// Runs of the communication run against the test cluster: a fresh central
// database per test (a copy of a flavour's demo data), a fresh local store
// configured to reach it, and recorders for what the run shows and logs.
#include "central.h"
#include "scripted_presenter.h"
#include "store/handle.h"
#include "store/table_rules.h"
#include "sync/communication_run.h"
#include "temp_store.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTest>

namespace central {

// (Re)creates database `name` from the flavour's schema and, with demo, its
// demo data (scripts/central-db createdb).
inline bool createDatabase(const QString &name, const QString &flavour, bool demo = true)
{
    const QString dir = qEnvironmentVariable("ZEV_SYNC_DB_DIR");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEV_CENTRAL_DIR"), dir);
    env.insert(QStringLiteral("ZEV_CENTRAL_PORT"), QString::number(access().port));
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("createdb"), name, QStringLiteral("--flavour"), flavour};
    if (demo)
        args << QStringLiteral("--demo");
    p.start(QStringLiteral(ZEV_SOURCE_DIR "/scripts/central-db"), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("createdb %s: %s", qPrintable(name), p.readAll().constData());
        return false;
    }
    return true;
}

// Statements on a test database as the application's user.
inline bool exec(const QString &database, const QString &sql, QString *error = nullptr)
{
    zev::sync::OdbcConnection c;
    if (!c.open(settings(database))) {
        if (error)
            *error = c.error().message;
        return false;
    }
    const bool ok = c.exec(sql);
    if (!ok && error)
        *error = c.error().message;
    return ok;
}

// The first column of the first row of a query, "" when none.
inline QString value(const QString &database, const QString &sql)
{
    zev::sync::OdbcConnection c;
    if (!c.open(settings(database)))
        return QStringLiteral("<no connection>");
    zev::sync::OdbcStatement s(c);
    if (!s.execute(sql) || s.fetch() != zev::sync::OdbcStatement::Fetch::Row)
        return QString();
    return s.text(1);
}

// A lock on a central table that the test holds: the run's statement on it
// waits until the lock goes.
struct TableLock {
    zev::sync::OdbcConnection c;
    QString database;
    bool take(const QString &db, const QString &table)
    {
        database = db;
        return c.open(central::settings(db)) && c.exec("begin;")
               && c.exec("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE;");
    }
    void release() { c.exec("rollback;"); }
    // Waits until another connection waits for a lock. (Asked on a
    // connection of its own: inside the lock's transaction the activity
    // view stays as it was when the transaction began.)
    bool someoneWaits()
    {
        for (int i = 0; i < 1200; ++i) {
            if (central::value(database, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                         "AND wait_event_type = 'Lock'")
                != "0")
                return true;
            QTest::qWait(50); // the window goes on showing the run
        }
        return false;
    }
};

} // namespace central

struct RunRecorder : zev::sync::RunObserver {
    QStringList logs;
    QStringList actions;
    void log(const QString &text) override { logs << text; }
    void action(const QString &text) override { actions << text; }
};

// A representative's computer set up for the seller 12 of company 1 of a
// central database.
struct RunSetup {
    TempStore store;
    ScriptedPresenter presenter;
    RunRecorder recorder;
    QString database;
    int32_t company = 1;

    explicit RunSetup(const QString &db, int32_t companyId = 1, int32_t sellerCode = 12)
        : database(db), company(companyId)
    {
        zev::store::Table<zev::store::ZevCfg> t(*store);
        t.clear();
        t.rec.id_empresa = companyId;
        t.rec.bd_nome = db;
        t.rec.bd_host = central::access().host;
        t.rec.bd_porta = central::access().port;
        t.rec.bd_usuario = central::access().user;
        t.rec.bd_senha = central::access().password;
        t.rec.cod_vendedor = sellerCode;
        t.rec.senha_vendedor = QStringLiteral("123456");
        t.rec.ponto_instalacao = QStringLiteral("A");
        t.rec.dias_historico = 360;
        QVERIFY(t.add());
    }
    zev::store::ZevCfg config() { return zev::store::companyConfig(*store, company); }
    void setConfig(const std::function<void(zev::store::ZevCfg &)> &change)
    {
        zev::store::Table<zev::store::ZevCfg> t(*store);
        t.rec.id_empresa = company;
        QVERIFY(t.get(zev::store::ZevCfg::KEYID_EMPRESA));
        change(t.rec);
        QVERIFY(t.put(false));
    }
    // One run of the given type; true when it completed.
    bool run(zev::sync::RunType type)
    {
        zev::sync::CommunicationRun r(*store, company, &presenter, &recorder);
        if (sent)
            r.setStatementObserver([this](const QString &sql) { *sent << sql; });
        r.cfg = config();
        r.type = type;
        lastFlavour.clear();
        const bool ok = r.run();
        lastFlavour = r.flavour();
        lastOrdersSent = r.ordersSent();
        return ok;
    }
    int count(const QString &sql)
    {
        zev::store::Stmt s = store.db->prepare(sql);
        return s.row() ? int(s.int64(0)) : -1;
    }
    QStringList messages() const
    {
        QStringList m;
        for (const auto &x : presenter.shown)
            m << x.caption + QStringLiteral(": ") + x.text;
        return m;
    }
    QString lastFlavour;
    int lastOrdersSent = 0;
    QStringList *sent = nullptr; // the statements of the next runs, when set
};

// Every row of every table of a store (or of those named), through its own
// connection: only what was committed.
inline QByteArray storeDigest(zev::store::Database &db, const QStringList &only = {})
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList tables;
    {
        zev::store::Stmt s = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name");
        while (s.row())
            if (only.isEmpty() || only.contains(s.text(0)))
                tables << s.text(0);
    }
    for (const QString &t : tables) {
        h.addData(t.toUtf8());
        zev::store::Stmt s = db.prepare("SELECT * FROM \"" + t + "\" ORDER BY rowid");
        while (s.row())
            for (int c = 0; c < s.columnCount(); ++c) {
                h.addData(s.isNull(c) ? QByteArray("\1") : s.bytes(c));
                h.addData(QByteArray("\0", 1));
            }
    }
    return h.result();
}
