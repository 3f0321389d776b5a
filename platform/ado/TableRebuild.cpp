#include "platform/ado/TableRebuild.h"

#include "platform/ado/Errors.h"
#include "platform/ado/SqliteHelpers.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/TableSql.h"

#include <sqlite3.h>

namespace lw::ado::detail {

namespace {

// Runs SQL and ignores any error, for cleanup paths that must not throw.
void quietly(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Restores the connection's settings however the rebuild ends.
struct ConnectionSettings {
    sqlite3* db;
    bool foreignKeys;
    ~ConnectionSettings() {
        quietly(db, "PRAGMA ignore_check_constraints=OFF");
        quietly(db, "PRAGMA legacy_alter_table=OFF");
        // Foreign keys are switched back on only if they were on before, so a connection that had
        // them off keeps them off.
        if (foreignKeys)
            quietly(db, "PRAGMA foreign_keys=ON");
    }
};

void checkRelationships(sqlite3* db, const QString& table) {
    QStringList tables{table};
    // Collects the table itself plus every table whose foreign keys point at it, with names
    // matched case-insensitively.
    for (const QStringList& r :
         rows(db,
              QStringLiteral("SELECT DISTINCT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) k "
                             "WHERE m.type = 'table' AND k.\"table\" = ?1 COLLATE NOCASE"),
              {table}))
        tables << r.first();
    for (const QString& t : tables) {
        const QList<QStringList> broken =
            rows(db, QStringLiteral("PRAGMA foreign_key_check(%1)").arg(quoteIdentifier(t)));
        if (!broken.isEmpty())
            fail(err::kProviderError, QStringLiteral("Data in the table '%1' violates referential integrity rules: it "
                                                     "refers to records missing from table '%2'.")
                                          .arg(broken.first().value(0), broken.first().value(2)));
    }
}

} // namespace

void rebuildTable(sqlite3* db, const Table& oldTable, const Table& newTable) {
    const QString& name = oldTable.name;
    if (!sqlite3_get_autocommit(db))
        fail(err::kProviderError, QStringLiteral("The design of table '%1' cannot be changed while a transaction is "
                                                 "open.")
                                      .arg(name));

    const QString newSql = createTableSql(newTable, QStringLiteral("lw_rebuild_") + name);
    ConnectionSettings settings{db, scalar(db, QStringLiteral("PRAGMA foreign_keys")) == QLatin1String("1")};
    // Must be set outside the transaction: inside one SQLite ignores it.
    exec(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
    exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Triggers are read before the drop, which deletes them together with the old table.
        const QList<QStringList> triggers = rows(
            db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"),
            {name});
        // The sqlite_sequence table exists only once some table uses AUTOINCREMENT, so reading it
        // without this check would fail.
        const bool hasSequence =
            !scalar(db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).isNull();
        const QString sequence =
            hasSequence
                ? scalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE"), {name})
                : QString();

        exec(db, newSql);
        QStringList common;
        // Only columns present in both definitions are copied. New columns take their defaults,
        // and columns that were dropped lose their data.
        for (const Column& c : newTable.columns)
            if (oldTable.column(c.name))
                common << quoteIdentifier(c.name);
        // The rows are kept as they are, as Jet keeps them when a rule is set through its
        // catalog; new and changed rows meet the new rules.
        exec(db, QStringLiteral("PRAGMA ignore_check_constraints=ON"));
        exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                     .arg(quoteIdentifier(QStringLiteral("lw_rebuild_") + name), common.join(QStringLiteral(", ")),
                          quoteIdentifier(name)));
        exec(db, QStringLiteral("PRAGMA ignore_check_constraints=OFF"));
        exec(db, QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(name)));
        // Legacy renaming leaves the views alone; the modern form would try to re-parse the
        // views over the table that has just been dropped and fail.
        exec(db, QStringLiteral("PRAGMA legacy_alter_table=ON"));
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                     .arg(quoteIdentifier(QStringLiteral("lw_rebuild_") + name), quoteIdentifier(name)));
        exec(db, QStringLiteral("PRAGMA legacy_alter_table=OFF"));
        for (const Index& index : newTable.indexes)
            if (!index.primaryKey)
                exec(db, createIndexSql(name, index));
        for (const QStringList& trigger : triggers)
            exec(db, trigger.first());
        if (!sequence.isNull()) {
            // An AutoNumber never hands out a number again, even one whose row is gone.
            exec(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1").arg(quoteSqlString(name)));
            // Keeps the larger of the saved counter and the highest remaining rowid. For example,
            // seq 57 with a largest rowid of 40 stays 57, and an empty table with seq 0 gives 0.
            exec(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT %1, max(%2, "
                                    "coalesce((SELECT max(rowid) FROM %3), 0))")
                         .arg(quoteSqlString(name), sequence, quoteIdentifier(name)));
        }
        // This runs inside the transaction, so a broken relationship throws into the catch and the
        // whole rebuild is rolled back.
        checkRelationships(db, name);
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // Errors from ROLLBACK are ignored so that the original exception is the one rethrown.
        quietly(db, "ROLLBACK");
        throw;
    }
}

} // namespace lw::ado::detail
