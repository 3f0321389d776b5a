#pragma once

// The catalog: the database's tables, columns, indexes, relationships, views and procedures,
// as ADOX offers them, over SQLite.
//
// Every change is one transaction: it happens whole or not at all. SQLite cannot add a
// relationship or change a column's default, rule or the primary key in place; those changes
// rebuild the table (a new table, the rows copied, the old one dropped, the new one renamed),
// keeping its rows, indexes, relationships and the AutoNumber counter. A rebuild copies the
// existing rows without testing them against a new validation rule or length, as Jet does
// when a rule is set through the catalog; a new relationship that existing rows break is
// refused. Rebuilds need the connection outside a transaction.
//
// Object names are compared without regard to case. Tables, views and procedures share one
// name space. Failures throw lw::Error with the numbers of Errors.h.

#include "platform/ado/CatalogTypes.h"
#include "platform/ado/Procedures.h"

#include <optional>

struct sqlite3;

namespace lw::ado {

class Catalog {
public:
    // The catalog of an open connection (ADOX's ActiveConnection), which stays its owner's
    // and must outlive the catalog.
    explicit Catalog(Connection& connection);

    // --- Tables --------------------------------------------------------------------------
    // The tables schema rowset: tables, views and system tables, by name.
    QList<SchemaTable> tables() const;
    // True for a table, a view or a system table of that name (as the schema rowset lists).
    bool tableExists(const QString& name) const;
    // The table (or view) with its columns, indexes and keys. Throws err::kNoSuchTable.
    Table table(const QString& name) const;
    // Creates a table with its columns, primary key, indexes and relationships at once.
    void appendTable(const Table& table);
    // Refused while another table's relationship refers to it.
    void dropTable(const QString& name);

    // --- Columns -------------------------------------------------------------------------
    // Adds a column after the existing ones; existing rows get its default (or Null).
    void appendColumn(const QString& table, const Column& column);
    void dropColumn(const QString& table, const QString& column);
    // Gives an existing column `column`'s default, rule and required flag; its type, size and
    // AutoIncrement must stay. Nothing is rebuilt when nothing changes.
    void alterColumn(const QString& table, const Column& column);
    // alterColumn of only the default (a Jet expression; empty removes it) or only the rule.
    void setColumnDefault(const QString& table, const QString& column, const QString& jetDefault);
    void setColumnValidationRule(const QString& table, const QString& column, const QString& jetRule);

    // --- Indexes and keys ----------------------------------------------------------------
    // Creates the index; an index of that name on the table is replaced in the same step.
    // Refused: a change to an index a relationship relies on, and a primary key that leaves
    // out the table's AutoNumber column.
    void appendIndex(const QString& table, const Index& index);
    void dropIndex(const QString& table, const QString& name);
    // adKeyForeign: a relationship from `key.columns` to the related table's primary key or
    // unique index, with its update and delete rules. adKeyPrimary/adKeyUnique: an index.
    void appendKey(const QString& table, const Key& key);
    void dropKey(const QString& table, const QString& name);

    // --- Views (stored queries) -----------------------------------------------------------
    QList<View> views() const;
    std::optional<View> view(const QString& name) const;
    // `commandText` is a SELECT in SQLite's dialect using only SQLite's built-in functions,
    // so that any SQLite tool can read the view.
    void appendView(const QString& name, const QString& commandText);
    void dropView(const QString& name);

    // --- Procedures (stored parameter queries) ---------------------------------------------
    // Kept in the system table of Procedures.h, so they travel with the database file, and
    // run by name through Connection and Command.
    QList<Procedure> procedures() const;
    std::optional<Procedure> procedure(const QString& name) const;
    // `commandText`: "PARAMETERS eBayTime DateTime; SELECT ... WHERE x > :eBayTime", or a
    // statement alone (its parameters then have no declared type). The statement is prepared
    // here, so SQL the database cannot run is refused at once.
    void appendProcedure(const QString& name, const QString& commandText);
    void dropProcedure(const QString& name);

    // Splits a command text into the parameters of its PARAMETERS clause and the statement.
    // Throws lw::Error for a clause without its closing semicolon.
    static Procedure parseProcedure(const QString& name, const QString& commandText);

private:
    // Tables, views and procedures share one name space; throws when `name` is taken.
    void requireNameFree(const QString& name) const;

    Connection& m_connection;
    sqlite3* m_db;
};

// The text of a CREATE VIEW after its AS.
QString viewBody(const QString& createSql);

} // namespace lw::ado
