#include "LWViewManager/ViewSql.h"

#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlLexer.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <sqlite3.h>

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("View Manager");

thread_local const std::atomic<bool>* t_stop = nullptr;

// Interrupts the statements of one connection once a time limit has passed, or once the
// read of this thread is stopped (ReadStopFlag); both end with the object. Checked every few
// virtual-machine steps: one step may be one function call over a long value, so the check
// comes after each few of them, not after thousands.
class QueryLimit {
public:
    QueryLimit(sqlite3* db, int limitMs)
        : m_db(limitMs > 0 || t_stop ? db : nullptr), m_limitMs(limitMs), m_stop(t_stop) {
        if (!m_db)
            return;
        m_timer.start();
        // A time limit reads the clock at every check; a stop alone only a flag.
        sqlite3_progress_handler(m_db, limitMs > 0 ? 16 : 64, &QueryLimit::check, this);
    }
    ~QueryLimit() {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    QueryLimit(const QueryLimit&) = delete;
    QueryLimit& operator=(const QueryLimit&) = delete;
    bool Expired() const { return m_expired; }
    bool Stopped() const { return m_stop && m_stop->load(); }

private:
    static int check(void* self) {
        auto* limit = static_cast<QueryLimit*>(self);
        if (limit->Stopped())
            return 1;
        if (limit->m_limitMs > 0 && limit->m_timer.elapsed() >= limit->m_limitMs)
            limit->m_expired = true;
        return limit->m_expired ? 1 : 0;
    }
    sqlite3* m_db;
    int m_limitMs;
    const std::atomic<bool>* m_stop;
    QElapsedTimer m_timer;
    bool m_expired = false;
};

// A reader is read-only, waits for others' locks as a connection of its thread does and locks
// the file only while it reads, before every use: whatever got past the checks of the SQL
// cannot change that for the next query.
// `valueLimit` bounds every value one of its statements builds (Connection::LimitValueLength).
void resetReader(const lw::ado::ConnectionPtr& reader, int valueLimit) {
    if (!reader || reader->DataSource().isEmpty() || !QFileInfo(reader->DataSource()).isFile())
        return; // no reader of its own: the program's connection serves as it is
    sqlite3* db = reader->handle();
    sqlite3_busy_timeout(db, lw::ado::busyTimeoutMs());
    reader->LimitValueLength(valueLimit);
    sqlite3_exec(db, "PRAGMA query_only=1; PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
}

// The number of arguments of the call whose opening parenthesis is tokens[open].
int argumentCount(const QList<lw::ado::SqlToken>& tokens, qsizetype open) {
    int depth = 0, commas = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens[i].isPunct("("))
            ++depth;
        else if (tokens[i].isPunct(")") && --depth == 0)
            return i == open + 1 ? 0 : commas + 1;
        else if (depth == 1 && tokens[i].isPunct(","))
            ++commas;
    }
    return commas + 1;
}

// Whether `sql` (SQLite's dialect) calls printf or format with a width or precision taken
// from a value, or of a million or more. Such a call repeats a character that often in one
// step, past the length bound too (it only stops keeping them): two billion take seconds,
// which no time limit can cut. Format with one or two arguments is Jet's (JetFunctions.h),
// which every connection registers over SQLite's: it repeats nothing.
bool repeatsLong(const QString& sql) {
    static const QRegularExpression wide(QStringLiteral(R"(%[-+ 0#,!]*(\*|\d{7,}|\d*\.(\*|\d{7,})))"));
    const QList<lw::ado::SqlToken> tokens =
        lw::ado::significantTokens(lw::ado::tokenizeSql(sql, lw::ado::SqlDialect::SQLite));
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (!(tokens[i].isWord("printf") || tokens[i].isWord("format")) || !tokens[i + 1].isPunct("("))
            continue;
        if (tokens[i].isWord("format") && argumentCount(tokens, i + 1) < 3)
            continue;
        if (i + 2 >= tokens.size() || tokens[i + 2].kind != lw::ado::SqlToken::String ||
            wide.match(tokens[i + 2].text).hasMatch())
            return true;
    }
    return false;
}

// Where a query runs: on a worker, or on the user-interface thread, as a quick read that
// leaves what it cannot do quickly to a worker, or as a read the user waits for there.
enum class Reading { Worker, Quick, Window };

