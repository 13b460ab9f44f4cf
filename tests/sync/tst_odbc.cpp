// The ODBC layer against the test cluster: the connection string, connecting
// and its failures, reading results as text, transactions, encodings and a
// connection that dies in the middle of a fetch.

#include "central.h"
#include "sync/odbc.h"
#include "sync/side_query.h"
#include "sync/sql_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zev::sync;
using Variant = ConnectionSettings::Variant;

// Registers ConnectionSettings with Qt's meta-type system so that a QTest data column can hold it;
// QFETCH in connectionString() and unsafeValuesAreRefused() needs this.
Q_DECLARE_METATYPE(ConnectionSettings)

namespace {

// Sets only the fields given and leaves every other field at the ConnectionSettings defaults:
// timeouts, fetchRows and statementRollback. The expected connection strings rely on those
// defaults, for example Fetch=10000 when declareFetch is true but fetchRows was never set.
ConnectionSettings make(const QString &db, const QString &host, int port, const QString &user, const QString &pw,
                        Variant v = Variant::Communication, bool declareFetch = false)
{
    ConnectionSettings s;
    s.database = db;
    s.host = host;
    s.port = port;
    s.user = user;
    s.password = pw;
    s.variant = v;
    s.useDeclareFetch = declareFetch;
    return s;
}

// The test database's settings, reading `rows` rows per round trip or
// (declareFetch off) each whole result at once.
ConnectionSettings fetching(bool declareFetch, int rows)
{
    // Starts from the cluster's settings for zs_sig, so host, port and credentials come from
    // central. Only the fetch mode and the number of rows per round trip change.
    ConnectionSettings cs = central::settings(QStringLiteral("zs_sig"));
    cs.useDeclareFetch = declareFetch;
    cs.fetchRows = rows;
    return cs;
}

// The first row of a query as text, or the error.
QStringList firstRow(OdbcConnection &db, const QString &sql)
{
    // The statement is local and is destroyed on return. A failed execute, a fetch that ends in
    // Error, and a fetch that ends in End on an empty result all come back as one element prefixed
    // "ERRO: ". A QCOMPARE against the expected values then fails and shows the message.
    OdbcStatement s(db);
    if (!s.execute(sql))
        return {QStringLiteral("ERRO: ") + s.error().message};
    if (s.fetch() != OdbcStatement::Fetch::Row)
        return {QStringLiteral("ERRO: ") + s.error().message};
    // Every column of the fetched row, as text, in column order.
    return s.row();
}

} // namespace

// QTest runs the slots in the order they are declared. driverLists() starts this same binary with
// the slot names driverRegistration and connects as arguments, so those two names are part of the
// child run.
class TestOdbc : public QObject {
    Q_OBJECT

private slots:
    void connectionString_data();
    void connectionString();
    void unsafeValuesAreRefused_data();
    void unsafeValuesAreRefused();
    void driverRegistration();
    void driverLists_data();
    void driverLists();

    void connects();
    void connectFailures_data();
    void connectFailures();
    void silentServerTimesOut();
    void statementWithoutAnswerTimesOut();
    void passwordWithSeparators();

    void readsText_data();
    void readsText();
    void affectedRows();
    void statementErrors();
    void failureInsideOneText_data();
    void failureInsideOneText();
    void transactions_data();
    void transactions();
    void serverEncodingWin1252();
    void connectionDroppedMidFetch_data();
    void connectionDroppedMidFetch();
    void statementsOutliveTheirConnection();
    void sideQuery_data();
    void sideQuery();
};

// --- The connection string, without a server

