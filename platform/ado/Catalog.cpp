/*
 * Reads and changes the schema of a SQLite database as tables, columns, indexes and keys
 * (relationships). Reading parses a table's stored CREATE TABLE text, adds the indexes made by
 * separate CREATE INDEX statements, and fills a relationship that names no related columns from
 * its parent's primary key. Each change loads the current table first and checks it against the
 * relationships it holds and those that refer to it. It then runs one statement (ADD COLUMN,
 * CREATE or DROP INDEX, DROP TABLE), or builds the whole next definition and hands the old and the
 * new to rebuildTable. Errors are raised through fail with an error code and a message, and the
 * checks come before the first write.
 */
#include "platform/ado/Catalog.h"

#include "platform/ado/SqliteHelpers.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/TableRebuild.h"
#include "platform/ado/TableSql.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Procedures.h"
#include "platform/ado/TypeMap.h"
#include "platform/ado/Errors.h"
#include "platform/ado/JetSql.h"

namespace lw::ado {

using namespace detail;

// --- Table look-ups ----------------------------------------------------------------------

namespace {

// Every name look-up here ignores case: "Bids" and "BIDS" are the same table, column, index or
// key.
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Order counts: {A, B} and {B, A} differ, since an index or relationship over them is a different
// one.
bool sameColumns(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

// The first item of that name, as a pointer into `list` that holds only while the list is
// unchanged; null when none has it.
template <typename T> const T* byName(const QList<T>& list, const QString& name) {
    for (const T& item : list)
        if (same(item.name, name))
            return &item;
    return nullptr;
}

// Removes every item of that name, not only the first.
template <typename T> void removeByName(QList<T>* list, const QString& name) {
    list->removeIf([&](const T& item) { return same(item.name, name); });
}

} // namespace

const Column* Table::column(const QString& columnName) const { return byName(columns, columnName); }
const Index* Table::index(const QString& indexName) const { return byName(indexes, indexName); }
const Key* Table::key(const QString& keyName) const { return byName(keys, keyName); }

// The first index marked as primary key; null when the table has none.
const Index* Table::primaryKey() const {
    for (const Index& i : indexes)
        if (i.primaryKey)
            return &i;
    return nullptr;
}

namespace {

// Tables SQLite keeps for itself (the "sqlite_" prefix) and the procedures table are listed as
// SYSTEM TABLE, not as user tables.
bool isSystemTable(const QString& name) {
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
           same(name, QLatin1String(procedures::kTable));
}

// The schema object of that name: {name as stored, "table"/"view"}, or empty.
QStringList schemaObject(sqlite3* db, const QString& name) {
    const QList<QStringList> r =
        rows(db,
             QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                            "AND name = ?1 COLLATE NOCASE"),
             {name});
    // The stored spelling is handed back so later SQL names the object as the schema holds it, not
    // as the caller typed it.
    return r.isEmpty() ? QStringList() : r.first();
}

Table loadTable(sqlite3* db, const QString& name) {
    const QList<QStringList> r = rows(
        db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
        {name});
    if (r.isEmpty())
        fail(err::kNoSuchTable, QStringLiteral("The table '%1' does not exist.").arg(name));
    Table table = parseCreateTable(r.first()[0], r.first()[1]);
    if (isSystemTable(table.name))
        table.type = QStringLiteral("SYSTEM TABLE");
    for (const QStringList& index :
         rows(db, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c' ORDER BY name"),
              {table.name})) {
        Index i;
        i.name = indexNameFromSql(table.name, index[0]);
        i.unique = index[1] == QLatin1String("1");
        for (const QStringList& col :
             rows(db, QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"), {index[0]}))
            i.columns << col.first();
        table.indexes << i;
    }
    // A relationship written without related columns refers to the related primary key.
    for (Key& k : table.keys) {
        if (k.type != adKeyForeign || !k.relatedColumns.isEmpty())
            continue;
        // A relationship to its own table takes the key of the table being loaded, so no second
        // parse is needed.
        if (same(k.relatedTable, table.name)) {
            if (const Index* pk = table.primaryKey())
                k.relatedColumns = pk->columns;
        } else if (!schemaObject(db, k.relatedTable).isEmpty()) {
            const Table parent = parseCreateTable(
                k.relatedTable,
                scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE"),
                       {k.relatedTable}));
            if (const Index* pk = parent.primaryKey())
                k.relatedColumns = pk->columns;
        }
    }
    return table;
}

// Every relationship in the database that refers to `table`, as {child table, key}.
QList<QPair<QString, Key>> referencesTo(sqlite3* db, const QString& table) {
    QList<QPair<QString, Key>> out;
    for (const QStringList& r :
         rows(db,
              QStringLiteral("SELECT DISTINCT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) k "
                             "WHERE m.type = 'table' AND k.\"table\" = ?1 COLLATE NOCASE"),
              {table})) {
        // Each child is loaded in full so its keys carry filled related columns; a table that
        // refers to itself is among the results.
        const Table child = loadTable(db, r.first());
        for (const Key& k : child.keys)
            if (k.type == adKeyForeign && same(k.relatedTable, table))
                out.append({child.name, k});
    }
    return out;
}

// True when some other table's relationship needs exactly these columns of `table` as its key.
bool usedByRelationship(sqlite3* db, const QString& table, const QStringList& columns) {
    // Only an exact, ordered match of the related columns counts as the relationship needing this
    // key.
    for (const auto& [child, key] : referencesTo(db, table))
        if (sameColumns(key.relatedColumns, columns))
            return true;
    return false;
}

// The parent side of a relationship must be a primary key or a unique index.
void requireParentKey(sqlite3* db, const Table& child, Key* key) {
    // A relationship to the table itself uses `child` as given, which need not be in the database
    // yet (appendTable); any other parent must be a table, since a view holds no key.
    const Table parent = same(key->relatedTable, child.name) ? child : [&] {
        if (schemaObject(db, key->relatedTable).value(1) != QLatin1String("table"))
            fail(err::kNoSuchTable, QStringLiteral("The related table '%1' does not exist.").arg(key->relatedTable));
        return loadTable(db, key->relatedTable);
    }();
    // The parent's stored spelling replaces the given one, so the table text names it as the
    // schema does.
    key->relatedTable = parent.name;
    // No related columns given means the parent's primary key; a parent without one leaves them
    // empty and the count check below fails.
    if (key->relatedColumns.isEmpty() && parent.primaryKey())
        key->relatedColumns = parent.primaryKey()->columns;
    // One related column per column: a two-column relationship with one related column fails here,
    // as does one with no columns at all.
    if (key->columns.isEmpty() || key->columns.size() != key->relatedColumns.size())
        fail(err::kCommandError,
             QStringLiteral("The relationship '%1' needs one related column per column.").arg(key->name));
    for (const QString& c : key->columns)
        if (!child.column(c))
            fail(err::kCommandError,
                 QStringLiteral("The relationship '%1' names the unknown column '%2'.").arg(key->name, c));
    // The related columns must be exactly the columns of some primary key or unique index of the
    // parent, in that order.
    bool keyed = false;
    for (const Index& i : parent.indexes)
        keyed = keyed || ((i.primaryKey || i.unique) && sameColumns(i.columns, key->relatedColumns));
    if (!keyed)
        fail(err::kCommandError, QStringLiteral("No unique index found for the referenced field of the primary table "
                                                "'%1' in relationship '%2'.")
                                     .arg(parent.name, key->name));
}

// The first AutoNumber column; null when the table has none.
const Column* autoNumberColumn(const Table& t) {
    for (const Column& c : t.columns)
        if (c.autoIncrement)
            return &c;
    return nullptr;
}

// True when SQLite keeps the one-column primary key of `t` as its rowid and so numbers a row
// inserted without it: right for an AutoNumber only. Tables written when Long columns were still
// declared "INTEGER" are like that; they have no index of their own for the key.
bool databaseNumbersLongKey(sqlite3* db, const Table& t) {
    const Index* pk = t.primaryKey();
    if (!pk || pk->columns.size() != 1 || autoNumberColumn(t))
        return false;
    // SQLite lists a separate index of origin 'pk' for a primary key it does not keep as the
    // rowid; a count of 0 means the key is the rowid itself.
    return scalar(db, QStringLiteral("SELECT count(*) FROM pragma_index_list(?1) WHERE origin = 'pk'"), {t.name}) ==
           QLatin1String("0");
}

// A table as appended: primary and unique keys become indexes, an AutoNumber column the
// primary key when none is given.
Table normalized(const Table& given) {
    // Works on a copy, so the caller's table is untouched when a check fails.
    Table t = given;
    t.type = QStringLiteral("TABLE");
    QList<Key> foreign;
    for (const Key& k : given.keys) {
        // Foreign keys stay keys; two of the same name fail.
        if (k.type == adKeyForeign) {
            if (byName(foreign, k.name))
                fail(err::kCommandError, QStringLiteral("The key '%1' is given twice.").arg(k.name));
            foreign << k;
        } else if (!t.index(k.name)) {
            t.indexes << Index{k.name, k.columns, k.type == adKeyPrimary,
                               true,   false,     k.type == adKeyPrimary ? adIndexNullsDisallow : adIndexNullsAllow};
        }
    }
    // From here the keys hold only relationships; primary and unique keys live as indexes.
    t.keys = foreign;
    int primaries = 0;
    for (Index& i : t.indexes) {
        if (i.primaryKey) {
            ++primaries;
            // A primary key is always unique, whatever the given index said.
            i.unique = true;
        }
        for (QString& c : i.columns) {
            const Column* col = t.column(c);
            if (!col)
                fail(err::kCommandError,
                     QStringLiteral("The index '%1' names the unknown column '%2'.").arg(i.name, c));
            // Each index column takes the column's own spelling, and an unknown one fails.
            c = col->name;
        }
    }
    // More than one primary key (two primary keys, or a primary key and a primary index of other
    // names) fails.
    if (primaries > 1)
        fail(err::kCommandError, QStringLiteral("Table '%1' already has a primary key.").arg(t.name));
    // An AutoNumber column with no primary key given becomes the key, under the name "PrimaryKey",
    // placed first.
    if (const Column* autoCol = autoNumberColumn(t); autoCol && primaries == 0)
        t.indexes.prepend(
            Index{QStringLiteral("PrimaryKey"), {autoCol->name}, true, true, false, adIndexNullsDisallow});
    return t;
}

// A copy of the column, so it stays valid after the table is changed or goes.
Column requireColumn(const Table& t, const QString& name) {
    const Column* c = t.column(name);
    if (!c)
        fail(err::kNoSuchTable, QStringLiteral("The field '%1' does not exist in table '%2'.").arg(name, t.name));
    return *c;
}

// Keeps only the relationships: before a rebuild the primary and unique keys must show only as
// indexes, or the next table text would declare them twice.
Table withoutKeyPrimary(Table t) {
    t.keys.removeIf([](const Key& k) { return k.type != adKeyForeign; });
    return t;
}

} // namespace

Catalog::Catalog(Connection& connection) : m_connection(connection), m_db(connection.handle()) {}

// Sorted by name ignoring case; views are VIEW, SQLite's and the procedures table SYSTEM TABLE,
// the rest TABLE.
QList<SchemaTable> Catalog::tables() const {
    QList<SchemaTable> out;
    for (const QStringList& r :
         rows(m_db, QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                                   "ORDER BY name COLLATE NOCASE"))) {
        const QString type = r[1] == QLatin1String("view") ? QStringLiteral("VIEW")
                             : isSystemTable(r[0])         ? QStringLiteral("SYSTEM TABLE")
                                                           : QStringLiteral("TABLE");
        out << SchemaTable{r[0], type};
    }
    return out;
}

// True for a view as well as a table.
bool Catalog::tableExists(const QString& name) const { return !schemaObject(m_db, name).isEmpty(); }

Table Catalog::table(const QString& name) const {
    const QStringList object = schemaObject(m_db, name);
    if (object.value(1) == QLatin1String("view")) {
        Table view;
        view.name = object.first();
        view.type = QStringLiteral("VIEW");
        for (const QStringList& c :
             rows(m_db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"), {view.name})) {
            const ColumnType type = parseDeclType(c[1]);
            view.columns << Column{
                c[0], type.type == adEmpty ? adVariant : type.type, type.size, QString(), true, false, QString()};
        }
        return view;
    }
    return loadTable(m_db, name);
}

// The name must be free and every relationship must reach a primary key or unique index before
// anything is written. Table and indexes are made inside one savepoint, released only after the
// last index; the primary key is part of the CREATE TABLE text, so it gets no CREATE INDEX.
void Catalog::appendTable(const Table& table) {
    requireNameFree(table.name);
    Table t = normalized(table);
    for (Key& k : t.keys)
        requireParentKey(m_db, t, &k);
    Savepoint sp(m_db);
    exec(m_db, createTableSql(t, t.name));
    for (const Index& i : t.indexes)
        if (!i.primaryKey)
            exec(m_db, createIndexSql(t.name, i));
    sp.release();
}

// A relationship of the table to itself does not stop the drop, since it goes with the table; any
// other table's relationship does, naming the first one found.
void Catalog::dropTable(const QString& name) {
    const Table t = loadTable(m_db, name);
    for (const auto& [child, key] : referencesTo(m_db, t.name))
        if (!same(child, t.name))
            fail(err::kCommandError, QStringLiteral("You can't delete the table '%1'; it is participating in one or "
                                                    "more relationships (%2).")
                                         .arg(t.name, key.name));
    exec(m_db, QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(t.name)));
}

void Catalog::appendColumn(const QString& tableName, const Column& column) {
    const Table t = loadTable(m_db, tableName);
    if (t.column(column.name))
        fail(err::kCommandError, QStringLiteral("Field '%1' already exists in table '%2'.").arg(column.name, t.name));
    Table next = withoutKeyPrimary(t);
    next.columns << column;
    // An AutoNumber column must become the primary key, so a table that has one already refuses
    // it, and a rebuild is needed to declare the key.
    if (column.autoIncrement) {
        if (t.primaryKey())
            fail(err::kCommandError, QStringLiteral("The AutoNumber column '%1' must be the primary key of '%2', which "
                                                    "has one already.")
                                         .arg(column.name, t.name));
        next.indexes.prepend(
            Index{QStringLiteral("PrimaryKey"), {column.name}, true, true, false, adIndexNullsDisallow});
        rebuildTable(m_db, t, next);
        return;
    }
    // SQLite's ADD COLUMN refuses a NOT NULL column without a default, so only a nullable column
    // or one with a default that has an SQL form is added in place; any other column needs a
    // rebuild.
    const bool simple = column.nullable || !jetDefaultToSql(column.defaultValue, column.type).isEmpty();
    if (!simple) {
        rebuildTable(m_db, t, next);
        return;
    }
    // The definition as the table text would hold it, cut from a one-column table.
    Table single;
    single.name = t.name;
    single.columns << column;
    const QString sql = createTableSql(single, t.name);
    // The text after the first parenthesis, less the closing one: were the text `CREATE TABLE t (c
    // TEXT)`, the definition would be `c TEXT`.
    const QString definition = sql.mid(sql.indexOf(QLatin1Char('(')) + 1).chopped(1).trimmed();
    exec(m_db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(t.name), definition));
}