// Runs `work` (a read on `reader`) within the time limit and the stop of this thread's read;
// failures say so in the words of the view's reads.
template <class Work> void runLimited(const lw::ado::ConnectionPtr& reader, int timeLimitMs, bool quick, Work&& work) {
    QueryLimit limit(reader->handle(), timeLimitMs);
    try {
        work();
    } catch (const lw::Error& e) {
        if (limit.Stopped())
            throw lw::Error(kReadStopped, QStringLiteral("The read was stopped."), kSource);
        // A value or a call too long for a quick read is no fault: a worker reads it within its
        // own bounds.
        const bool tooLong = sqlite3_errcode(reader->handle()) == SQLITE_TOOBIG;
        if (limit.Expired() || (quick && tooLong))
            throw lw::Error(kQueryTimedOut, QStringLiteral("Query timeout expired"), kSource);
        if (tooLong) // a call bounded by its work says so in words of its own (lw::ado::sqliteError)
            throw lw::Error(e.number() == lw::ado::err::kCommandError ? kCallTooLong : kValueTooLong, e.description(),
                            kSource);
        throw;
    }
}

lw::ado::RecordsetPtr readerQuery(const lw::ado::ConnectionPtr& reader, const QString& jetSql, int timeLimitMs,
                                  Reading reading) {
    const bool quick = reading == Reading::Quick;
    resetReader(reader, quick ? kQuickValueLimit : lw::ado::kReaderValueLimit);
    const QString sql = ViewQuerySql(reader, jetSql);
    if (reading != Reading::Worker && repeatsLong(sql)) {
        if (quick)
            throw lw::Error(kQueryTimedOut, QStringLiteral("Query timeout expired"), kSource);
        throw lw::Error(kValueTooLong,
                        QStringLiteral("The query calls printf or format with a width or precision taken from a "
                                       "value, or of a million or more: one such call could hold the program for "
                                       "seconds, so it is not run here."),
                        kSource);
    }
    auto rst = lw::ado::Recordset::create();
    runLimited(reader, timeLimitMs, quick,
               [&] { rst->Open(sql, reader, lw::ado::adOpenStatic, lw::ado::adLockReadOnly, lw::ado::adCmdText); });
    return rst;
}

} // namespace

QString ReplaceEbayTime(const QString& sql, const QDateTime& siteTime) {
    QString out = sql;
    return out.replace(QLatin1String("*EBAYTIME*"), siteTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString ReplaceEbayTime(const QString& sql) {
    if (!sql.contains(QLatin1String("*EBAYTIME*")))
        return sql;
    return ReplaceEbayTime(sql, mMain::SiteTime());
}

QString WithSortOrder(const QString& sql, const QString& column, bool ascending) {
    using lw::ado::SqlToken;
    const QList<SqlToken> tokens = lw::ado::significantTokens(lw::ado::tokenizeSql(sql, lw::ado::SqlDialect::Jet));
    int depth = 0;
    qsizetype orderAt = -1; // where the last top-level ORDER BY starts
    qsizetype limitAt = -1; // where a top-level LIMIT after it starts
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.isPunct("("))
            ++depth;
        else if (t.isPunct(")"))
            --depth;
        else if (depth == 0 && t.isWord("ORDER") && i + 1 < tokens.size() && tokens[i + 1].isWord("BY")) {
            orderAt = t.pos;
            limitAt = -1;
        } else if (depth == 0 && t.isWord("LIMIT"))
            limitAt = t.pos;
    }
    QString tail;
    if (limitAt >= 0)
        tail = QLatin1Char(' ') + sql.mid(limitAt);
    // The sort goes after the last token before what it replaces: a comment that ends the text
    // (or stands before its LIMIT) would take it in.
    const qsizetype cut = orderAt >= 0 ? orderAt : limitAt >= 0 ? limitAt : sql.size();
    qsizetype headEnd = 0;
    for (const SqlToken& t : tokens)
        if (t.pos < cut)
            headEnd = std::max(headEnd, qsizetype(t.pos + t.raw.size()));
    const QString head = sql.left(headEnd);
    QString name = column;
    name.remove(u']');
    return head + QStringLiteral(" ORDER BY [") + name +
           (ascending ? QStringLiteral("] ASC") : QStringLiteral("] DESC")) + tail;
}

lw::ado::ConnectionPtr OpenReader(const QString& path) {
    auto reader = lw::ado::Connection::create();
    reader->Open(path);
    reader->LimitValueLength(lw::ado::kReaderValueLimit);
    reader->Execute(QStringLiteral("PRAGMA query_only=1"));
    return reader;
}