void TestOdbc::connectionString_data()
{
    QTest::addColumn<ConnectionSettings>("settings");
    QTest::addColumn<QString>("expected");
    // The tail that every variant shares: driver logs off, client encoding forced to UTF8 on
    // connect, and TCP keepalives with a user time-out. Each expected string ends with it.
    const QString extras = QStringLiteral("Debug=0;CommLog=0;ConnSettings={SET client_encoding TO 'UTF8'};"
                                          "KeepaliveTime=30;KeepaliveInterval=10;"
                                          "pqopt={keepalives_count=3 tcp_user_timeout=120000};");
    // Communication variant: A5=1, server-side prepare off and UseDeclareFetch=0. The password is
    // always wrapped in braces.
    QTest::newRow("communication") << make("zev", "10.0.0.5", 5432, "zevplus", "s3nha")
                                   << "DRIVER={PostgreSQL ANSI};DATABASE=zev;SERVER=10.0.0.5;PORT=5432;UID=zevplus;"
                                      "PWD={s3nha};A5=1;UseServerSidePrepare=0;UseDeclareFetch=0;"
                                          + extras;
    // With declare/fetch on, Fetch=10000 follows UseDeclareFetch=1. The 10000 is the default
    // fetchRows, because make() never sets it.
    QTest::newRow("declare fetch") << make("zev", "h", 1, "u", "p", Variant::Communication, true)
                                   << "DRIVER={PostgreSQL ANSI};DATABASE=zev;SERVER=h;PORT=1;UID=u;PWD={p};"
                                      "A5=1;UseServerSidePrepare=0;UseDeclareFetch=1;Fetch=10000;"
                                          + extras;
    // The integration variant has SHOWSYSTEMTABLES=1 and AB=2 in place of A5 and UseDeclareFetch,
    // so it has no fetch part at all.
    QTest::newRow("integration") << make("zev", "h", 5433, "u", "p", Variant::Integration)
                                 << "DRIVER={PostgreSQL ANSI};DATABASE=zev;SERVER=h;PORT=5433;UID=u;PWD={p};"
                                    "SHOWSYSTEMTABLES=1;UseServerSidePrepare=0;AB=2;"
                                        + extras;
    ConnectionSettings hub = make("zev", "h", 5433, "u", "p", Variant::Integration);
    // Turning statementRollback off adds Protocol=7.4-0 after AB=2. The rows that leave it on have
    // no Protocol part.
    hub.statementRollback = false;
    QTest::newRow("integration, no statement rollback")
        << hub
        << "DRIVER={PostgreSQL ANSI};DATABASE=zev;SERVER=h;PORT=5433;UID=u;PWD={p};"
           "SHOWSYSTEMTABLES=1;UseServerSidePrepare=0;AB=2;Protocol=7.4-0;"
               + extras;
    // Inside braces each '}' is doubled, while ';', '{' and '=' are kept as they are. So
    // a;b}c{d=e} becomes {a;b}}c{d=e}}}: two inner braces doubled, the final one doubled, then the
    // closing brace.
    QTest::newRow("password with ; } { =") << make("zev", "h", 1, "u", "a;b}c{d=e}")
                                           << "DRIVER={PostgreSQL ANSI};DATABASE=zev;SERVER=h;PORT=1;UID=u;"
                                              "PWD={a;b}}c{d=e}}};A5=1;UseServerSidePrepare=0;UseDeclareFetch=0;"
                                                  + extras;
    // An empty password still gets its braces, giving PWD={} rather than no PWD part.
    QTest::newRow("empty password") << make("zev", "h", 1, "u", "")
                                    << "DRIVER={PostgreSQL ANSI};DATABASE=zev;SERVER=h;PORT=1;UID=u;PWD={};"
                                       "A5=1;UseServerSidePrepare=0;UseDeclareFetch=0;"
                                           + extras;
}

void TestOdbc::connectionString()
{
    QFETCH(ConnectionSettings, settings);
    QFETCH(QString, expected);
    // Passed by pointer so that connectionString can report a refusal. Every row here must leave
    // it unset.
    OdbcError e;
    QCOMPARE(QString::fromStdString(zev::sync::connectionString(settings, &e)), expected);
    QVERIFY(!e.isSet());
}

void TestOdbc::unsafeValuesAreRefused_data()
{
    QTest::addColumn<ConnectionSettings>("settings");
    QTest::addColumn<QString>("what");
    // Values in the database, host or user fields that could end the value or start an attribute
    // are refused. The error message starts with that field's label. The password is not refused
    // this way, because it is escaped inside braces.
    QTest::newRow("database with ;") << make("zev;UID=postgres", "h", 1, "u", "p") << "Nome do banco";
    QTest::newRow("host with ;") << make("zev", "h;A6=x", 1, "u", "p") << "Servidor";
    QTest::newRow("user starting with {") << make("zev", "h", 1, "{u}", "p") << "Usuário";
    QTest::newRow("database with }") << make("a}b", "h", 1, "u", "p") << "Nome do banco";
}

void TestOdbc::unsafeValuesAreRefused()
{
    QFETCH(ConnectionSettings, settings);
    QFETCH(QString, what);
    OdbcError e;
    // An empty string is how connectionString reports the refusal, together with SQLSTATE HY024 in
    // the error.
    QVERIFY(zev::sync::connectionString(settings, &e).empty());
    QCOMPARE(e.sqlState, QStringLiteral("HY024"));
    QVERIFY2(e.message.startsWith(what), qPrintable(e.message));

    // Nothing reaches a server: the connection fails before any attempt.
    OdbcConnection db;
    // open() applies the same check and fails with the same state, without any network attempt.
    QVERIFY(!db.open(settings));
    QCOMPARE(db.error().sqlState, QStringLiteral("HY024"));
}

