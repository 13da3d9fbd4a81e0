#include "platform/db/Pipeline.h"

#include <QAtomicInt>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>
#include <poll.h>

namespace db {

namespace {

QAtomicInt statementCounter;

QString resultMessage(const PGresult *result, PGconn *conn)
{
    QString text;
    if (result) {
        text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
        if (!detail.isEmpty())
            text += QStringLiteral(" (") + detail + QLatin1Char(')');
    }
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn));
    return text.trimmed();
}

QString sqlState(const PGresult *result)
{
    return result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
}

// Leaves pipeline mode and blocking I/O behind whatever happens, so that Qt's driver finds
// the connection as it left it.
class PipelineMode
{
public:
    explicit PipelineMode(PGconn *conn)
        : m_conn(conn)
    {
        if (PQenterPipelineMode(m_conn) != 1 || PQsetnonblocking(m_conn, 1) != 0)
            throw DbError(QStringLiteral("Cannot send statements together: %1")
                              .arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()));
    }
    ~PipelineMode()
    {
        if (PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF && PQexitPipelineMode(m_conn) != 1) {
            // Answers still waiting (a failure while reading): read them away, then leave.
            PQpipelineSync(m_conn);
            PQsetnonblocking(m_conn, 0);
            for (int nulls = 0; nulls < 2 && PQstatus(m_conn) == CONNECTION_OK;) {
                PGresult *result = PQgetResult(m_conn);
                if (!result) {
                    ++nulls;
                    continue;
                }
                nulls = 0;
                PQclear(result);
            }
            PQexitPipelineMode(m_conn);
        }
        PQsetnonblocking(m_conn, 0);
    }
    PipelineMode(const PipelineMode &) = delete;
    PipelineMode &operator=(const PipelineMode &) = delete;

private:
    PGconn *m_conn;
};

void waitForSocket(PGconn *conn, bool writing)
{
    pollfd descriptor {};
    descriptor.fd = PQsocket(conn);
    descriptor.events = short(POLLIN | (writing ? POLLOUT : 0));
    while (poll(&descriptor, 1, -1) < 0)
        if (errno != EINTR)
            throw DbError(QStringLiteral("Waiting for the PostgreSQL server failed."));
}

// Whether the statement may change data: anything but a query (the locks of SELECT ... FOR UPDATE
// change nothing that outlives the transaction). Comments and parentheses ahead of the first word
// are passed over.
bool mayWrite(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql.at(i).isSpace() || sql.at(i) == u'(') {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < n && sql.at(end).isLetter())
        ++end;
    const QString word = sql.mid(i, end - i).toUpper();
    return word != QLatin1String("SELECT") && word != QLatin1String("VALUES") && word != QLatin1String("SHOW");
}

} // namespace

Pipeline::Pipeline(const Database &db)
    : m_db(db)
{
    if (!m_db.isPostgres())
        throw DbError(QStringLiteral("Statements are sent together to PostgreSQL only."));
}

Pipeline::~Pipeline() = default;

int Pipeline::add(const QString &sql, const QByteArrayList &params)
{
    refuseNulTexts(params);
    if (m_ran)
        throw DbError(QStringLiteral("Statements cannot be added to a pipeline that ran."));
    Statement statement;
    statement.sql = sql;
    statement.params = params;
    m_statements.push_back(std::move(statement));
    return int(m_statements.size()) - 1;
}

// One run of the pipeline: the connection made ready, the statements sent between the
// savepoint's commands (inside a caller's transaction) and the sync, the answers read up to
// the sync, then the unit of work kept or undone.
class Pipeline::Round
{
public:
    explicit Round(Pipeline &pipeline);

