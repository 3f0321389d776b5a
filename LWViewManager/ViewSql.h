#pragma once

#include "platform/ado/Types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

struct sqlite3;

// SQL that reaches the view manager from the view lists and from the user's alerts. It is
// Jet SQL: it goes through the data layer's translator with the site time in place of
// "*EBAYTIME*", and it runs only when the database reports it read-only.
namespace LWViewManager {

// `sql` with every "*EBAYTIME*" (exact case) replaced by `siteTime` as ISO text
// ("2026-01-15 12:00:00"), which compares as text with the stored dates and, between "#"
// signs, is a date literal.
QString ReplaceEbayTime(const QString& sql, const QDateTime& siteTime);
// The same with the site clock's time now.
QString ReplaceEbayTime(const QString& sql);

// `sql` without a trailing top-level ORDER BY clause (one inside parentheses or a string
// stays), sorted on `column` instead: " ORDER BY [column] ASC|DESC", before a trailing LIMIT.
QString WithSortOrder(const QString& sql, const QString& column, bool ascending);

// The most one value may hold in a quick read on the user-interface thread (TryViewQuery): one
// function call over it takes a few milliseconds. Readers elsewhere take lw::ado::kReaderValueLimit.
inline constexpr int kQuickValueLimit = 1024 * 1024;

// A connection for SQL from view lists and users on the database file of `connection`: a
// second connection that refuses to write, so that such SQL can neither change data nor
// change how the program's own connection locks the file. It is kept while `connection` is
// the one handed over (user-interface thread only). A database that is no file (in memory)
// has no second connection: `connection` itself serves.
lw::ado::ConnectionPtr ReaderFor(const lw::ado::ConnectionPtr& connection);
// A new such connection on the database file `path`, for one worker thread.
lw::ado::ConnectionPtr OpenReader(const QString& path);

// Runs a Jet SELECT from a view list or an alert on the reader of `connection`, on the
// user-interface thread: translated with the site time, refused (lw::Error) unless read-only,
// and refused (kValueTooLong) when one call in it could run for seconds (printf or format with
// a width or precision taken from a value or of a million or more). A positive `timeLimitMs`
// interrupts a query that runs longer (lw::Error kQueryTimedOut). The recordset is static and
// read-only.
lw::ado::RecordsetPtr OpenViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql,
                                    int timeLimitMs = 0);
// OpenViewQuery cut at `limitMs`, for a read on the user-interface thread: null when the query
// runs longer, builds a value longer than kQuickValueLimit or holds a call OpenViewQuery
// refuses (one such call could hold the thread past the limit), for the caller to read it
// apart (on a worker); other failures throw as OpenViewQuery's do.
lw::ado::RecordsetPtr TryViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql, int limitMs);
// The same on `reader` itself, for a worker thread: `jetSql` must hold the site time already
// (ReplaceEbayTime), as the site clock is read on the user-interface thread.
lw::ado::RecordsetPtr OpenReaderQuery(const lw::ado::ConnectionPtr& reader, const QString& jetSql, int timeLimitMs = 0);
// Hands `read` the translated, checked SQLite text of a Jet SELECT to run on `reader` itself,
// row by row, keeping only what it needs of them; on a worker, within the bounds of
// OpenReaderQuery (`jetSql` holds the site time already), and with its failures.
void ReadOnReader(const lw::ado::ConnectionPtr& reader, const QString& jetSql,
                  const std::function<void(sqlite3* db, const QString& sql)>& read);
// The translated, checked SQLite text of a Jet SELECT, without running it.
QString ViewQuerySql(const lw::ado::ConnectionPtr& connection, const QString& jetSql);

// Whether `sorted`, the Jet SELECT `sql` with a view's sort added (WithSortOrder), names a
// field the query has none of: it fails to prepare on the database of `connection` where `sql`
// prepares. Empty when that cannot be told (no connection, a busy database, `sql` failing too).
std::optional<bool> SortFieldMissing(const lw::ado::ConnectionPtr& connection, const QString& sql,
                                     const QString& sorted);

// The tables a Jet SELECT from a view list or an alert reads (through views to their
// tables), as the schema names them.
QStringList TablesOfViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql);

// The error a query cut at its time limit fails with ("Query timeout expired").
inline constexpr long kQueryTimedOut = static_cast<long>(static_cast<qint32>(0x80040E31u));
// The error a query fails with when it builds a value longer than its reader takes
// (lw::ado::kReaderValueLimit); its description says so.
inline constexpr long kValueTooLong = 3721;
// The error a query fails with when one call in it would compare too much for one step
// (lw::ado::withinCallBound); its description says what.
inline constexpr long kCallTooLong = 3722;
// While it lives, the reads on `reader` see the database as it was at one moment (a read
// transaction, where the reader is in none already): what two queries read is read alike, though
// another program writes between them.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const lw::ado::ConnectionPtr& reader);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite3* m_began = nullptr;
};

// The error a query fails with when its read was stopped (a view closed, the program ending).
inline constexpr long kReadStopped = static_cast<long>(static_cast<qint32>(0x80040E4Eu));

// While it lives, every query that OpenReaderQuery runs on this thread ends as soon as `stop`
// is set (kReadStopped): a worker's read that nobody waits for any more stops at once.
class ReadStopScope {
public:
    explicit ReadStopScope(const std::atomic<bool>* stop);
    ~ReadStopScope();
    ReadStopScope(const ReadStopScope&) = delete;
    ReadStopScope& operator=(const ReadStopScope&) = delete;

private:
    const std::atomic<bool>* m_before;
};

} // namespace LWViewManager
