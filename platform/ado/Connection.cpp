/*
 * Opens an SQLite file as an ADO connection and runs commands on it. openFile and OpenSnapshot
 * both lead into openSqlite, which proves the file is a database and, except for snapshots, turns
 * on foreign keys, registers the Jet functions and asks for the write-ahead log. Execute resolves
 * a command text into a CommandSpec (plain SQL, a stored procedure or a table), prepare binds its
 * values, and rows come back as a read-only recordset. Prepared statements for repeated SQL and
 * per-table schema facts are cached; the table cache is emptied whenever the schema version
 * changes. Transaction level 1 maps to BEGIN/COMMIT and deeper levels to savepoints.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/Errors.h"
#include "platform/ado/JetFunctions.h"
#include "platform/ado/Procedures.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QRegularExpression>
#include <QThread>
#include <sqlite3.h>
#include <sys/stat.h>

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Connection");
// Once this many statements are cached, the whole cache is emptied before the next one is added.
constexpr int kStatementCacheLimit = 200;

// A bare object name, optionally in brackets or double quotes.
QString bareName(const QString& text) {
    // Accepts [name], "name" or a plain identifier, alone except for whitespace and one trailing
    // semicolon. Example: " [Snipe Log]; " gives "Snipe Log", while "SELECT * FROM t" is not a
    // bare name and gives an empty string.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:\\[([^\\]]+)\\]|\"([^\"]+)\"|([A-Za-z_][A-Za-z0-9_]*))\\s*;?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QString();
    // Only one of the three alternatives can match, so the first non-empty capture is the name.
    for (int i = 1; i <= 3; ++i)
        if (!m.captured(i).isEmpty())
            return m.captured(i);
    return QString();
}

} // namespace

int busyTimeoutMs() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Only the application's main thread gets the interactive timeout. Other threads, or a process
    // with no application object, get the worker timeout.
    return app && QThread::currentThread() == app->thread() ? kInteractiveBusyTimeoutMs : kWorkerBusyTimeoutMs;
}

const ColumnInfo* TableInfo::column(const QString& n) const {
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString dataSourceOf(const QString& connectionString) {
    // A string without "=" is taken as the path itself. Otherwise the first part whose key is
    // "Data Source", compared without regard to case, wins: "Mode=Share; data source = a.db" gives
    // "a.db". With no such part the result is an empty string, which openFile refuses.
    if (!connectionString.contains(QLatin1Char('=')))
        return connectionString.trimmed();
    const QStringList parts = connectionString.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

Connection::Connection() = default;

int Connection::LimitValueLength(int bytes) {
    if (!m_db)
        throw lw::Error(err::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                        kSource);
    // Returns the limit in force before the call; SQLite leaves the limit unchanged for a negative
    // value.
    return sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, bytes);
}

Connection::~Connection() { Close(); }

void Connection::Open(const QString& connectionString) { openFile(connectionString, false); }

void Connection::Create(const QString& connectionString) { openFile(connectionString, true); }

void Connection::openFile(const QString& connectionString, bool create) {
    if (m_db)
        throw lw::Error(err::kObjectOpen, QStringLiteral("Operation is not allowed when the object is open."), kSource);
    const QString path = dataSourceOf(connectionString);
    if (path.isEmpty())
        throw lw::Error(err::kInvalidArgument, QStringLiteral("The connection names no database file."), kSource);
    const bool exists = QFileInfo(path).isFile();
    // Create refuses any existing path, even a directory; Open needs a regular file.
    if (create && QFileInfo::exists(path))
        throw lw::Error(err::kDatabaseExists, QStringLiteral("Database already exists: '%1'.").arg(path), kSource);
    if (!create && !exists)
        throw lw::Error(err::kProviderError, QStringLiteral("Could not find file '%1'.").arg(path), kSource);

    openSqlite(connectionString, path, path.toUtf8(), SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
               create ? Opening::New : Opening::Existing);
}

void Connection::OpenSnapshot(const QString& path) {
    if (m_db)
        throw lw::Error(err::kObjectOpen, QStringLiteral("Operation is not allowed when the object is open."), kSource);
    // With immutable=1 SQLite reads only the main file and ignores the write-ahead log and locks.
    // A non-empty -wal file holds changes that would go unseen, so it is refused.
    const QFileInfo wal(path + QStringLiteral("-wal"));
    if (!QFileInfo(path).isFile() || (wal.exists() && wal.size() > 0))
        throw lw::Error(err::kProviderError,
                        QStringLiteral("Cannot read the database '%1' as it stands on disk.").arg(path), kSource);
    openSqlite(path, path, QUrl::fromLocalFile(path).toEncoded() + "?immutable=1",
               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, Opening::Snapshot);
}

void Connection::openSqlite(const QString& connectionString, const QString& path, const QByteArray& name, int flags,
                            Opening opening) {
    sqlite3* db = nullptr;
    // SQLite can return a handle even when opening fails; the handle is closed after its message
    // is taken. A null handle means SQLite could not allocate one.
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        lw::Error e = db ? sqliteError(db, sqlite3_extended_errcode(db), kSource)
                         : lw::Error(err::kProviderError, QStringLiteral("Out of memory."), kSource);
        sqlite3_close_v2(db);
        throw lw::Error(e.number(), QStringLiteral("Cannot open the database '%1': %2").arg(path, e.description()),
                        kSource);
    }
    // Extended codes give sqliteError the detailed error, and the busy timeout depends on the
    // thread doing the opening.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs());
    // A new database is its owner's alone; SQLite gives its journals the same mode.
    if (opening == Opening::New)
        ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    // m_db is set before the probe because exec, used below, works on m_db.
    m_db = db;
    try {
        // Reading the schema proves the file is a database before anything is written to it.
        {
            Statement probe(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), kSource);
            // Stepping reads sqlite_master, which fails for a file that is not a database.
            probe.step();
        }
        if (opening != Opening::Snapshot) {
            exec("PRAGMA foreign_keys=ON");
            registerJetFunctions(db);
            useWriteAheadLog();
        }
    } catch (const lw::Error& e) {
        // On any failure the handle is closed and m_db is cleared, so the connection stays closed
        // and can be opened again.
        sqlite3_close_v2(db);
        m_db = nullptr;
        throw lw::Error(e.number(), QStringLiteral("Cannot open the database '%1': %2").arg(path, e.description()),
                        kSource);
    }
    m_connectionString = connectionString;
    m_path = path;
    m_level = 0;
    // -1 matches no schema version, so the first tableInfo call reads the schema afresh.
    m_schemaVersion = -1;
    m_tables.clear();
}

// Other programs open the database too (any SQLite tool). With the write-ahead log their
// readers never hold back a write of ours, and ours never theirs. The mode stays with the
// file; when another program holds it at this moment, the next opening tries again.
void Connection::useWriteAheadLog() {
    try {
        exec("PRAGMA journal_mode=WAL");
    } catch (const lw::Error&) {
    }
}

void Connection::Close() {
    if (!m_db)
        return;
    // Cached statements are let go before the handle closes.
    m_cache.clear();
    // A transaction still open at Close is rolled back, never committed.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_level = 0;
    m_tables.clear();
}

void Connection::requireOpen(const char* what) const {
    if (!m_db)
        throw objectClosed(what, kSource);
}

// Steps until the statement is done, discarding any rows it yields.
void Connection::exec(const char* sql) {
    Statement st(m_db, QString::fromUtf8(sql), kSource);
    while (st.step()) {
    }
}

RecordsetPtr Connection::Execute(const QString& commandText, const QVariantList& params, long* recordsAffected,
                                 long options) {
    requireOpen("Execute");
    const CommandSpec spec = resolve(commandText, options, params);
    auto st = prepare(spec, kSource);
    auto rs = Recordset::create();
    // A statement with result columns becomes a recordset that holds it, and recordsAffected is -1
    // because nothing has run yet. weak_from_this gives an empty pointer when the connection is
    // not owned by a shared_ptr.
    if (st->columnCount() > 0) {
        rs->openFromStatement(*st, weak_from_this().lock(), adLockReadOnly, spec);
        if (recordsAffected)
            *recordsAffected = -1;
        return rs;
    }
    // Otherwise the statement runs to completion here and the recordset stays closed; changes()
    // gives the number of rows it touched.
    while (st->step()) {
    }
    if (recordsAffected)
        *recordsAffected = long(st->changes());
    return rs;
}

CommandSpec Connection::resolve(const QString& text, long commandType, const QVariantList& params) {
    requireOpen("command");
    CommandSpec spec;
    spec.source = text;
    spec.values = params;
    const QString name = bareName(text);
    long type = commandType;
    // An unspecified type is guessed only for a bare name: a procedure of that name wins over a
    // table or view, and anything else runs as SQL text. Example: "Snipes", naming a table,
    // becomes a SELECT * of that table.
    if (type == adCmdUnknown || type == adCmdUnspecified) {
        type = adCmdText;
        if (!name.isEmpty()) {
            if (procedures::find(*this, name))
                type = adCmdStoredProc;
            else if (objectExists(name))
                type = adCmdTable;
        }
    }
    if (type == adCmdStoredProc) {
        // The procedure is looked up by the bare name or, when the text is not one, by the whole
        // trimmed text.
        const auto proc = procedures::find(*this, name.isEmpty() ? text.trimmed() : name);
        if (!proc)
            throw lw::Error(err::kNoSuchTable,
                            QStringLiteral("The database cannot find the procedure '%1'.").arg(text.trimmed()),
                            kSource);
        // Fewer values than declared parameters is refused here; more values are refused in
        // prepare.
        if (params.size() < proc->parameters.size())
            throw lw::Error(
                err::kParameterMissing,
                QStringLiteral("No value given for one or more required parameters of '%1'.").arg(proc->name), kSource);
        spec.sql = proc->commandText;
        // The parameter names and types go along so prepare can bind each value to its named
        // placeholder with its declared type.
        for (const auto& p : proc->parameters) {
            spec.names.append(p.name);
            spec.types.append(p.type);
        }
        return spec;
    }
    if (type == adCmdTable || type == adCmdTableDirect) {
        const QString table = name.isEmpty() ? text.trimmed() : name;
        spec.sql = QStringLiteral("SELECT * FROM ") + quoteIdentifier(table);
        return spec;
    }
    spec.sql = text;
    return spec;
}

std::unique_ptr<Statement> Connection::prepare(const CommandSpec& spec, const QString& source) {
    requireOpen("command");
    auto st = std::make_unique<Statement>(m_db, spec.sql, source);
    // Without procedure parameter names, the values bind in order to the statement's placeholders.
    if (spec.names.isEmpty()) {
        st->bindAll(spec.values);
        return st;
    }
    if (spec.values.size() > spec.names.size())
        throw lw::Error(err::kInvalidArgument,
                        QStringLiteral("%1 values given for a procedure with %2 parameters.")
                            .arg(spec.values.size())
                            .arg(spec.names.size()),
                        source);
    for (int i = 0; i < spec.values.size(); ++i) {
        // An index of 0 means no placeholder has that name, so the value falls back to its
        // position; for example, the second value binds to placeholder 2.
        int index = st->parameterIndex(spec.names.at(i));
        if (index == 0)
            index = i + 1; // the procedure's text numbers its parameters by position
        // Values beyond the listed types count as adVariant. adVariant and adEmpty values bind as
        // given; others are converted to the declared type.
        const DataTypeEnum type = i < spec.types.size() ? spec.types.at(i) : adVariant;
        const QVariant value = type == adVariant || type == adEmpty
                                   ? spec.values.at(i)
                                   : toStorage(spec.values.at(i), type, 0, spec.names.at(i));
        // A value whose index is past the statement's placeholder count is not bound.
        if (index <= st->parameterCount())
            st->bind(index, value);
    }
    return st;
}

// The cache key is the exact SQL text, and the statement is reset before it is returned. A
// reference returned earlier stays valid only until a later call empties the cache or Close runs,
// so callers must not hold one across another cached call.
Statement& Connection::cached(const QString& sql) {
    requireOpen("command");
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        if (m_cache.size() >= kStatementCacheLimit)
            m_cache.clear();
        it = m_cache.insert(sql, std::make_shared<Statement>(m_db, sql, kSource, true));
    }
    (*it)->reset();
    return **it;
}

bool Connection::objectExists(const QString& name, const QString& type) {
    requireOpen("schema");
    // An empty type checks tables and views together; otherwise only sqlite_master rows of that
    // exact type count.
    Statement& st = cached(type.isEmpty() ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                                           "AND type IN ('table','view')")
                                          : QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                                           "AND type = ?"));
    st.bind(1, name);
    if (!type.isEmpty())
        st.bind(2, type);
    const bool found = st.step();
    // The statement is reset after its single step so the cached statement keeps no read open
    // between calls.
    st.reset();
    return found;
}

const TableInfo& Connection::tableInfo(const QString& table) {
    requireOpen("schema");
    {
        Statement& v = cached(QStringLiteral("PRAGMA schema_version"));
        v.step();
        const qlonglong version = v.column(0).toLongLong();
        v.reset();
        if (version != m_schemaVersion) {
            m_tables.clear();
            m_schemaVersion = version;
        }
    }
    // Entries are keyed in lowercase to match the case-blind lookups. A missing table is cached
    // too, with exists false.
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    if (it != m_tables.end())
        return *it;

    TableInfo info;
    info.name = table;
    {
        Statement st(m_db,
                     QStringLiteral("SELECT name, type FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                    "AND type IN ('table','view')"),
                     kSource);
        st.bindAll({table});
        if (st.step()) {
            info.exists = true;
            // The stored spelling of the name replaces the one asked for.
            info.name = st.column(0).toString();
            info.isView = st.column(1).toString() == QLatin1String("view");
        }
    }
    if (info.exists) {
        Statement cols(m_db,
                       QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                      "FROM pragma_table_info(?) ORDER BY cid"),
                       kSource);
        cols.bindAll({info.name});
        QMap<int, QString> keyOrder;
        while (cols.step()) {
            ColumnInfo c;
            c.name = cols.column(0).toString();
            c.declType = cols.column(1).toString();
            c.notNull = cols.column(2).toLongLong() != 0;
            c.defaultSql = cols.column(3).toString();
            // pk is the column's 1-based place in the primary key and 0 for other columns.
            // keyOrder sorts by it, so columns b (pk 1) and a (pk 2) give primaryKey [b, a]
            // whatever their column order.
            c.keyPosition = int(cols.column(4).toLongLong());
            if (c.keyPosition > 0)
                keyOrder.insert(c.keyPosition, c.name);
            info.columns.append(c);
        }
        info.primaryKey = keyOrder.values();
        // DISTINCT lists each referenced table once, however many relationships point at it.
        Statement fks(m_db, QStringLiteral("SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?)"), kSource);
        fks.bindAll({info.name});
        while (fks.step())
            info.referencedTables.append(fks.column(0).toString());
    }
    // The returned reference points into m_tables and lasts until the cache is emptied.
    return *m_tables.insert(key, info);
}

void Connection::syncTransactionLevel() {
    // Runs before each transaction call, so a level that SQL text has already ended is never
    // committed, released or rolled back again.
    if (m_level > 0 && sqlite3_get_autocommit(m_db))
        m_level = 0; // a COMMIT or ROLLBACK ran as SQL
}

long Connection::BeginTrans() {
    requireOpen("BeginTrans");
    syncTransactionLevel();
    // Level 1 is a real transaction, and IMMEDIATE takes the write lock at BEGIN. Deeper levels
    // are savepoints named after their level: the second call opens lw_level_2 and returns 2.
    if (m_level == 0)
        exec("BEGIN IMMEDIATE");
    else
        exec(QStringLiteral("SAVEPOINT lw_level_%1").arg(m_level + 1).toUtf8().constData());
    return ++m_level;
}

void Connection::CommitTrans() {
    requireOpen("CommitTrans");
    syncTransactionLevel();
    if (m_level == 0)
        throw lw::Error(err::kNoTransaction, QStringLiteral("No transaction is active."), kSource);
    // At level 1 the transaction commits. At a level n above 1, lw_level_n is released, which
    // folds its changes into the level below.
    if (m_level == 1)
        exec("COMMIT");
    else
        exec(QStringLiteral("RELEASE lw_level_%1").arg(m_level).toUtf8().constData());
    --m_level;
}

void Connection::RollbackTrans() {
    requireOpen("RollbackTrans");
    syncTransactionLevel();
    if (m_level == 0)
        throw lw::Error(err::kNoTransaction, QStringLiteral("No transaction is active."), kSource);
    if (m_level == 1) {
        exec("ROLLBACK");
    } else {
        const QByteArray sp = QStringLiteral("lw_level_%1").arg(m_level).toUtf8();
        // ROLLBACK TO undoes the savepoint's changes but leaves the savepoint open, so RELEASE
        // then removes it.
        exec(("ROLLBACK TO " + sp).constData());
        exec(("RELEASE " + sp).constData());
    }
    --m_level;
}

} // namespace lw::ado