    PGconn *connection() const { return m_conn; }
    // Sends every statement, its Parse ahead of it the first time the connection sees it.
    void send();
    // Reads every answer up to the sync, each statement's rows into the statement.
    void readAnswers();
    // Remembers what the connection has now prepared; after a failure undoes the unit of work
    // and throws the first failing statement's error.
    void finish();
    // Whether the error, met once the statements were on their way, leaves it unknown whether
    // they were committed: the connection broke off while the pipeline's own transaction, which
    // commits at the sync, might have been changing data.
    bool mayHaveCommitted(const DbError &error) const;

private:
    struct Outcome
    {
        bool done = false; // answered without error
        bool skipped = false; // not run after an earlier failure
        QString message;
        QString state;
    };

    // Failures of the connection itself, named as such (the connection is asked again).
    DbError connectionFailed() const;
    void sendControl(const QByteArray &sql);
    // `prepared`: what the connection has prepared before; `preparingNow`: what this round does.
    void sendStatement(
        std::size_t index, const QHash<QString, QByteArray> &prepared, QHash<QString, QByteArray> &preparingNow);
    // Takes one result of the command being answered.
    void take(PGresult *result, std::size_t command);
    static void copyRows(Statement &statement, PGresult *result, ExecStatusType status);
    // The first command that failed, or -1.
    int firstFailure() const;
    // Undoes the unit of work and keeps the caller's transaction going.
    void rollBackToSavepoint();

    Database &m_db;
    std::vector<Statement> &m_statements;
    PGconn *m_conn;
    QString m_firstStatement;
    bool m_ownTransaction = false;
    // The sync, at which the server commits a pipeline's own transaction, is on its way.
    bool m_syncQueued = false;
    QByteArray m_savepoint;
    // What each command sent answers: a control statement (-1), the Parse of statement i
    // (-2 - i) or statement i itself (i).
    std::vector<int> m_commands;
    std::vector<Outcome> m_outcomes;
};