void TestOdbc::driverRegistration()
{
    // Debian's /etc/odbcinst.ini turns CommLog on, so a list of our own is
    // in use there; wherever one is, it names an existing library and keeps
    // the driver's logs off, and ODBCSYSINI points at it.
    const QString folder = ensureOdbcDriver();
    // A second call returns the same folder, so the choice is made once and repeated calls do not
    // change it. An empty folder means the system's list stays in use.
    QCOMPARE(ensureOdbcDriver(), folder);
    // Set by driverLists() for the runs it starts.
    const QString expectOwn = qEnvironmentVariable("ZEV_SYNC_EXPECT_OWN_LIST");
    // The variable is set only in the child runs that driverLists() starts. In a normal run this
    // comparison is skipped.
    if (!expectOwn.isEmpty())
        QCOMPARE(!folder.isEmpty(), expectOwn == QLatin1String("1"));
    if (folder.isEmpty()) {
        // When driverLists() handed over a list and no list of our own was needed, ODBCSYSINI must
        // still point at the folder it was given.
        if (qEnvironmentVariableIsSet("ZEV_SYNC_GIVEN_LIST")) // left as the system had it
            QCOMPARE(qEnvironmentVariable("ODBCSYSINI"), qEnvironmentVariable("ZEV_SYNC_GIVEN_LIST"));
        QVERIFY(QFileInfo(QStringLiteral("/etc/odbcinst.ini")).isFile() || !qEnvironmentVariableIsEmpty("ODBCSYSINI"));
        return;
    }
    QCOMPARE(qEnvironmentVariable("ODBCSYSINI"), folder);
    // The folder must grant no read to group or others and no write to others; the masked
    // permissions must come out empty.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QFile f(folder + QStringLiteral("/odbcinst.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The driver section must come first, with Debug=0 and CommLog=0 each on a line of its own.
    QVERIFY(text.startsWith(QStringLiteral("[PostgreSQL ANSI]\n")));
    QVERIFY(text.contains(QStringLiteral("\nDebug=0\n")));
    QVERIFY(text.contains(QStringLiteral("\nCommLog=0\n")));
    // Requiring at > 0 holds because the section header comes first. The mid() call skips the
    // seven characters of "Driver=" and stops at the end of that line, leaving only the library
    // path.
    const qsizetype at = text.indexOf(QStringLiteral("Driver="));
    QVERIFY(at > 0);
    const QString library = text.mid(at + 7, text.indexOf(u'\n', at) - at - 7);
    QVERIFY2(QFileInfo(library).isFile(), qPrintable(library));
}

void TestOdbc::driverLists_data()
{
    // "-" writes no odbcinst.ini at all, so the folder stays empty. %1 is replaced by the library
    // path found on this machine. ownList is whether the registration is expected to write its own
    // list.
    QTest::addColumn<QString>("list"); // the system's odbcinst.ini; "-" for none; %1 is the library
    QTest::addColumn<bool>("ownList");
    // Only the "usable entry" row, a PostgreSQL ANSI section with an existing library and
    // CommLog=0, expects the system list to be kept. Each other row expects a list of our own.
    QTest::newRow("no list") << "-" << true;
    QTest::newRow("list without the driver") << "[PostgreSQL Unicode]\nDriver=%1\n" << true;
    QTest::newRow("driver with its log on") << "[PostgreSQL ANSI]\nDriver=%1\nCommLog=1\n" << true;
    QTest::newRow("driver with debug on") << "[postgresql ansi]\nDriver = %1\nDebug = 1\n" << true;
    QTest::newRow("library missing") << "[PostgreSQL ANSI]\nDriver=/nao/existe/psqlodbca.so\n" << true;
    QTest::newRow("usable entry") << "[PostgreSQL ANSI]\nDriver=%1\nCommLog=0\n" << false;
}

