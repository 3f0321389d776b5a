#pragma once

#include "platform/ado/Types.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace lw::ado {

class Statement;

// A column of a stored table, as the database declares it.
struct ColumnInfo {
    QString name;
    QString declType; // see TypeMap.h
    bool notNull = false;
    int keyPosition = 0; // 1-based position in the primary key, 0 when not a key column
    QString defaultSql;  // the default as SQL text, empty for none
};

// What the recordset needs to know of a table to write rows back.
struct TableInfo {
    bool exists = false;
    bool isView = false;
    QString name;
    QList<ColumnInfo> columns;
    QStringList primaryKey;                              // in key order
    QStringList referencedTables;                        // tables its foreign keys point to
    const ColumnInfo* column(const QString& name) const; // case-insensitive; null when none
};

// A command made ready to run: SQL text and the values for its parameters. Values of a stored
// procedure carry the procedure's parameter names and types.
struct CommandSpec {
    QString sql;
    QVariantList values;
    QStringList names;         // empty: bind by position
    QList<DataTypeEnum> types; // per value when known
    QString source;            // the text the caller gave
};

// How long a statement waits for another program's lock on the database before it fails
// with busyDescription(): briefly on the user-interface thread, which must never freeze for
// it, longer on a worker. Chosen for the thread that opens the connection.
inline constexpr int kInteractiveBusyTimeoutMs = 40;
inline constexpr int kWorkerBusyTimeoutMs = 5000;
int busyTimeoutMs();

// The most one value (a text or a blob) may hold on a connection that reads user SQL: no
// single step of such SQL can build a value of hundreds of megabytes, which no time limit
// could cut (one function call runs to its end).
inline constexpr int kReaderValueLimit = 10 * 1024 * 1024;

// An open database file: the stand-in for ADO's Connection over SQLite.
//
// Every opening sets foreign keys on, a busy timeout, the Jet functions and the
// write-ahead log (files "-wal" and "-shm" beside the database while it is open). Open refuses a
// missing file and a file that is not a database (without changing it); Create makes a new one.
// Connections are shared as ConnectionPtr; everything runs on the thread that opened it.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static ConnectionPtr create() { return std::make_shared<Connection>(); }
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // `connectionString` is a path, or an ADO connection string whose "Data Source" names it.
    void Open(const QString& connectionString);
    // Creates a new database file and opens it; fails when the file exists.
    void Create(const QString& connectionString);
    // Opens the file `path` for reading only, as it stands on disk: without locks, and without
    // the write-ahead log's index beside it, which a full disk may leave no room to make. Only
    // for a file whose log holds nothing (no "-wal" file with content): the log is not read.
    void OpenSnapshot(const QString& path);
    void Close();
    ObjectStateEnum State() const { return m_db ? adStateOpen : adStateClosed; }
    QString ConnectionString() const { return m_connectionString; }
    QString DataSource() const { return m_path; }

    // Runs one statement, a stored procedure (adCmdStoredProc) or a table (adCmdTable) with
    // `params` bound in order. Returns the rows as a read-only recordset; a statement without
    // rows gives a closed one. adCmdUnknown takes a bare name as a procedure, table or view.
    RecordsetPtr Execute(const QString& commandText, const QVariantList& params = {}, long* recordsAffected = nullptr,
                         long options = adCmdUnknown);

    // Transactions nest: the outer level is a database transaction, inner ones savepoints.
    // BeginTrans returns the new level.
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    long transactionLevel() const { return m_level; }

    // For the catalog and the Jet functions: the raw handle, the table layout and the shaping
    // of a command. The handle stays owned by the connection.
    sqlite3* handle() const { return m_db; }
    // Bounds the length of every value a statement on this connection builds or reads (also
    // of its SQL text); a statement that goes past it fails, saying so. Returns the bound before.
    int LimitValueLength(int bytes);
    const TableInfo& tableInfo(const QString& table);
    bool objectExists(const QString& name, const QString& type = QString()); // "table", "view" or any
    CommandSpec resolve(const QString& text, long commandType, const QVariantList& params);
    // A prepared statement for `spec` with its values bound.
    std::unique_ptr<Statement> prepare(const CommandSpec& spec, const QString& source);
    // A prepared statement kept for reuse (reset before it is handed out); for statements
    // the layer runs often. Valid until the connection closes.
    Statement& cached(const QString& sql);
    void invalidateSchemaCache() { m_tables.clear(); }

private:
    void openFile(const QString& connectionString, bool create);
    enum class Opening { Existing, New, Snapshot };
    // Opens `name` (a path or a file URI) with SQLite's `flags` as the file `path`.
    void openSqlite(const QString& connectionString, const QString& path, const QByteArray& name, int flags,
                    Opening opening);
    void requireOpen(const char* what) const;
    void syncTransactionLevel();
    void exec(const char* sql);
    void useWriteAheadLog();

    sqlite3* m_db = nullptr;
    QString m_connectionString;
    QString m_path;
    long m_level = 0;
    qlonglong m_schemaVersion = -1;
    QHash<QString, TableInfo> m_tables; // by lower-case name
    QHash<QString, std::shared_ptr<Statement>> m_cache;
};

// The path an ADO connection string (or a bare path) names.
QString dataSourceOf(const QString& connectionString);

} // namespace lw::ado