Pipeline::Round::Round(Pipeline &pipeline)
    : m_db(pipeline.m_db)
    , m_statements(pipeline.m_statements)
    , m_conn(static_cast<PGconn *>(pipeline.m_db.pgConnection()))
    , m_firstStatement(m_statements.empty() ? QString() : m_statements.front().sql)
{
    // A connection that the server ended while it was idle shows here, before anything of this
    // unit of work is sent: then none of it can have been committed. The server's last words
    // come first, then the end of the connection, which only the next read finds.
    for (int read = 0; read < 2 && PQstatus(m_conn) == CONNECTION_OK; ++read)
        PQconsumeInput(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw connectionFailed();
    // A forward-only query of the driver that is still being read, or whose last answers were
    // received but not yet taken: any new statement ends it.
    while (PGresult *pending = PQgetResult(m_conn))
        PQclear(pending);
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    if (status == PQTRANS_INERROR)
        throw DbError(QStringLiteral("current transaction is aborted, commands ignored until end of transaction "
                                     "block (on %1)")
                          .arg(m_db.databaseName()),
            QStringLiteral("25P02"));
    m_ownTransaction = status == PQTRANS_IDLE;
    m_savepoint = "sp" + QByteArray::number(m_db.transactionDepth() + 1);
}

DbError Pipeline::Round::connectionFailed() const
{
    return m_db.statementError(QString::fromUtf8(PQerrorMessage(m_conn)), QString(), m_firstStatement);
}

void Pipeline::Round::sendControl(const QByteArray &sql)
{
    if (PQsendQueryParams(m_conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        throw connectionFailed();
    m_commands.push_back(-1);
}

void Pipeline::Round::sendStatement(
    std::size_t index, const QHash<QString, QByteArray> &prepared, QHash<QString, QByteArray> &preparingNow)
{
    Statement &statement = m_statements[index];
    statement.name = prepared.value(statement.sql);
    if (statement.name.isEmpty())
        statement.name = preparingNow.value(statement.sql);
    if (statement.name.isEmpty()) {
        statement.name = "talvenmark_" + QByteArray::number(statementCounter.fetchAndAddRelaxed(1));
        statement.prepare = true;
        preparingNow.insert(statement.sql, statement.name);
        if (PQsendPrepare(m_conn, statement.name.constData(), statement.sql.toUtf8().constData(), 0, nullptr) != 1)
            throw connectionFailed();
        m_commands.push_back(-2 - int(index));
    }
    std::vector<const char *> values;
    values.reserve(std::size_t(statement.params.size()));
    for (const QByteArray &param : statement.params)
        values.push_back(param.isNull() ? nullptr : param.constData());
    if (PQsendQueryPrepared(m_conn, statement.name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0)
        != 1)
        throw connectionFailed();
    m_commands.push_back(int(index));
}

void Pipeline::Round::send()
{
    if (!m_ownTransaction)
        sendControl("SAVEPOINT " + m_savepoint);
    const QHash<QString, QByteArray> &prepared = m_db.preparedStatements();
    QHash<QString, QByteArray> preparingNow;
    for (std::size_t i = 0; i < m_statements.size(); ++i)
        sendStatement(i, prepared, preparingNow);
    if (!m_ownTransaction)
        sendControl("RELEASE SAVEPOINT " + m_savepoint);
    if (PQpipelineSync(m_conn) != 1)
        throw connectionFailed();
    m_syncQueued = true;
}

void Pipeline::Round::readAnswers()
{
    // Rows may come one result at a time when the driver left single-row mode switched on;
    // each command's results end with a null result, the round trip with the sync.
    m_outcomes.resize(m_commands.size());
    std::size_t command = 0;
    bool synced = false;
    while (!synced) {
        const int flushed = PQflush(m_conn);
        if (flushed < 0 || PQconsumeInput(m_conn) != 1)
            throw connectionFailed();
        while (!PQisBusy(m_conn)) {
            PGresult *result = PQgetResult(m_conn);
            if (!result) {
                ++command;
                continue;
            }
            if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
                PQclear(result);
                synced = true;
                break;
            }
            take(result, command);
            PQclear(result);
        }
        if (!synced)
            waitForSocket(m_conn, flushed == 1);
    }
}

void Pipeline::Round::take(PGresult *result, std::size_t command)
{
    if (command >= m_commands.size())
        return;
    Outcome &outcome = m_outcomes[command];
    const int what = m_commands[command];
    Statement *statement = what >= 0 ? &m_statements[std::size_t(what)] : nullptr;
    const ExecStatusType status = PQresultStatus(result);
    switch (status) {
    case PGRES_SINGLE_TUPLE:
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
        if (statement)
            copyRows(*statement, result, status);
        if (status != PGRES_SINGLE_TUPLE)
            outcome.done = true;
        break;
    case PGRES_PIPELINE_ABORTED:
        outcome.skipped = true;
        break;
    default:
        outcome.message = resultMessage(result, m_conn);
        outcome.state = sqlState(result);
        break;
    }
}

void Pipeline::Round::copyRows(Statement &statement, PGresult *result, ExecStatusType status)
{
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    if (columns > 0)
        statement.columns = columns;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            statement.values.emplace_back(PQgetvalue(result, row, column), PQgetlength(result, row, column));
            statement.nulls.push_back(PQgetisnull(result, row, column) == 1);
        }
    if (status != PGRES_SINGLE_TUPLE) {
        statement.affected = QByteArray(PQcmdTuples(result)).toLongLong();
        statement.answered = true;
    }
}

int Pipeline::Round::firstFailure() const
{
    for (std::size_t c = 0; c < m_commands.size(); ++c)
        if (!m_outcomes[c].done && !m_outcomes[c].skipped)
            return int(c);
    return -1;
}

void Pipeline::Round::rollBackToSavepoint()
{
    for (const QByteArray &sql : { "ROLLBACK TO SAVEPOINT " + m_savepoint, "RELEASE SAVEPOINT " + m_savepoint })
        PQclear(PQexec(m_conn, sql.constData()));
}

void Pipeline::Round::finish()
{
    for (std::size_t c = 0; c < m_commands.size(); ++c) {
        const int what = m_commands[c];
        if (what <= -2 && m_outcomes[c].done) {
            const Statement &statement = m_statements[std::size_t(-2 - what)];
            m_db.preparedStatements().insert(statement.sql, statement.name);
        }
    }
    const int failedCommand = firstFailure();
    if (failedCommand < 0)
        return;

    const Outcome &failure = m_outcomes[std::size_t(failedCommand)];
    const QString message = failure.message.isEmpty() ? resultMessage(nullptr, m_conn) : failure.message;
    for (Statement &statement : m_statements) {
        statement.answered = false;
        statement.values.clear();
        statement.nulls.clear();
    }
    if (!m_ownTransaction)
        rollBackToSavepoint();
    const int what = m_commands[std::size_t(failedCommand)];
    QString where;
    if (what >= 0)
        where = m_statements[std::size_t(what)].sql;
    else if (what <= -2)
        where = m_statements[std::size_t(-2 - what)].sql;
    throw m_db.statementError(message, failure.state, where);
}

bool Pipeline::Round::mayHaveCommitted(const DbError &error) const
{
    if (!m_ownTransaction || !m_syncQueued || !isConnectionLost(error))
        return false;
    return std::any_of(
        m_statements.cbegin(), m_statements.cend(), [](const Statement &statement) { return mayWrite(statement.sql); });
}

void Pipeline::run()
{
    if (m_ran)
        throw DbError(QStringLiteral("A pipeline runs once."));
    m_ran = true;
    Round round(*this);
    try {
        {
            PipelineMode mode(round.connection());
            round.send();
            round.readAnswers();
        }
        round.finish();
    } catch (const DbError &error) {
        if (round.mayHaveCommitted(error))
            throw CommitOutcomeUnknown(commitOutcomeUnknownText(), error.nativeCode(), error.fullText());
        throw;
    }
}

const Pipeline::Statement &Pipeline::answered(int statement) const
{
    if (statement < 0 || statement >= int(m_statements.size()) || !m_statements[std::size_t(statement)].answered)
        throw DbError(QStringLiteral("Statement %1 of the pipeline has no answer.").arg(statement));
    return m_statements[std::size_t(statement)];
}

int Pipeline::rowCount(int statement) const
{
    const Statement &answer = answered(statement);
    return answer.columns == 0 ? 0 : int(answer.values.size()) / answer.columns;
}

bool Pipeline::isNull(int statement, int row, int column) const
{
    const Statement &answer = answered(statement);
    return answer.nulls.at(std::size_t(row * answer.columns + column));
}

QByteArray Pipeline::value(int statement, int row, int column) const
{
    const Statement &answer = answered(statement);
    return answer.values.at(std::size_t(row * answer.columns + column));
}

qint64 Pipeline::rowsAffected(int statement) const
{
    return answered(statement).affected;
}

QByteArray pgNumber(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(written.ptr - buffer));
}

QByteArray pgNumber(qint64 value)
{
    return QByteArray::number(value);
}

namespace {

template <typename T> QByteArray numberArray(const std::vector<T> &values)
{
    QByteArray text("{");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += pgNumber(values[i]);
    }
    return text + '}';
}

} // namespace

QByteArray pgArray(const std::vector<qint64> &values)
{
    return numberArray(values);
}

QByteArray pgArray(const std::vector<int> &values)
{
    QByteArray text("{");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += QByteArray::number(values[i]);
    }
    return text + '}';
}

QByteArray pgArray(const std::vector<double> &values)
{
    return numberArray(values);
}

QByteArray pgArray(const std::vector<bool> &values)
{
    QByteArray text("{");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += values[i] ? 't' : 'f';
    }
    return text + '}';
}

QByteArray pgArray(const QStringList &values)
{
    QByteArray text("{");
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        if (values[i].isNull()) {
            text += "NULL";
            continue;
        }
        text += '"';
        for (char c : values[i].toUtf8()) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + '}';
}

} // namespace db