void TestOdbc::driverLists()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, list);
    QFETCH(bool, ownList);
    QString library;
    // Takes the first psqlodbca.so found in these folders, in this order. The isEmpty() guard
    // keeps a later folder from replacing an earlier match.
    for (const char *f :
         {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib64", "/usr/lib"})
        if (library.isEmpty() && QFileInfo::exists(QString::fromLatin1(f) + QStringLiteral("/psqlodbca.so")))
            library = QString::fromLatin1(f) + QStringLiteral("/psqlodbca.so");
    QVERIFY2(!library.isEmpty(), "psqlodbca.so not found");
    QTemporaryDir system;
    QVERIFY(system.isValid());
    if (list != QLatin1String("-")) {
        QFile f(system.filePath(QStringLiteral("odbcinst.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // arg() is applied only when the text has a placeholder, so the "library missing" row is
        // written exactly as given.
        f.write((list.contains(QStringLiteral("%1")) ? list.arg(library) : list).toUtf8());
    }

    // The driver list is chosen once per process: a process of its own runs
    // the registration and a connection with this system list.
    QProcess child;
    // ODBCSYSINI points the child at the temporary folder. ZEV_SYNC_GIVEN_LIST lets the child
    // check that the variable was kept, and ZEV_SYNC_EXPECT_OWN_LIST tells driverRegistration()
    // which outcome to require.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ODBCSYSINI"), system.path());
    env.insert(QStringLiteral("ZEV_SYNC_GIVEN_LIST"), system.path());
    env.insert(QStringLiteral("ZEV_SYNC_EXPECT_OWN_LIST"), ownList ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The slot names given as arguments make QTest run only those two slots in the child, in a
    // fresh process where the driver list has not yet been chosen.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("driverRegistration"), QStringLiteral("connects")});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    // With the channels merged, the child's whole test output is shown when it fails or does not
    // pass connects().
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : TestOdbc::connects()")), qPrintable(output));
    // psqlODBC names its log files psqlodbc_<program>_<user><pid>.log.
    const QStringList logs = QDir(QStringLiteral("/tmp"))
                                 .entryList({QStringLiteral("psqlodbc_*%1.log").arg(child.processId())}, QDir::Files);
    // Any psqlODBC log file matching the child's process number is listed in the failure message.
    QVERIFY2(logs.isEmpty(), qPrintable(logs.join(u',')));
}

// --- Connecting

void TestOdbc::connects()
{
    REQUIRE_CENTRAL();
    OdbcConnection db;
    QVERIFY2(db.open(central::settings(QStringLiteral("zs_sig"))), qPrintable(db.error().message));
    QVERIFY(db.isOpen());
    // The client encoding must read UTF8 whatever the server's encoding is, since the connection
    // string sets it on connect.
    QCOMPARE(firstRow(db, QStringLiteral("SELECT current_database(), current_user, "
                                         "current_setting('client_encoding')")),
             QStringList({QStringLiteral("zs_sig"), central::access().user, QStringLiteral("UTF8")}));
    db.close();
    QVERIFY(!db.isOpen());
    // A statement on a closed connection fails at once with 08003, the standard "connection does
    // not exist" state.
    OdbcStatement s(db);
    QVERIFY(!s.execute(QStringLiteral("SELECT 1")));
    QCOMPARE(s.error().sqlState, QStringLiteral("08003"));
}

void TestOdbc::connectFailures_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    const int port = central::access().port;
    // The wrong password wraps the real one in x's. The later check that the message contains
    // neither value therefore covers the real password too.
    QTest::newRow("wrong password") << "zs_sig" << port << "x" + central::access().password + "x"
                                    << "password authentication failed for user";
    QTest::newRow("unknown database") << "zs_nao_existe" << port << central::access().password
                                      << "database \"zs_nao_existe\" does not exist";
    // -1 is replaced in connectFailures() by the port of a SilentServer that nobody listens on.
    QTest::newRow("server down") << "zs_sig" << -1 << central::access().password << "Connection refused";
}

void TestOdbc::connectFailures()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, database);
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(QString, text);
    // Built for every row, though only the "server down" row uses its port.
    central::SilentServer closed(false); // a port nobody listens on
    ConnectionSettings s = central::settings(database);
    s.port = port < 0 ? closed.port : port;
    s.password = password;
    OdbcConnection db;
    QVERIFY(!db.open(s));
    QVERIFY(!db.isOpen());
    // Each cause (bad password, unknown database, refused connection) is reported as 08001 with
    // native code 101. Only the message tells the causes apart.
    QCOMPARE(db.error().sqlState, QStringLiteral("08001"));
    QCOMPARE(db.error().nativeCode, 101);
    QVERIFY2(db.error().message.contains(text), qPrintable(db.error().message));
    QVERIFY(!db.error().message.contains(password));
    QVERIFY(!db.error().message.contains(central::access().password));
}

void TestOdbc::silentServerTimesOut()
{
    // Needs no cluster: it uses fixed credentials and the local SilentServer port, and the login
    // is given 2 seconds before it must fail with a time-out.
    central::SilentServer silent(true);
    ConnectionSettings s = make(QStringLiteral("zs_sig"), QStringLiteral("127.0.0.1"), silent.port,
                                QStringLiteral("zevplus"), QStringLiteral("segredo-silencioso"));
    s.loginTimeout = 2;
    OdbcConnection db;
    QVERIFY(!db.open(s));
    QCOMPARE(db.error().sqlState, QStringLiteral("08001"));
    QVERIFY2(db.error().message.contains(QStringLiteral("timeout")), qPrintable(db.error().message));
    QVERIFY(!db.error().message.contains(s.password));
}

// A server that stops answering in the middle of a statement (here one
// that sleeps) ends the connection after the time-out instead of holding
// the run for ever.
void TestOdbc::statementWithoutAnswerTimesOut()
{
    REQUIRE_CENTRAL();
    ConnectionSettings cs = central::settings(QStringLiteral("zs_sig"));
    // A one-second limit per statement. The error message repeats this number of seconds.
    cs.statementTimeout = 1;
    OdbcConnection db;
    QVERIFY2(db.open(cs), qPrintable(db.error().message));
    // A quick statement passes under the same limit, so the connection itself is sound before the
    // sleeping one.
    QCOMPARE(firstRow(db, QStringLiteral("SELECT 1")).value(0), QStringLiteral("1"));
    OdbcStatement s(db);
    QVERIFY(!s.execute(QStringLiteral("SELECT pg_sleep(60)")));
    // HYT00 is the standard time-out state; the message also says the connection was closed.
    QCOMPARE(s.error().sqlState, QStringLiteral("HYT00"));
    QCOMPARE(s.error().message, QStringLiteral("O servidor não respondeu em 1 segundos: a conexão foi encerrada."));
}

void TestOdbc::passwordWithSeparators()
{
    REQUIRE_CENTRAL();
    // Everything that could end the value or start another attribute, and
    // what the driver would percent-decode in a value without braces.
    const QString password = QStringLiteral("a;b}c{d=e'f g%41+}");
    // The role is dropped and created again on each run, so the password always matches this text.
    QVERIFY(central::admin(QStringLiteral("DROP ROLE IF EXISTS zs_pontuado;\nCREATE ROLE zs_pontuado LOGIN PASSWORD ")
                           + sqlTexto(password) + QStringLiteral(";\n")));
    ConnectionSettings s = central::settings(QStringLiteral("zs_sig"));
    s.user = QStringLiteral("zs_pontuado");
    s.password = password;
    OdbcConnection db;
    QVERIFY2(db.open(s), qPrintable(db.error().message));
    QCOMPARE(firstRow(db, QStringLiteral("SELECT current_user")), QStringList{QStringLiteral("zs_pontuado")});
    db.close();

    // One character less is refused: the braces did not make every password pass.
    s.password.chop(1);
    QVERIFY(!db.open(s));
    QCOMPARE(db.error().sqlState, QStringLiteral("08001"));
    QVERIFY(!db.error().message.contains(s.password));
}

// --- Results

void TestOdbc::readsText_data()
{
    // This data function is shared: transactions_data() and connectionDroppedMidFetch_data() reuse
    // it for their declareFetch column.
    QTest::addColumn<bool>("declareFetch");
    QTest::newRow("whole result") << false;
    QTest::newRow("declare/fetch") << true;
}

void TestOdbc::readsText()
{
    REQUIRE_CENTRAL();
    QFETCH(bool, declareFetch);
    OdbcConnection db;
    // Three rows per round trip. With declare/fetch on, the ten-row query below needs four trips
    // (3+3+3+1) and must still arrive in order.
    QVERIFY2(db.open(fetching(declareFetch, 3)), qPrintable(db.error().message));

    // A value longer than the read buffer arrives whole, accents included.
    const QString longText = QString(QStringLiteral("ação É € ")).repeated(500) + QStringLiteral("fim");
    OdbcStatement s(db);
    QVERIFY2(s.execute(QStringLiteral("SELECT 1.5::numeric(10,4), NULL::text, DATE '2026-04-15', '', ")
                       + sqlTexto(longText) + QStringLiteral(", 42, true")),
             qPrintable(s.error().message));
    // Seven columns. text() and isNull() take 1-based column numbers.
    QCOMPARE(s.columnCount(), 7);
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::Row);
    // numeric(10,4) keeps its scale, so 1.5 reads back as 1.5000.
    QCOMPARE(s.text(1), QStringLiteral("1.5000"));
    // A NULL and an empty string both read back as empty text. Only isNull() tells them apart.
    QVERIFY(s.isNull(2));
    QCOMPARE(s.text(2), QString());
    QCOMPARE(s.text(3), QStringLiteral("2026-04-15"));
    QVERIFY(!s.isNull(4));
    QCOMPARE(s.text(4), QString());
    QCOMPARE(s.text(5), longText);
    QCOMPARE(s.text(6), QStringLiteral("42"));
    // The boolean true reads as "1".
    QCOMPARE(s.text(7), QStringLiteral("1"));
    // A column number past columnCount() gives empty text and counts as null rather than failing.
    QCOMPARE(s.text(8), QString());
    QVERIFY(s.isNull(8));
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::End);

    // More rows than the driver fetches at a time, in order.
    QVERIFY(s.execute(QStringLiteral("SELECT g FROM generate_series(1, 10) g ORDER BY g")));
    QStringList got;
    while (s.fetch() == OdbcStatement::Fetch::Row)
        got << s.text(1);
    QCOMPARE(got.join(u','), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
}

void TestOdbc::affectedRows()
{
    REQUIRE_CENTRAL();
    OdbcConnection db;
    QVERIFY(db.open(central::settings(QStringLiteral("zs_sig"))));
    OdbcStatement s(db);
    QVERIFY(s.execute(QStringLiteral("CREATE TEMP TABLE t (x int)")));
    // A statement with no result set has no columns, and fetch() reports End, not Error.
    QCOMPARE(s.columnCount(), 0);
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::End);
    QVERIFY(s.execute(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)")));
    QCOMPARE(s.affectedRows(), 3);
    QVERIFY(s.execute(QStringLiteral("UPDATE t SET x = x + 1 WHERE x > 1")));
    // Of the rows 1, 2 and 3, only 2 and 3 match x > 1, so two rows are affected.
    QCOMPARE(s.affectedRows(), 2);
    QVERIFY(s.execute(QStringLiteral("DELETE FROM t WHERE x > 100")));
    QCOMPARE(s.affectedRows(), 0);
    // The connection's counter grows by one for each exec().
    const uint64_t before = db.statementCount();
    QVERIFY(db.exec(QStringLiteral("DELETE FROM t")));
    QCOMPARE(db.statementCount(), before + 1);
}

void TestOdbc::statementErrors()
{
    REQUIRE_CENTRAL();
    OdbcConnection db;
    QVERIFY(db.open(central::settings(QStringLiteral("zs_sig"))));
    OdbcStatement s(db);
    QVERIFY(!s.execute(QStringLiteral("SELEC 1")));
    // 42601 is PostgreSQL's syntax-error state and 42P01 its undefined-table state.
    QCOMPARE(s.error().sqlState, QStringLiteral("42601"));
    QVERIFY2(s.error().message.contains(QStringLiteral("syntax error at or near \"SELEC\"")),
             qPrintable(s.error().message));
    QVERIFY(!s.execute(QStringLiteral("SELECT * FROM gestao.nao_existe")));
    QCOMPARE(s.error().sqlState, QStringLiteral("42P01"));
    // The connection goes on after a failed statement.
    QVERIFY(s.execute(QStringLiteral("SELECT 7")));
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::Row);
    QCOMPARE(s.text(1), QStringLiteral("7"));
    // A successful execute clears the error left by the earlier failures.
    QVERIFY(!s.error().isSet());
}