// A column is refused when it is part of the primary key, of one of the table's relationships, or
// of the related columns of any relationship that refers to this table.
void Catalog::dropColumn(const QString& tableName, const QString& columnName) {
    const Table t = loadTable(m_db, tableName);
    const Column column = requireColumn(t, columnName);
    for (const Index& i : t.indexes)
        if (i.primaryKey && i.columns.contains(column.name, Qt::CaseInsensitive))
            fail(err::kCommandError,
                 QStringLiteral("The field '%1' is part of the primary key of '%2'.").arg(column.name, t.name));
    for (const Key& k : t.keys)
        if (k.type == adKeyForeign && k.columns.contains(column.name, Qt::CaseInsensitive))
            fail(err::kCommandError,
                 QStringLiteral("The field '%1' is part of the relationship '%2'.").arg(column.name, k.name));
    for (const auto& [child, key] : referencesTo(m_db, t.name))
        if (key.relatedColumns.contains(column.name, Qt::CaseInsensitive))
            fail(err::kCommandError,
                 QStringLiteral("The field '%1' is part of the relationship '%2'.").arg(column.name, key.name));
    Table next = withoutKeyPrimary(t);
    removeByName(&next.columns, column.name);
    // Every index naming the column goes whole, not only its single-column ones: an index on (A,
    // B) goes when B is dropped.
    next.indexes.removeIf([&](const Index& i) { return i.columns.contains(column.name, Qt::CaseInsensitive); });
    rebuildTable(m_db, t, next);
}

