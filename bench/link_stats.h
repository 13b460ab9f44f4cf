#pragma once

// The counts of the benchmarks' link (bench/link_proxy.py) when the runs go
// through it: ZEV_LINK_CONTROL names its control port.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

struct LinkCounts {
    bool valid = false;
    long long up = 0, down = 0, turns = 0;
};

// The counts since the last call (the first call starts them); invalid
// when no link is in use.
inline LinkCounts linkCounts()
{
    LinkCounts c;
    const char *port = std::getenv("ZEV_LINK_CONTROL");
    if (!port || !*port)
        return c;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(std::atoi(port)));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && write(fd, "zerar\n", 6) == 6) {
        char buf[512];
        ssize_t n;
        while (!answer.contains('\n') && (n = read(fd, buf, sizeof buf)) > 0)
            answer.append(buf, int(n));
    }
    if (fd >= 0)
        close(fd);
    const QJsonObject o = QJsonDocument::fromJson(answer.trimmed()).object();
    if (o.isEmpty())
        return c;
    c.valid = true;
    c.up = o.value(QStringLiteral("ida")).toVariant().toLongLong();
    c.down = o.value(QStringLiteral("volta")).toVariant().toLongLong();
    c.turns = o.value(QStringLiteral("voltas")).toVariant().toLongLong();
    return c;
}

// "  pela ligação: 140 voltas, 12,3 kB de ida, 845,0 kB de volta"
inline void printLink(const char *what, const LinkCounts &c)
{
    if (c.valid)
        std::printf("  %-44s %7lld voltas %10.1f kB ida %12.1f kB volta\n", what, c.turns, double(c.up) / 1024.0,
                    double(c.down) / 1024.0);
}

} // namespace bench
