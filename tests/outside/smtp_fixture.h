#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

// A real SMTP server on 127.0.0.1 for a test, and the messages it received.
// ZEV_MAIL_TEST_DIR is the folder of smtp_server.py and read_mail.py.
class SmtpServer {
public:
    // The server ends with the test, even when the test crashes.
    SmtpServer()
    {
        proc_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    ~SmtpServer() { stop(); }

    // "python3 -m aiosmtpd", keeping what it receives in a Maildir.
    bool start(int port, const QString &maildir)
    {
        maildir_ = maildir;
        proc_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                     QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-c"),
                     QStringLiteral("aiosmtpd.handlers.Mailbox"), maildir});
        return proc_.waitForStarted() && waitForPort(port);
    }

    // smtp_server.py with its options (--login, --starttls, --silent).
    bool startScript(int port, const QString &maildir, const QStringList &options)
    {
        maildir_ = maildir;
        proc_.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{script("smtp_server.py"), QStringLiteral("--port"), QString::number(port),
                                QStringLiteral("--maildir"), maildir}
                        + options);
        if (!proc_.waitForStarted())
            return false;
        while (proc_.waitForReadyRead(10000))
            if (proc_.readAllStandardOutput().contains("ready"))
                return true;
        return false;
    }

    void stop()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished();
        }
    }

    // Messages received, as read_mail.py reads them; their attachments
    // saved in `saveIn` when given.
    QJsonArray messages(const QString &saveIn = {}) const
    {
        if (!QDir(maildir_ + QStringLiteral("/new")).exists())
            return {};
        QProcess p;
        QStringList args = {script("read_mail.py"), maildir_};
        if (!saveIn.isEmpty())
            args << saveIn;
        p.start(QStringLiteral("/usr/bin/python3"), args);
        p.waitForFinished(30000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }

    static QString script(const char *name) { return QStringLiteral(ZEV_MAIL_TEST_DIR "/") + QLatin1String(name); }

    static bool waitForPort(int port)
    {
        for (int i = 0; i < 200; ++i) {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            if (s.waitForConnected(100))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private:
    QProcess proc_;
    QString maildir_;
};

// A loopback port nothing listens on: one the system just gave out and took
// back.
inline int closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Writes the section "Mail" of "vornel.ini" in the per-user folder the
// helper library and the program read (XDG_CONFIG_HOME/zevplus).
inline bool writeMailSettings(const QString &configHome, const QString &lines)
{
    QDir().mkpath(configHome + QStringLiteral("/zevplus"));
    QFile f(configHome + QStringLiteral("/zevplus/vornel.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("[Mail]\n" + lines.toUtf8() + "\n");
    return true;
}
