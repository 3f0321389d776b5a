#pragma once

// A table's definition as the CREATE TABLE text SQLite keeps, and back. The text carries
// everything the catalog shows: the declared type (TypeMap.h), NOT NULL, the default, the
// constraint names of the primary key and the relationships, and each column's length and
// validation rule as named CHECK constraints, whose names the error mapping (Errors.cpp) reads
// back from SQLite's message. Indexes other than the primary key are separate CREATE INDEX
// statements named "<table>.<index>".

#include "platform/ado/CatalogTypes.h"

namespace lw::ado::detail {

// CREATE TABLE <sqlName> for `table` (sqlName differs from table.name during a rebuild).
// Throws lw::Error for a definition SQLite cannot hold.
QString createTableSql(const Table& table, const QString& sqlName);

// CREATE [UNIQUE] INDEX for a non-primary index of `table`.
QString createIndexSql(const QString& table, const Index& index);
// "<column>:size" enforces a Text column's length; "<column>:rule:<rule>" a validation rule,
// the rule's own Jet text following the second colon.
QString sizeConstraintName(const QString& column);
QString ruleConstraintName(const QString& column, const QString& jetRule);

QString sqlIndexName(const QString& table, const QString& index);
QString indexNameFromSql(const QString& table, const QString& sqlName);

// Columns, primary key and relationships of a CREATE TABLE text (written here or by hand).
// A relationship that names no related columns gets them later, from the related table.
Table parseCreateTable(const QString& name, const QString& createSql);

} // namespace lw::ado::detail
