/*
 * Exercises the mail C interface (SENDMAIL, GETMAPIERRORTEXT, SETMAILPASSWORD), the header and
 * address helpers and the zevmail tool against local SMTP servers started through SmtpServer.
 * initTestCase points XDG_CONFIG_HOME at a temporary directory and writes a binary attachment.
 * Each sending test then writes settings with writeMailSettings, starts a server on its own port,
 * sends, and reads what the server received as JSON. Failure rows check both a return code and a
 * phrase in that code's text. The password given to SETMAILPASSWORD stays set across calls, so the
 * tests that set one clear it again with nullptr.
 */
#include "outside/mail_format.h"
#include "outside/zevutils.h"
#include "smtp_fixture.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zev::outside;

namespace {
constexpr int kPort = 25460;       // python3 -m aiosmtpd
constexpr int kLoginPort = 25461;  // smtp_server.py --login
constexpr int kSilentPort = 25462; // smtp_server.py --silent
constexpr int kTlsPort = 25463;    // smtp_server.py --starttls
// Settings built on this port expect nothing to answer, so a row that passed its own check would
// end in the unreachable-server code instead of sending.
const int kClosedPort = closedPort();

// The C calls take char pointers; the QByteArray from u8 is a temporary that lives until the end
// of the full expression, which covers each call in send and addresses.
QByteArray u8(const QString &s)
{
    return s.toUtf8();
}

// Lines end in CRLF and the text carries accents; sendsTheMessageWithItsAttachment compares the
// received body after turning CRLF into LF and trimming.
const QString kBody = QStringLiteral("Att Maria\r\n\r\nSegue em anexo cópia do pedido para vossa conferência!\r\n\r\n"
                                     "Atenciosamente,\r\n\r\n\r\nJoão da Silva\r\nMetalúrgica Exemplo Ltda");
} // namespace

class TestMail : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString config;
    QString attachment;
    QByteArray attachmentBytes;

    // Builds the settings text with a 3-second timeout; extra lines in more must end in a newline,
    // e.g. settings(25460, "TLS=talvez\n") ends "Tempo limite=3\nTLS=talvez\n".
    QString settings(int port, const QString &more = {}) const
    {
        return QStringLiteral("Servidor=127.0.0.1\nPorta=%1\nRemetente=vendas@exemplo.com.br\nTempo limite=3\n")
                   .arg(port)
               + more;
    }

    // The subject is fixed and accented, and the last argument is 8 in every call; the result is
    // the code later passed to text.
    int send(const QString &to, const QString &file)
    {
        return SENDMAIL(u8(to).constData(), u8(QStringLiteral("Confirmação do Pedido")).constData(),
                        u8(kBody).constData(), u8(file).constData(), 8);
    }

    QString text(int code) const { return QString::fromUtf8(GETMAPIERRORTEXT(code)); }