void Catalog::alterColumn(const QString& tableName, const Column& column) {
    const Table t = loadTable(m_db, tableName);
    const Column old = requireColumn(t, column.name);
    // Only the default, the validation rule and whether nulls are allowed may change; the size is
    // compared for text types only.
    if (old.type != column.type || old.autoIncrement != column.autoIncrement ||
        (isTextType(old.type) && old.definedSize != column.definedSize))
        fail(err::kCommandError,
             QStringLiteral("The type, size or AutoNumber setting of field '%1' cannot be changed.").arg(old.name));
    // Defaults are compared by their SQL form, so two spellings of the same default count as the
    // same and cause no rebuild.
    const bool sameDefault =
        jetDefaultToSql(old.defaultValue, old.type) == jetDefaultToSql(column.defaultValue, column.type);
    // Nothing that the table text holds has changed, so the table is left as it is.
    if (sameDefault && old.validationRule.trimmed() == column.validationRule.trimmed() &&
        old.nullable == column.nullable)
        return;
    Table next = withoutKeyPrimary(t);
    for (Column& c : next.columns) {
        if (same(c.name, old.name)) {
            c = column;
            // The stored spelling of the name is kept, whatever case the caller gave.
            c.name = old.name;
        }
    }
    rebuildTable(m_db, t, next);
}

