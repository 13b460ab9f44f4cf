/*
 * Turns ODBC failures of the central database into Portuguese text for a person, and tells
 * failures of the connection or server apart from failures of one statement. It classifies by
 * SQLSTATE, checking full codes before their two-character classes, and falls back to searching
 * the message for connection wording. The driver's first line, without the server's severity
 * prefix, is appended in parentheses together with the code.
 */
#include "sync/server_errors.h"

#include <QRegularExpression>

namespace zev::sync {
namespace {

// The driver's text, shortened to its first line and without the server's
// "ERROR:" (what follows is the server's own words).
QString driverText(const OdbcError &e)
{
    // Only the first line is kept, and the prefix is removed along with the spaces after it, so
    // "ERROR:  x;" becomes "x".
    QString first = e.message.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERRO|ERROR|FATAL|PANIC):\\s*"));
    first.remove(severity);
    if (first.endsWith(u';')) // the driver's end of the server's message
        first.chop(1);
    return first;
}

// The table a foreign key found nothing in ("... is not present in table
// \"produto\"."), when the server says.
QString missingIn(const OdbcError &e)
{
    // Matches English or Portuguese wording; when several tables are quoted, the last one is kept.
    static const QRegularExpression table(QStringLiteral("(?:table|tabela) \"([^\"]+)\""));
    const auto all = table.globalMatch(e.message);
    QString last;
    for (auto it = all; it.hasNext();)
        last = it.next().captured(1);
    return last;
}

bool connectionWords(const QString &message)
{
    // Case-insensitive phrases that catch connection failures whose SQLSTATE falls outside the
    // classes isConnectionFailure checks.
    static const QRegularExpression words(
        QStringLiteral("server closed the connection|connection (is )?(dead|lost|closed)|no connection to the "
                       "server|could not (send|receive) data|terminating connection|connection reset|broken pipe|"
                       "communication link|SSL SYSCALL|timed out|timeout expired"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(message).hasMatch();
}

} // namespace

bool isConnectionFailure(const OdbcError &e)
{
    const QString cls = e.sqlState.left(2);
    // 08 connection, 53 resources, 57 operator intervention (shutdown), 58
    // system, XX internal; HYT timeouts.
    if (cls == u"08" || cls == u"53" || cls == u"57" || cls == u"58" || cls == u"XX" || e.sqlState.startsWith(u"HYT"))
        return true;
    return connectionWords(e.message);
}

QString serverErrorText(const OdbcError &e)
{
    const QString state = e.sqlState;
    const QString cls = state.left(2);
    QString text;
    // Connection failures are tested first, so a timeout is never read as a value error; classes
    // 53 and 57 get their own wording, and any other match is called a lost connection.
    if (isConnectionFailure(e)) {
        text = cls == u"53"   ? QStringLiteral("o servidor está sem recursos (disco, memória ou conexões)")
               : cls == u"57" ? QStringLiteral("o servidor foi parado ou reiniciado")
                              : QStringLiteral("a conexão com o servidor foi perdida");
    } else if (state == u"23503") {
        // 23503 is the foreign-key violation; the table name is added only when the message quotes
        // one.
        const QString table = missingIn(e);
        text = table.isEmpty()
                   ? QStringLiteral("falta no servidor um cadastro que o pedido usa")
                   : QStringLiteral("falta no servidor um cadastro que o pedido usa (tabela %1)").arg(table);
    } else if (state == u"23505") {
        text = QStringLiteral("o servidor já tem um registro com a mesma chave");
    } else if (state == u"23502") {
        text = QStringLiteral("falta um valor que o servidor exige");
    } else if (cls == u"23") {
        text = QStringLiteral("um valor não passou nas regras do servidor");
    } else if (state == u"22003") {
        text = QStringLiteral("um valor passa do limite que o servidor aceita");
    } else if (state == u"22001") {
        text = QStringLiteral("um texto é mais longo do que o servidor aceita");
    } else if (cls == u"22") {
        text = QStringLiteral("um valor não está na forma que o servidor aceita");
    } else if (cls == u"40") {
        text = QStringLiteral("o servidor desfez a transação por conflito com outra estação");
    } else if (cls == u"42") {
        text = QStringLiteral("o servidor não aceitou um comando (a estrutura do banco central não é a esperada)");
    } else if (cls == u"28") {
        text = QStringLiteral("o servidor recusou o usuário ou a senha");
    } else {
        text = QStringLiteral("o servidor recusou o comando");
    }
    // State 23505 with driver text "x" ends in " (SQLSTATE 23505: x)"; with neither a state nor
    // driver text, the Portuguese text stands without parentheses.
    const QString own = driverText(e);
    const QString code = state.isEmpty() ? QString() : QStringLiteral("SQLSTATE ") + state;
    const QString inParens = own.isEmpty() ? code : code.isEmpty() ? own : code + QStringLiteral(": ") + own;
    return inParens.isEmpty() ? text : text + QStringLiteral(" (") + inParens + u')';
}

} // namespace zev::sync