private slots:
    void initTestCase()
    {
        // Settings are read from this directory; failuresGiveTheirCodeAndText deletes
        // zevplus/vornel.ini under it to start each row without a file.
        config = tmp.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", u8(config));
        attachment = tmp.filePath(QStringLiteral("pedido_00000123.pdf"));
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 5000; ++i) // binary bytes of every value, some 40 KB
            attachmentBytes += QByteArray::number(i) + char(i % 256) + char(255 - i % 256) + "\r\n\x00\x80";
        // The bytes are kept so the received attachment's size and SHA-256 can be compared with
        // exactly what was written.
        f.write(attachmentBytes);
    }

    // count is the number of addresses accepted; any bad address in a field rejects the whole
    // field, as the "one bad of two" row shows.
    void addresses_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("count"); // 0: not an address
        QTest::newRow("plain") << "compras@ferragens.com.br" << 1;
        QTest::newRow("plus and dots") << "joao.silva+pedidos@mail.exemplo.com" << 1;
        QTest::newRow("two") << "a@b.com.br; c@d.com" << 2;
        // Semicolons and commas both separate addresses; blanks around them and a trailing
        // separator add no address.
        QTest::newRow("comma and blanks") << " a@b.com , c@d.com ;" << 2;
        QTest::newRow("no domain") << "fulano@" << 0;
        QTest::newRow("no at") << "fulano" << 0;
        QTest::newRow("no dot in domain") << "fulano@localhost" << 0;
        QTest::newRow("blank") << "   " << 0;
        QTest::newRow("name and brackets") << "Fulano <a@b.com>" << 0;
        QTest::newRow("inner blank") << "ful ano@b.com" << 0;
        // A line break inside the field rejects it entirely, so no extra header line can reach the
        // message.
        QTest::newRow("line break") << "a@b.com\r\nBcc: x@y.com" << 0;
        QTest::newRow("one bad of two") << "a@b.com; fulano@" << 0;
        QTest::newRow("double dot") << "a..b@c.com" << 0;
        QTest::newRow("accent") << "joão@exemplo.com" << 0;
    }
    void addresses()
    {
        QFETCH(QString, field);
        QFETCH(int, count);
        QCOMPARE(int(mailRecipients(u8(field).toStdString()).size()), count);
    }

    // ASCII text comes back unchanged; accented text becomes UTF-8 base64 encoded words.
    void headersAreEncoded()
    {
        QCOMPARE(QString::fromStdString(encodeHeader("Pedido 123")), QStringLiteral("Pedido 123"));
        QCOMPARE(QString::fromStdString(encodeHeader(u8(QStringLiteral("Confirmação do Pedido")).toStdString())),
                 QStringLiteral("=?UTF-8?B?Q29uZmlybWHDp8OjbyBkbyBQZWRpZG8=?="));
        // A long subject: several words, none over 75 characters, no character split.
        const QString longSubject = QString(QStringLiteral("Ação ")).repeated(30);
        // Encoded words are folded with CRLF plus a space, so splitting on that yields each word;
        // "Ação " repeated 30 times (150 characters) cannot fit in one word.
        const QStringList words =
            QString::fromStdString(encodeHeader(u8(longSubject).toStdString())).split(QStringLiteral("\r\n "));
        QVERIFY(words.size() > 1);
        QByteArray decoded;
        for (const QString &w : words) {
            QVERIFY(w.size() <= 75 && w.startsWith(QStringLiteral("=?UTF-8?B?")) && w.endsWith(QStringLiteral("?=")));
            // Skips the 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix to get
            // the base64 payload.
            const QByteArray part = QByteArray::fromBase64(w.mid(10, w.size() - 12).toLatin1());
            // A payload cut inside a multibyte character would not survive the UTF-8 round trip
            // unchanged.
            QVERIFY(QString::fromUtf8(part).toUtf8() == part); // whole characters only
            decoded += part;
        }
        QCOMPARE(QString::fromUtf8(decoded), longSubject);
        // Only the shape of the date is checked: English day and month names, four-digit year and
        // a signed four-digit zone.
        QVERIFY(QRegularExpression(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                                  "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                                  "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"))
                    .match(QString::fromStdString(mailDate(1776250000)))
                    .hasMatch());
    }

    void sendsTheMessageWithItsAttachment()
    {
        SmtpServer server;
        QVERIFY(server.start(kPort, tmp.filePath(QStringLiteral("caixa"))));
        QVERIFY(writeMailSettings(config, settings(kPort)));
        QCOMPARE(send(QStringLiteral("compras@ferragens.com.br"), attachment), 0);
        const QJsonArray got = server.messages();
        QCOMPARE(got.size(), 1);
        const QJsonObject m = got[0].toObject();
        QCOMPARE(m[QStringLiteral("Subject")].toString(), QStringLiteral("Confirmação do Pedido"));
        // RawSubject is the header as sent, before decoding, while Subject is the decoded form
        // checked just above.
        QVERIFY(m[QStringLiteral("RawSubject")].toString().startsWith(QStringLiteral("=?UTF-8?B?")));
        QCOMPARE(m[QStringLiteral("From")].toString(), QStringLiteral("vendas@exemplo.com.br"));
        QCOMPARE(m[QStringLiteral("To")].toString(), QStringLiteral("compras@ferragens.com.br"));
        QCOMPARE(m[QStringLiteral("MIME-Version")].toString(), QStringLiteral("1.0"));
        QVERIFY(!m[QStringLiteral("Date")].toString().isEmpty());
        // The Message-ID ends with the sender's domain from the settings.
        QVERIFY(m[QStringLiteral("Message-ID")].toString().endsWith(QStringLiteral("@exemplo.com.br>")));
        QString body = m[QStringLiteral("Body")].toString();
        QCOMPARE(body.trimmed(), QString(kBody).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const QJsonArray files = m[QStringLiteral("Attachments")].toArray();
        QCOMPARE(files.size(), 1);
        const QJsonObject pdf = files[0].toObject();
        QCOMPARE(pdf[QStringLiteral("Name")].toString(), QStringLiteral("pedido_00000123.pdf"));
        QCOMPARE(pdf[QStringLiteral("Type")].toString(), QStringLiteral("application/pdf"));
        QCOMPARE(pdf[QStringLiteral("Size")].toInt(), int(attachmentBytes.size()));
        QCOMPARE(pdf[QStringLiteral("Sha256")].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(attachmentBytes, QCryptographicHash::Sha256).toHex()));
    }

    // settings empty means no file is written; file empty means the real attachment is sent. Rows
    // expecting 11, 25 and 3 still use the unreachable port, so those checks are made before any
    // connection attempt.
    void failuresGiveTheirCodeAndText_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        const QString ok = settings(kClosedPort);
        QTest::newRow("recipient not an address") << ok << "fulano@"
                                                  << "" << 25 << "Endereço de e-mail inválido.";
        // Both this row and the missing-sender row give 30, the code that covers settings errors.
        QTest::newRow("no settings file") << QString() << "a@b.com"
                                          << "" << 30 << "Informe \"Servidor\" na seção \"Mail\"";
        QTest::newRow("no sender") << "Servidor=smtp.exemplo.com.br\n"
                                   << "a@b.com"
                                   << "" << 30 << "Informe \"Remetente\"";
        // Replaces the port number with a word to get an unparseable port.
        QTest::newRow("bad port")
            << settings(kClosedPort).replace(QStringLiteral("Porta=%1").arg(kClosedPort), QStringLiteral("Porta=porta"))
            << "a@b.com"
            << "" << 30 << "Porta do servidor de e-mail inválida";
        QTest::newRow("bad TLS choice") << settings(kClosedPort, QStringLiteral("TLS=talvez\n")) << "a@b.com"
                                        << "" << 30 << "Valor de \"TLS\" inválido";
        // The text names host and port and is followed by a reason, which is left unchecked.
        QTest::newRow("server unreachable") << ok << "a@b.com"
                                            << "" << 23
                                            << "Não foi possível comunicar com o servidor de e-mail. "
                                               "(127.0.0.1:"
                                                   + QString::number(kClosedPort) + ": ";
        QTest::newRow("attachment missing") << ok << "a@b.com"
                                            << "nao-existe.pdf" << 11 << "Arquivo anexo não encontrado.";
        // A user with no stored password gives 3, the same code a wrong password gives in
        // logsInWithThePasswordItWasGiven.
        QTest::newRow("user without password") << settings(kClosedPort, QStringLiteral("Usuário=vendas\n")) << "a@b.com"
                                               << "" << 3 << "não está no cofre de senhas";
    }
    void failuresGiveTheirCodeAndText()
    {
        QFETCH(QString, settings);
        QFETCH(QString, to);
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QString, says);
        QFile::remove(config + QStringLiteral("/zevplus/vornel.ini"));
        if (!settings.isEmpty())
            QVERIFY(writeMailSettings(config, settings));
        // Clears any password left from another test, so the "user without password" row has none.
        SETMAILPASSWORD(nullptr);
        QCOMPARE(send(to, file.isEmpty() ? attachment : tmp.filePath(file)), code);
        // On failure QVERIFY2 prints the text actually returned.
        QVERIFY2(text(code).contains(says), qPrintable(text(code)));
    }

    // A server that takes the connection and then says nothing.
    void aSilentServerTimesOut()
    {
        SmtpServer server;
        // The script accepts the connection and never greets; with the timeout cut to 1 second,
        // the send ends with 23, the same code as an unreachable server.
        QVERIFY(server.startScript(kSilentPort, {}, {QStringLiteral("--silent")}));
        QVERIFY(writeMailSettings(
            config, settings(kSilentPort).replace(QStringLiteral("Tempo limite=3"), QStringLiteral("Tempo limite=1"))));
        QCOMPARE(send(QStringLiteral("a@b.com"), attachment), 23);
        QVERIFY(text(23).contains(QStringLiteral("127.0.0.1:25462")));
    }

    // Logs in only when the settings allow sending a password in the clear, rejects a wrong one
    // with code 3 without echoing it, and succeeds with the right one.
    void logsInWithThePasswordItWasGiven()
    {
        SmtpServer server;
        const QString box = tmp.filePath(QStringLiteral("caixa-login"));
        QVERIFY(server.startScript(kLoginPort, box, {QStringLiteral("--login"), QStringLiteral("vendas:s3cr;et")}));
        // Without TLS a password is sent only when the settings say so.
        QVERIFY(writeMailSettings(config, settings(kLoginPort, QStringLiteral("Usuário=vendas\n"))));
        // The semicolon in the password must reach the server unchanged for the later login with
        // it to succeed.
        SETMAILPASSWORD("s3cr;et");
        QCOMPARE(send(QStringLiteral("a@b.com"), attachment), 23);
        // Refusing to send the password in the clear delivers nothing, not a message sent without
        // login.
        QVERIFY(server.messages().isEmpty());
        QVERIFY(writeMailSettings(config, settings(kLoginPort, QStringLiteral("Usuário=vendas\nTLS=não\n"))));
        SETMAILPASSWORD("errada");
        const int wrong = send(QStringLiteral("a@b.com"), attachment);
        QVERIFY2(wrong == 3, qPrintable(text(wrong)));
        QVERIFY(!text(3).contains(QStringLiteral("errada")));
        SETMAILPASSWORD("s3cr;et");
        QCOMPARE(send(QStringLiteral("a@b.com"), attachment), 0);
        QCOMPARE(server.messages().size(), 1);
        // Leaves no password behind for the tests that follow.
        SETMAILPASSWORD(nullptr);
    }

    void startTlsWhenTheServerOffersIt()
    {
        const QString cert = tmp.filePath(QStringLiteral("cert.pem")), key = tmp.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
        SmtpServer server;
        const QString box = tmp.filePath(QStringLiteral("caixa-tls"));
        QVERIFY(server.startScript(
            kTlsPort, box,
            {QStringLiteral("--starttls"), cert, key, QStringLiteral("--login"), QStringLiteral("vendas:segredo")}));
        SETMAILPASSWORD("segredo");
        // A certificate nobody vouches for is refused…
        QVERIFY(writeMailSettings(config, settings(kTlsPort, QStringLiteral("Usuário=vendas\n"))));
        // Without Certificados the self-signed certificate is not trusted, so the send fails with
        // 23 before anything is delivered.
        QCOMPARE(send(QStringLiteral("a@b.com"), attachment), 23);
        // …and accepted once its authority is trusted.
        QVERIFY(writeMailSettings(config, settings(kTlsPort, QStringLiteral("Usuário=vendas\nCertificados=") + cert)));
        QCOMPARE(send(QStringLiteral("a@b.com"), attachment), 0);
        QCOMPARE(server.messages().size(), 1);
        SETMAILPASSWORD(nullptr);
    }

    // zevmail, the technicians' tool: a test message, and its refusals.
    void theTechniciansTool()
    {
        SmtpServer server;
        QVERIFY(server.start(kPort, tmp.filePath(QStringLiteral("caixa-teste"))));
        QVERIFY(writeMailSettings(config, settings(kPort)));
        // Closing stdin lets a prompt that reads input see the end of it; exit code and stdout
        // plus stderr are returned together.
        const auto run = [](const QStringList &args, const QByteArray &input = {}) {
            QProcess p;
            p.start(QStringLiteral(ZEVMAIL_PATH), args);
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(60000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        // --teste sends a message with the fixed subject checked below to the given address.
        auto [code, said] = run({QStringLiteral("--teste"), QStringLiteral("compras@ferragens.com.br")});
        QVERIFY2(code == 0, qPrintable(said));
        const QJsonArray got = server.messages();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].toObject()[QStringLiteral("Subject")].toString(), QStringLiteral("Teste do ZEV+"));
        std::tie(code, said) = run({QStringLiteral("--teste"), QStringLiteral("fulano@")});
        // A failed send exits with 1 and prints the error text followed by "(erro N)".
        QCOMPARE(code, 1);
        QVERIFY(said.contains(QStringLiteral("Endereço de e-mail inválido. (erro 25)")));
        // No arguments, or --senha given only an empty line, exit with 2.
        QCOMPARE(run({}).first, 2);
        QCOMPARE(run({QStringLiteral("--senha")}, "\n").first, 2);
    }
};

QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