void Catalog::setColumnDefault(const QString& table, const QString& column, const QString& jetDefault) {
    // Changes the one setting on the stored column and lets alterColumn decide whether a rebuild
    // is needed.
    Column c = requireColumn(loadTable(m_db, table), column);
    c.defaultValue = jetDefault;
    alterColumn(table, c);
}

void Catalog::setColumnValidationRule(const QString& table, const QString& column, const QString& jetRule) {
    Column c = requireColumn(loadTable(m_db, table), column);
    c.validationRule = jetRule;
    alterColumn(table, c);
}

void Catalog::appendIndex(const QString& tableName, const Index& given) {
    const Table t = loadTable(m_db, tableName);
    if (given.name.trimmed().isEmpty() || given.columns.isEmpty())
        fail(err::kCommandError, QStringLiteral("An index needs a name and at least one column."));
    Index index = given;
    // Index columns take the stored spelling; an unknown column fails before anything is written.
    for (QString& c : index.columns)
        c = requireColumn(t, c).name;
    const Index* existing = t.index(index.name);
    const Index* pk = t.primaryKey();

    // What the replaced index held must not be taken from a relationship that needs it.
    const Index* replaced = index.primaryKey && pk ? pk : existing;
    if (replaced && usedByRelationship(m_db, t.name, replaced->columns) &&
        (!sameColumns(replaced->columns, index.columns) || !(index.unique || index.primaryKey)))
        fail(err::kCommandError,
             QStringLiteral("The index '%1' of '%2' is needed in a relationship.").arg(replaced->name, t.name));

    // An ordinary index replacing none or another ordinary index is made with CREATE INDEX alone:
    // the same columns and uniqueness again change nothing, and otherwise the old one is dropped
    // first within a savepoint.
    if (!index.primaryKey && !(existing && existing->primaryKey)) {
        if (existing && existing->unique == index.unique && sameColumns(existing->columns, index.columns))
            return;
        Savepoint sp(m_db);
        if (existing)
            exec(m_db, QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(sqlIndexName(t.name, existing->name))));
        exec(m_db, createIndexSql(t.name, index));
        sp.release();
        return;
    }
    if (index.primaryKey) {
        index.unique = true;
        // The same key again changes nothing, unless the table still lets the database
        // number its Long key: then the rebuild below declares it anew.
        if (pk && same(pk->name, index.name) && sameColumns(pk->columns, index.columns) &&
            !databaseNumbersLongKey(m_db, t))
            return;
        // A table with an AutoNumber column takes only that column, alone, as its primary key.
        if (const Column* autoCol = autoNumberColumn(t); autoCol && !sameColumns(index.columns, {autoCol->name}))
            fail(err::kCommandError, QStringLiteral("The primary key of '%1' must be its AutoNumber column '%2'.")
                                         .arg(t.name, autoCol->name));
    }
    Table next = withoutKeyPrimary(t);
    // The index of the same name and, for a new primary key, the old one leave before the new
    // index is placed first.
    next.indexes.removeIf(
        [&](const Index& i) { return same(i.name, index.name) || (index.primaryKey && i.primaryKey); });
    next.indexes.prepend(index);
    rebuildTable(m_db, t, next);
}

