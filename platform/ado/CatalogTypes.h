#pragma once

// The schema objects of the catalog, shaped as ADOX presents them: a table with its columns,
// indexes and keys; a view (a stored query); a procedure (a stored parameter query).

#include "platform/ado/Types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lw::ado {

enum KeyTypeEnum { adKeyPrimary = 1, adKeyForeign = 2, adKeyUnique = 3 };

// What a relationship does to the rows that refer to a changed or deleted row.
enum RuleEnum {
    adRINone = 0,    // the change is refused while rows refer to the row
    adRICascade = 1, // the change or deletion is carried to those rows
    adRISetNull = 2,
    adRISetDefault = 3,
};

enum AllowNullsEnum {
    adIndexNullsAllow = 0,
    adIndexNullsDisallow = 1,
    adIndexNullsIgnore = 2,
    adIndexNullsIgnoreAny = 4
};

struct Column {
    QString name;
    DataTypeEnum type = adVarWChar;
    long definedSize = 0; // characters of a Text column (adVarWChar, adWChar); else 0
    // The provider property "Default": a Jet expression, a text with its double quotes
    // ("WATCHING"), a number, True or False. Empty: no default.
    QString defaultValue;
    bool nullable = true; // "Nullable"; false makes the column required
    // "AutoIncrement": the database numbers new rows. Only a Long (adInteger) column, and it
    // is always its table's one-column primary key (a new table gets "PrimaryKey" on it).
    bool autoIncrement = false;
    // "Jet OLEDB:Column Validation Rule": a Jet expression without the column name, such as
    // "y" OR "n" or > 0. Empty: no rule. A Null value passes every rule, as in Jet.
    QString validationRule;
};

struct Index {
    QString name;
    QStringList columns; // in key order
    bool primaryKey = false;
    bool unique = false;    // a primary key is always unique
    bool clustered = false; // accepted and ignored: SQLite keeps rows in key order anyway
    AllowNullsEnum indexNulls = adIndexNullsAllow;
};

struct Key {
    QString name;
    KeyTypeEnum type = adKeyForeign;
    QStringList columns;
    QString relatedTable;       // foreign keys only
    QStringList relatedColumns; // one per column
    RuleEnum updateRule = adRINone;
    RuleEnum deleteRule = adRINone;
};

struct Table {
    QString name;
    // As the tables schema rowset reads it: "TABLE", "VIEW" or "SYSTEM TABLE".
    QString type = QStringLiteral("TABLE");
    QList<Column> columns;
    // Every index, the primary key ("PrimaryKey" in this schema) among them.
    QList<Index> indexes;
    // The primary key (adKeyPrimary) and the relationships of this table (adKeyForeign).
    QList<Key> keys;

    // Look-ups by name, without regard to case as the database compares names; null if none.
    const Column* column(const QString& columnName) const;
    const Index* index(const QString& indexName) const;
    const Key* key(const QString& keyName) const;
    const Index* primaryKey() const;
};

// One row of the tables schema rowset.
struct SchemaTable {
    QString name;
    QString type; // "TABLE", "VIEW" or "SYSTEM TABLE"
};

struct View {
    QString name;
    QString commandText; // the SELECT, in SQLite's dialect
};

} // namespace lw::ado
