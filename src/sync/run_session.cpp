#include "sync/run_session.h"

#include "sync/server_errors.h"

namespace zev::sync {

bool RunSession::connect(const ConnectionSettings &settings)
{
    settings_ = settings;
    return reconnect(settings);
}

bool RunSession::reconnect(const ConnectionSettings &settings)
{
    disconnect();
    current_ = settings;
    if (!conn_.open(current_))
        return false;
    sql_ = std::make_unique<SqlSession>(conn_, statementBoxes_ ? presenter_ : nullptr);
    return true;
}

void RunSession::disconnect()
{
    send_.reset();
    sql_.reset();
    conn_.close();
}

void RunSession::log(const QString &text) const
{
    if (observer_)
        observer_->log(text);
}

void RunSession::action(const QString &text) const
{
    if (observer_)
        observer_->action(text);
}

Button RunSession::show(const Message &m) const
{
    return presenter_ ? presenter_->show(m) : m.defaultButton;
}

void RunSession::statementError(const OdbcError &e, const QString &statement) const
{
    error(serverErrorText(e) + u'|' + statement);
}

bool RunSession::send(const QString &statement)
{
    OdbcError e;
    if (send(statement, &e))
        return true;
    statementError(e, statement);
    return false;
}

bool RunSession::send(const QString &statement, OdbcError *error)
{
    if (!send_)
        send_ = std::make_unique<OdbcStatement>(conn_);
    if (send_->execute(statement))
        return true;
    *error = send_->error();
    return false;
}

void RunSession::setStatementBoxes(bool on)
{
    statementBoxes_ = on;
    if (sql_)
        sql_->setPresenter(on ? presenter_ : nullptr);
}

} // namespace zev::sync