void Catalog::dropIndex(const QString& tableName, const QString& name) {
    const Table t = loadTable(m_db, tableName);
    const Index* index = t.index(name);
    if (!index)
        fail(err::kNoSuchTable, QStringLiteral("The index '%1' does not exist on table '%2'.").arg(name, t.name));
    // Counts every primary or unique index on these exact columns, this one included: fewer than
    // two means no other key would remain for the relationship.
    if (usedByRelationship(m_db, t.name, index->columns)) {
        int keys = 0;
        for (const Index& i : t.indexes)
            keys += (i.primaryKey || i.unique) && sameColumns(i.columns, index->columns);
        if (keys < 2)
            fail(err::kCommandError,
                 QStringLiteral("The index '%1' of '%2' is needed in a relationship.").arg(index->name, t.name));
    }
    // The primary key of a table with an AutoNumber column cannot go, since the AutoNumber must
    // stay the key.
    if (index->primaryKey && autoNumberColumn(t))
        fail(err::kCommandError, QStringLiteral("The primary key of '%1' holds its AutoNumber column.").arg(t.name));
    // An index SQLite holds as its own (origin 'c' under sqlIndexName) goes with DROP INDEX; a
    // primary key or unique key written into the table text needs a rebuild.
    const bool separate =
        !scalar(
             m_db,
             QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'c' AND name = ?2 COLLATE NOCASE"),
             {t.name, sqlIndexName(t.name, index->name)})
             .isNull();
    if (separate) {
        exec(m_db, QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(sqlIndexName(t.name, index->name))));
        return;
    }
    Table next = withoutKeyPrimary(t);
    removeByName(&next.indexes, index->name);
    rebuildTable(m_db, t, next);
}