ReadSnapshot::ReadSnapshot(const lw::ado::ConnectionPtr& reader) {
    sqlite3* db = reader ? reader->handle() : nullptr;
    // One that could not begin leaves each query its own moment, as before.
    if (db && sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_began = db;
}

ReadSnapshot::~ReadSnapshot() {
    // Never left open: the reader would go on seeing that moment in every later read.
    if (m_began && !sqlite3_get_autocommit(m_began) &&
        sqlite3_exec(m_began, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_began, "ROLLBACK", nullptr, nullptr, nullptr);
}

ReadStopScope::ReadStopScope(const std::atomic<bool>* stop) : m_before(t_stop) { t_stop = stop; }

ReadStopScope::~ReadStopScope() { t_stop = m_before; }

lw::ado::ConnectionPtr ReaderFor(const lw::ado::ConnectionPtr& connection) {
    if (!connection || connection->State() != lw::ado::adStateOpen)
        throw lw::Error(3709, QStringLiteral("The connection cannot be used to perform this operation."), kSource);
    static std::weak_ptr<lw::ado::Connection> owner;
    static lw::ado::ConnectionPtr reader;
    if (owner.lock() != connection || !reader || reader->State() != lw::ado::adStateOpen ||
        reader->DataSource() != connection->DataSource()) {
        reader.reset();
        owner = connection;
        if (QFileInfo(connection->DataSource()).isFile())
            reader = OpenReader(connection->DataSource());
    }
    return reader ? reader : connection;
}

QString ViewQuerySql(const lw::ado::ConnectionPtr& connection, const QString& jetSql) {
    if (!connection || connection->State() != lw::ado::adStateOpen)
        throw lw::Error(3709, QStringLiteral("The connection cannot be used to perform this operation."), kSource);
    const QString withTime =
        jetSql.contains(QLatin1String("*EBAYTIME*")) ? ReplaceEbayTime(jetSql, mMain::SiteTime()) : jetSql;
    return lw::ado::readOnlyQuery(connection->handle(), withTime);
}

lw::ado::RecordsetPtr OpenReaderQuery(const lw::ado::ConnectionPtr& reader, const QString& jetSql, int timeLimitMs) {
    return readerQuery(reader, jetSql, timeLimitMs, Reading::Worker);
}

void ReadOnReader(const lw::ado::ConnectionPtr& reader, const QString& jetSql,
                  const std::function<void(sqlite3* db, const QString& sql)>& read) {
    resetReader(reader, lw::ado::kReaderValueLimit);
    const QString sql = ViewQuerySql(reader, jetSql);
    runLimited(reader, 0, false, [&] { read(reader->handle(), sql); });
}

std::optional<bool> SortFieldMissing(const lw::ado::ConnectionPtr& connection, const QString& sql,
                                     const QString& sorted) {
    if (!connection)
        return std::nullopt;
    // Only prepared, never run: the check costs the window's thread no read.
    const auto failure = [&connection](const QString& text) -> std::optional<lw::Error> {
        try {
            ViewQuerySql(ReaderFor(connection), text);
        } catch (const lw::Error& e) {
            return e;
        }
        return std::nullopt;
    };
    const std::optional<lw::Error> sortedFailure = failure(sorted);
    if (!sortedFailure)
        return false;
    if (lw::ado::isBusy(*sortedFailure) || failure(sql))
        return std::nullopt;
    return true;
}

QStringList TablesOfViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql) {
    const lw::ado::ConnectionPtr reader = ReaderFor(connection);
    return lw::ado::tablesRead(reader->handle(), ViewQuerySql(reader, jetSql));
}

lw::ado::RecordsetPtr OpenViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql, int timeLimitMs) {
    // The site time goes in where the query is read (ViewQuerySql), on this thread.
    return readerQuery(ReaderFor(connection), jetSql, timeLimitMs, Reading::Window);
}

} // namespace LWViewManager

namespace LWViewManager {

lw::ado::RecordsetPtr TryViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql, int limitMs) {
    try {
        return readerQuery(ReaderFor(connection), jetSql, limitMs, Reading::Quick);
    } catch (const lw::Error& e) {
        if (e.number() != kQueryTimedOut)
            throw;
    }
    return nullptr;
}

} // namespace LWViewManager