// Statements sent as one text (a record's writes and its commit): a failure
// of any of them is the text's failure, and the writes before it in the
// transaction are not committed.
void TestOdbc::failureInsideOneText_data()
{
    // text holds the statements with %1 for the table name. ok and state are the expected result
    // of execute and its SQLSTATE ("" on success). rows is the count left in the table afterwards.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("hub");
    // Each text opens with begin and ends with commit, so any failure must leave zero rows. "many
    // rows, one bad" fails on the duplicate key 2 (23505), and 'x' is not an int (22P02).
    const struct {
        const char *name, *text;
        bool ok;
        int rows;
        const char *state;
    } cases[] = {
        {"all good", "begin; INSERT INTO %1 VALUES (1); INSERT INTO %1 VALUES (2); commit;", true, 2, ""},
        {"a read between writes",
         "begin; INSERT INTO %1 VALUES (1); SELECT setval('zs_one_text_seq', 5); INSERT INTO %1 VALUES (2); commit;",
         true, 2, ""},
        {"last write fails", "begin; INSERT INTO %1 VALUES (1); INSERT INTO %1 VALUES (1); commit;", false, 0, "23505"},
        {"first write fails", "begin; INSERT INTO %1 VALUES ('x'); INSERT INTO %1 VALUES (2); commit;", false, 0,
         "22P02"},
        {"a read, then a failing write",
         "begin; SELECT 1; INSERT INTO %1 VALUES (1); INSERT INTO %1 VALUES (1); commit;", false, 0, "23505"},
        {"many rows, one bad", "begin; INSERT INTO %1 VALUES (1), (2), (3); INSERT INTO %1 VALUES (4), (2); commit;",
         false, 0, "23505"},
    };
    // The communication's connection (a savepoint around each statement)
    // and the hub's (none).
    for (const bool hub : {false, true})
        for (const auto &c : cases)
            QTest::addRow("%s%s", hub ? "hub: " : "", c.name)
                << QString::fromUtf8(c.text) << c.ok << c.rows << QString::fromUtf8(c.state) << hub;
}