void Catalog::appendKey(const QString& tableName, const Key& given) {
    // A primary or unique key is an index: it goes through appendIndex as unique, allowing nulls.
    if (given.type != adKeyForeign) {
        appendIndex(tableName,
                    Index{given.name, given.columns, given.type == adKeyPrimary, true, false, adIndexNullsAllow});
        return;
    }
    const Table t = loadTable(m_db, tableName);
    if (given.name.trimmed().isEmpty())
        fail(err::kCommandError, QStringLiteral("A relationship needs a name."));
    if (t.key(given.name))
        fail(err::kCommandError,
             QStringLiteral("The relationship '%1' already exists on table '%2'.").arg(given.name, t.name));
    Key key = given;
    // The relationship's columns take their stored spelling, and an unknown one fails before the
    // parent is checked.
    for (QString& c : key.columns)
        c = requireColumn(t, c).name;
    requireParentKey(m_db, t, &key);
    Table next = withoutKeyPrimary(t);
    next.keys << key;
    rebuildTable(m_db, t, next);
}

void Catalog::dropKey(const QString& tableName, const QString& name) {
    const Table t = loadTable(m_db, tableName);
    const Key* key = t.key(name);
    if (!key)
        fail(err::kNoSuchTable, QStringLiteral("The key '%1' does not exist on table '%2'.").arg(name, t.name));
    // A primary or unique key goes as an index, with dropIndex's checks on relationships and the
    // AutoNumber.
    if (key->type != adKeyForeign) {
        dropIndex(t.name, key->name);
        return;
    }
    Table next = withoutKeyPrimary(t);
    removeByName(&next.keys, key->name);
    rebuildTable(m_db, t, next);
}

} // namespace lw::ado
