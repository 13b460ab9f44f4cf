#pragma once

#include "sync/odbc.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The test cluster that the CTest fixture of tests/sync starts: its folder
// and fixture script come in ZEV_SYNC_DB_DIR and ZEV_SYNC_FIXTURE; host,
// port, user and password in FOLDER/conn.env (shell syntax, read by bash).
namespace central {

struct Access {
    QString host, user, password;
    int port = 0;
    bool ok = false;
};

inline const Access &access()
{
    static const Access a = [] {
        Access r;
        const QString dir = qEnvironmentVariable("ZEV_SYNC_DB_DIR");
        if (dir.isEmpty())
            return r;
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral(". \"$1/conn.env\" && printf '%s\\n%s\\n%s\\n%s' \"$ZEV_CENTRAL_HOST\" "
                                "\"$ZEV_CENTRAL_PORT\" \"$ZEV_CENTRAL_USER\" \"$ZEV_CENTRAL_PASSWORD\""),
                 QStringLiteral("conn"), dir});
        p.waitForFinished(10000);
        const QStringList l = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        if (p.exitCode() != 0 || l.size() != 4)
            return r;
        r.host = l[0];
        r.port = l[1].toInt();
        r.user = l[2];
        r.password = l[3];
        r.ok = r.port > 0 && !r.password.isEmpty();
        return r;
    }();
    return a;
}

inline zev::sync::ConnectionSettings settings(const QString &database)
{
    zev::sync::ConnectionSettings s;
    s.database = database;
    s.host = access().host;
    s.port = access().port;
    s.user = access().user;
    s.password = access().password;
    s.loginTimeout = 10;
    return s;
}

// Runs SQL as the cluster's superuser (creating roles needs it).
inline bool admin(const QString &sql, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {qEnvironmentVariable("ZEV_SYNC_FIXTURE"), QStringLiteral("admin"),
                                     qEnvironmentVariable("ZEV_SYNC_DB_DIR")});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    const bool done = p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A socket on 127.0.0.1 that takes connections and never answers (the
// kernel completes the handshake; nobody reads). Closed with the object.
struct SilentServer {
    int fd = -1;
    int port = 0;
    explicit SilentServer(bool listening)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        if (listening)
            listen(fd, 4);
    }
    ~SilentServer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace central

// Skips nothing: without the fixture the tests fail, so a missing cluster is
// never mistaken for a pass.
#define REQUIRE_CENTRAL()                                                                                              \
    QVERIFY2(central::access().ok, "test cluster not found: run through ctest (fixture sync_central_db)")