void TestOdbc::failureInsideOneText()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, rows);
    QFETCH(QString, state);
    QFETCH(bool, hub);
    ConnectionSettings cs = central::settings(QStringLiteral("zs_sig"));
    // The same variant, with statementRollback off, as the connection-string row that adds
    // Protocol=7.4-0.
    if (hub) {
        cs.variant = ConnectionSettings::Variant::Integration;
        cs.statementRollback = false;
    }
    OdbcConnection db;
    QVERIFY(db.open(cs));
    const QString table = QStringLiteral("zs_one_text");
    // Each row starts from an empty table and a new sequence. The sequence is the one setval()
    // moves in the "a read between writes" case.
    QVERIFY(db.exec(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (x int PRIMARY KEY);"
                                   "DROP SEQUENCE IF EXISTS %1_seq; CREATE SEQUENCE %1_seq")
                        .arg(table)));
    OdbcStatement s(db);
    QCOMPARE(s.execute(text.arg(table)), ok);
    // On success the state is empty, so a passing text also leaves no error behind.
    QCOMPARE(s.error().sqlState, state);
    // Ends any transaction a failed text left open. Its result is not checked, because after a
    // commit there is nothing to roll back.
    db.exec(QStringLiteral("rollback;"));
    // After a commit the table holds 2 rows. After a failure it holds 0, even though earlier
    // writes in the same text had succeeded.
    QCOMPARE(firstRow(db, QStringLiteral("SELECT count(*) FROM ") + table).value(0), QString::number(rows));
    QVERIFY(db.exec(QStringLiteral("DROP TABLE %1; DROP SEQUENCE %1_seq").arg(table)));
}

void TestOdbc::transactions_data()
{
    readsText_data();
}

void TestOdbc::transactions()
{
    REQUIRE_CENTRAL();
    QFETCH(bool, declareFetch);
    ConnectionSettings cs = central::settings(QStringLiteral("zs_sig"));
    cs.useDeclareFetch = declareFetch;
    // Two rows per round trip when declare/fetch is on, so each count is read through a cursor.
    cs.fetchRows = 2;
    // other only ever sees committed rows, which is what separates "inside" from "outside".
    OdbcConnection db, other;
    QVERIFY(db.open(cs));
    QVERIFY(other.open(cs));
    // A table name per data row, zs_tx_0 or zs_tx_1.
    const QString table = QStringLiteral("zs_tx_%1").arg(declareFetch ? 1 : 0);
    QVERIFY(db.exec(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (x int)").arg(table)));
    auto count = [&](OdbcConnection &c) {
        return firstRow(c, QStringLiteral("SELECT count(*) FROM ") + table).value(0);
    };

    QVERIFY(db.exec(QStringLiteral("begin;")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO %1 VALUES (1), (2), (3)").arg(table)));
    QCOMPARE(count(db), QStringLiteral("3"));    // seen inside,
    QCOMPARE(count(other), QStringLiteral("0")); // not outside
    QVERIFY(db.exec(QStringLiteral("rollback;")));
    QCOMPARE(count(db), QStringLiteral("0"));

    // The driver rolls back just a failed statement: the transaction goes on,
    // and only "rollback;" undoes what came before.
    QVERIFY(db.exec(QStringLiteral("begin;")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table)));
    // 1/0 fails with 22012, division by zero. With the driver's per-statement rollback the insert
    // of 2 still succeeds, and the commit leaves the two rows 1 and 2.
    QVERIFY(!db.exec(QStringLiteral("INSERT INTO %1 VALUES (1/0)").arg(table)));
    QCOMPARE(db.error().sqlState, QStringLiteral("22012"));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(table)));
    QVERIFY(db.exec(QStringLiteral("commit;")));
    QCOMPARE(count(other), QStringLiteral("2"));
    QVERIFY(db.exec(QStringLiteral("DROP TABLE ") + table));
}

void TestOdbc::serverEncodingWin1252()
{
    REQUIRE_CENTRAL();
    // Whatever the server's encoding and the process locale, text leaves and
    // arrives as UTF-8: the server counts characters, not bytes.
    OdbcConnection db;
    // zs_w1252 is a database whose server encoding is WIN1252.
    QVERIFY2(db.open(central::settings(QStringLiteral("zs_w1252"))), qPrintable(db.error().message));
    // Nine characters. In UTF-8 they take 15 bytes (ç, ã, É and Ñ two each, € three, the rest one
    // each); in WIN1252 they take 9.
    const QString text = QStringLiteral("ção É € Ñ");
    QCOMPARE(firstRow(db, QStringLiteral("SELECT current_setting('server_encoding'), ") + sqlTexto(text)
                              + QStringLiteral(", length(") + sqlTexto(text) + u')'),
             QStringList({QStringLiteral("WIN1252"), text, QStringLiteral("9")}));
    // varchar(9) fits the text only because the limit counts characters. An octet_length of 9
    // shows it is stored in WIN1252 rather than as UTF-8 bytes.
    QVERIFY(db.exec(QStringLiteral("CREATE TEMP TABLE t (v varchar(9))")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES (") + sqlTexto(text) + u')'));
    QCOMPARE(firstRow(db, QStringLiteral("SELECT v, octet_length(v) FROM t")),
             QStringList({text, QStringLiteral("9")})); // one byte each in WIN1252
}

void TestOdbc::connectionDroppedMidFetch_data()
{
    readsText_data();
}

void TestOdbc::connectionDroppedMidFetch()
{
    REQUIRE_CENTRAL();
    QFETCH(bool, declareFetch);
    ConnectionSettings cs = central::settings(QStringLiteral("zs_sig"));
    cs.useDeclareFetch = declareFetch;
    // With declare/fetch on, rows come in batches of 100.
    cs.fetchRows = 100;
    OdbcConnection db;
    QVERIFY(db.open(cs));
    // The backend's process number, which the killer thread passes to pg_terminate_backend.
    const QString pid = firstRow(db, QStringLiteral("SELECT pg_backend_pid()")).value(0);
    QVERIFY(pid.toInt() > 0);

    // A second connection ends the first one's backend while its query runs.
    // Rows come slowly (half a millisecond each, a minute in all), so the
    // end falls in the middle: during the execution when the driver takes
    // the whole result, between fetches when it reads a cursor.
    std::atomic<bool> started = false, terminated = false;
    // The killer uses its own connection. If it cannot open one, terminated stays false and the
    // test fails on that check.
    std::thread killer([&] {
        OdbcConnection other;
        if (!other.open(central::settings(QStringLiteral("zs_sig"))))
            return;
        // Waits for the main thread to start the query, then another 400 ms so the query is
        // already under way.
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // pg_terminate_backend returns a boolean, which reads as "1" when the backend was ended.
        terminated =
            firstRow(other, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)).value(0) == QLatin1String("1");
    });

    OdbcStatement s(db);
    int rows = 0;
    // Starts as Error so that, when execute itself fails, the check below accepts it through
    // !sent.
    OdbcStatement::Fetch last = OdbcStatement::Fetch::Error;
    started = true;
    // 120000 rows at half a millisecond each is about 60 seconds, far longer than the 400 ms
    // before the kill.
    const bool sent = s.execute(QStringLiteral("SELECT g, repeat('x', 50), pg_sleep(0.0005) "
                                               "FROM generate_series(1, 120000) g"));
    if (sent)
        while ((last = s.fetch()) == OdbcStatement::Fetch::Row)
            ++rows;
    // Joined before any check, so the thread has finished using the shared flags and pid.
    killer.join();
    QVERIFY(terminated);
    // The fetch must end in Error, never in a clean End, whenever execute succeeded.
    QVERIFY2(!sent || last == OdbcStatement::Fetch::Error, qPrintable(QStringLiteral("%1 rows").arg(rows)));
    QVERIFY(rows < 120000);
    // Batches of 100 arrive every 50 ms or so, so with a cursor some rows have already been read
    // when the backend dies.
    if (declareFetch)
        QVERIFY(rows > 0); // the end came between fetches
    QVERIFY(s.error().isSet());
    QVERIFY(!s.error().sqlState.isEmpty());

    // The dead connection answers with errors, not a hang or a crash, and a
    // new connection works.
    QVERIFY(!s.execute(QStringLiteral("SELECT 1")));
    QVERIFY(s.error().isSet());
    // The same connection object can be opened again after its backend was ended.
    QVERIFY(db.open(cs));
    QCOMPARE(firstRow(db, QStringLiteral("SELECT 1")), QStringList{QStringLiteral("1")});
}

void TestOdbc::statementsOutliveTheirConnection()
{
    REQUIRE_CENTRAL();
    // Held by pointer so the connection can be destroyed while the statement still exists.
    auto db = std::make_unique<OdbcConnection>();
    QVERIFY(db->open(central::settings(QStringLiteral("zs_sig"))));
    OdbcStatement s(*db);
    QVERIFY(s.execute(QStringLiteral("SELECT 1")));
    db->close();
    // After its connection is closed, a statement with a pending result reports End rather than
    // Error.
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::End);
    QVERIFY(!s.execute(QStringLiteral("SELECT 1")));
    db.reset(); // the statement is destroyed after its connection without harm
    QVERIFY(!s.execute(QStringLiteral("SELECT 1")));
}

// A statement read on a connection of its own while the first connection
// goes on; told to the first connection's observer, and a failure (of the
// statement or of the login) leaves no rows and says why.
void TestOdbc::sideQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("badLogin");
    QTest::addColumn<QString>("sqlState"); // "" when it reads every row
    QTest::newRow("rows") << "SELECT g, 'linha ' || g FROM generate_series(1, 2500) g ORDER BY g" << false << "";
    QTest::newRow("refused statement") << "SELECT nada FROM tabela_que_nao_existe" << false << "42P01";
    QTest::newRow("refused login") << "SELECT 1" << true << "08001";
}

void TestOdbc::sideQuery()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, sql);
    QFETCH(bool, badLogin);
    QFETCH(QString, sqlState);
    // Cursor mode at 100 rows per trip, so the 2500-row case takes 25 trips on the side
    // connection.
    ConnectionSettings cs = fetching(true, 100);
    OdbcConnection db;
    QVERIFY2(db.open(cs), qPrintable(db.error().message));
    QStringList told;
    // Records the text of each statement reported to the first connection, in the order they are
    // reported.
    db.setStatementObserver([&](const QString &text) { told << text; });
    const uint64_t sent = db.statementCount();
    if (badLogin)
        cs.password = QStringLiteral("senha-errada");
    SideQuery side(db, cs, sql);
    // Runs while the side query may still be reading, on the first connection.
    OdbcStatement mine(db); // the first connection is free meanwhile
    QVERIFY2(mine.execute(QStringLiteral("SELECT 7")), qPrintable(mine.error().message));
    QCOMPARE(mine.fetch(), OdbcStatement::Fetch::Row);
    QCOMPARE(mine.text(1), QStringLiteral("7"));
    // wait() returns true only when every row was read, which is the case exactly when no state is
    // expected.
    QCOMPARE(side.wait(), sqlState.isEmpty());
    // The side query's text is reported first, then SELECT 7, even when its login or its statement
    // fails.
    QCOMPARE(told, QStringList({sql, QStringLiteral("SELECT 7")}));
    // The first connection counts only SELECT 7. The side query is reported to its observer but
    // not counted.
    QCOMPARE(db.statementCount(), sent + 1);
    if (!sqlState.isEmpty()) {
        QCOMPARE(side.error().sqlState, sqlState);
        QVERIFY(side.rows().empty());
        return;
    }
    // Checking the first and last rows shows they are kept in order.
    QCOMPARE(side.rows().size(), size_t(2500));
    QCOMPARE(side.rows().front(), QStringList({"1", "linha 1"}));
    QCOMPARE(side.rows().back(), QStringList({"2500", "linha 2500"}));
}

// Runs with a QCoreApplication and no GUI. driverLists() starts this executable again through
// applicationFilePath().
QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
