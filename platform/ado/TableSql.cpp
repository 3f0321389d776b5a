/*
 * Translates between the catalog's Table model and SQLite DDL in both directions. createTableSql
 * builds CREATE TABLE text from the columns, the primary key and the foreign keys. columnSql
 * encodes each column's type, nullability, default, size limit and validation rule, the last two
 * as named CHECK constraints, and createIndexSql writes the other indexes under a table-qualified
 * name. parseCreateTable goes the other way: it tokenizes stored SQL, splits the column list at
 * top-level commas and hands each item to parseColumn or parseTableConstraint. The rule constraint
 * name written by ruleConstraintName is what the parser reads back, so both sides must keep the
 * same naming.
 */
#include "platform/ado/TableSql.h"

#include "platform/ado/Errors.h"
#include "platform/ado/SqliteHelpers.h"
#include "platform/ado/TypeMap.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/SqlLexer.h"

namespace lw::ado::detail {

namespace {

// Every refusal is reported as a command error with the catalog source.
[[noreturn]] void refuse(const QString& description) { fail(err::kCommandError, description); }

QString columnList(const QStringList& names) {
    QStringList quoted;
    for (const QString& n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}

// Only cascade, set null and set default produce SQL. For any other rule the result is nullptr,
// and the caller then leaves the clause out.
const char* ruleSql(RuleEnum rule) {
    switch (rule) {
    case adRICascade:
        return "CASCADE";
    case adRISetNull:
        return "SET NULL";
    case adRISetDefault:
        return "SET DEFAULT";
    default:
        return nullptr;
    }
}

QString columnSql(const Column& c, const Index* pk) {
    if (c.name.isEmpty())
        refuse(QStringLiteral("A column needs a name."));
    const QString type = declTypeFor(c.type, c.definedSize);
    if (type.isEmpty())
        refuse(QStringLiteral("The column '%1' has a type the database cannot store.").arg(c.name));
    QString sql = quoteIdentifier(c.name) + QLatin1Char(' ') + type;
    // Key columns are matched case-insensitively, and each one is written NOT NULL.
    const bool inKey = pk && pk->columns.contains(c.name, Qt::CaseInsensitive);
    if (c.autoIncrement) {
        if (c.type != adInteger)
            refuse(QStringLiteral("Only a Long Integer column can be an AutoNumber ('%1').").arg(c.name));
        // An AutoNumber must be the single column of the primary key, because that key is then
        // written inline with the column.
        if (!pk || pk->columns.size() != 1 || !inKey)
            refuse(QStringLiteral("The AutoNumber column '%1' must be the table's primary key.").arg(c.name));
        // Exactly "INTEGER": SQLite numbers only its rowid alias.
        return quoteIdentifier(c.name) + QStringLiteral(" INTEGER NOT NULL CONSTRAINT %1 PRIMARY KEY AUTOINCREMENT")
                                             .arg(quoteIdentifier(pk->name));
    }
    if (!c.nullable || inKey)
        sql += QLatin1String(" NOT NULL");
    // Text columns compare without regard to case, so lookups and unique indexes treat 'ABC' and
    // 'abc' alike.
    if (isTextType(c.type))
        sql += QLatin1String(" COLLATE NOCASE");
    const QString dflt = jetDefaultToSql(c.defaultValue, c.type);
    if (!dflt.isEmpty())
        sql += QLatin1String(" DEFAULT ") + dflt;
    // For example, a column Name of size 50 gets CONSTRAINT "Name:size" CHECK (length("Name") <=
    // 50).
    if ((c.type == adVarWChar || c.type == adWChar) && c.definedSize > 0)
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                   .arg(quoteIdentifier(sizeConstraintName(c.name)), quoteIdentifier(c.name))
                   .arg(c.definedSize);
    const QString rule = c.validationRule.trimmed();
    if (!rule.isEmpty())
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                   .arg(quoteIdentifier(ruleConstraintName(c.name, rule)), jetRuleToSql(rule, c.name));
    return sql;
}

// --- parsing ---------------------------------------------------------------------------

using Tokens = QList<SqlToken>;

// String tokens count as names too, since SQLite accepts a quoted string where a name is expected.
bool isName(const SqlToken& t) {
    return t.kind == SqlToken::Word || t.kind == SqlToken::Identifier || t.kind == SqlToken::String;
}

// The index after the parenthesis that closes the one at `open`.
qsizetype skipParens(const Tokens& t, qsizetype open) {
    // The token at open must be '(' for the count to work. Without a matching ')', the whole rest
    // is skipped and t.size() is returned.
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        if (t[i].isPunct("("))
            ++depth;
        else if (t[i].isPunct(")") && --depth == 0)
            return i + 1;
    }
    return t.size();
}

// Names inside the parentheses at `open`, skipping COLLATE x and ASC/DESC.
QStringList nameList(const Tokens& t, qsizetype open, qsizetype* next) {
    QStringList names;
    const qsizetype end = skipParens(t, open);
    // Only the first name token after the opening parenthesis or a comma is taken. For example, (a
    // COLLATE NOCASE, b DESC) gives a and b.
    bool expectName = true;
    for (qsizetype i = open + 1; i < end - 1; ++i) {
        if (t[i].isPunct(",")) {
            expectName = true;
        } else if (expectName && isName(t[i])) {
            names << t[i].text;
            expectName = false;
        }
    }
    *next = end;
    return names;
}

RuleEnum readAction(const Tokens& t, qsizetype* i) {
    // at the word after ON DELETE / ON UPDATE
    if (t[*i].isWord("CASCADE")) {
        ++*i;
        return adRICascade;
    }
    // SET is followed by NULL or DEFAULT, and anything other than NULL is read as set default.
    if (t[*i].isWord("SET") && *i + 1 < t.size()) {
        const bool toNull = t[*i + 1].isWord("NULL");
        *i += 2;
        return toNull ? adRISetNull : adRISetDefault;
    }
    if (t[*i].isWord("NO")) {
        *i += 2;
        return adRINone;
    }
    ++*i; // RESTRICT
    return adRINone;
}

// REFERENCES table [(cols)] [ON DELETE|UPDATE action | MATCH x | [NOT] DEFERRABLE ...]*
qsizetype readReferences(const Tokens& t, qsizetype i, Key* key) {
    ++i; // REFERENCES
    // The referenced column list is optional; without it, relatedColumns stays empty.
    if (i < t.size())
        key->relatedTable = t[i++].text;
    if (i < t.size() && t[i].isPunct("("))
        key->relatedColumns = nameList(t, i, &i);
    // Loops over the trailing clauses in any order, and the first token that starts none of them
    // ends the clause.
    while (i + 1 < t.size()) {
        if (t[i].isWord("ON") && t[i + 1].isWord("DELETE")) {
            i += 2;
            key->deleteRule = readAction(t, &i);
        } else if (t[i].isWord("ON") && t[i + 1].isWord("UPDATE")) {
            i += 2;
            key->updateRule = readAction(t, &i);
        } else if (t[i].isWord("MATCH")) {
            i += 2;
        } else if (t[i].isWord("NOT") || t[i].isWord("DEFERRABLE") || t[i].isWord("INITIALLY") ||
                   t[i].isWord("DEFERRED") || t[i].isWord("IMMEDIATE")) {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

qsizetype skipConflictClause(const Tokens& t, qsizetype i) {
    // ON CONFLICT is followed by one more word, the resolution, so three tokens are skipped.
    if (i + 2 < t.size() && t[i].isWord("ON") && t[i + 1].isWord("CONFLICT"))
        return i + 3;
    return i;
}

bool isConstraintStart(const SqlToken& t) {
    static const char* const words[] = {"CONSTRAINT", "PRIMARY", "NOT",        "NULL",      "UNIQUE", "CHECK",
                                        "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS"};
    for (const char* w : words)
        if (t.isWord(w))
            return true;
    return false;
}

void parseColumn(const Tokens& t, Table* table) {
    Column c;
    c.name = t[0].text;
    qsizetype i = 1;
    QStringList typeParts;
    // The type runs up to the first constraint keyword. A parenthesised size is kept whole from
    // raw text, so VARCHAR (50) reaches parseDeclType as 'VARCHAR (50)'.
    while (i < t.size() && !isConstraintStart(t[i])) {
        if (t[i].isPunct("(")) {
            const qsizetype end = skipParens(t, i);
            QString inner;
            for (qsizetype j = i; j < end; ++j)
                inner += t[j].raw;
            typeParts << inner;
            i = end;
        } else {
            typeParts << t[i++].raw;
        }
    }
    const ColumnType type = parseDeclType(typeParts.join(QLatin1Char(' ')));
    // A column whose declared type is not recognised becomes a variant column.
    c.type = type.type == adEmpty ? adVariant : type.type;
    c.definedSize = type.size;
    QString constraintName;
    QString sqlDefault;
    // constraintName applies only to the clause right after CONSTRAINT x. The continue skips the
    // clear at the bottom of the loop, and every other clause clears the name.
    while (i < t.size()) {
        const SqlToken& w = t[i];
        if (w.isWord("CONSTRAINT") && i + 1 < t.size()) {
            constraintName = t[i + 1].text;
            i += 2;
            continue;
        }
        if (w.isWord("PRIMARY")) {
            // i + 2 steps over PRIMARY KEY, and an optional conflict clause may stand both before
            // and after ASC or DESC.
            i = skipConflictClause(t, i + 2);
            if (i < t.size() && (t[i].isWord("ASC") || t[i].isWord("DESC")))
                i = skipConflictClause(t, i + 1);
            if (i < t.size() && t[i].isWord("AUTOINCREMENT")) {
                c.autoIncrement = true;
                ++i;
            }
            Index pk{constraintName.isEmpty() ? QStringLiteral("PrimaryKey") : constraintName,
                     {c.name},
                     true,
                     true,
                     false,
                     adIndexNullsDisallow};
            // The primary key is put first among the indexes, named PrimaryKey when the SQL gives
            // no name.
            table->indexes.prepend(pk);
        } else if (w.isWord("NOT")) {
            c.nullable = false;
            i = skipConflictClause(t, i + 2);
        } else if (w.isWord("NULL")) {
            ++i;
        } else if (w.isWord("UNIQUE")) {
            i = skipConflictClause(t, i + 1);
            table->indexes.append(Index{
                constraintName.isEmpty() ? c.name : constraintName, {c.name}, false, true, false, adIndexNullsAllow});
        } else if (w.isWord("CHECK")) {
            // A CHECK whose name starts with the column name plus ':rule:' restores the validation
            // rule. Other checks, such as the size check, are skipped.
            i = skipParens(t, i + 1);
            const QString rulePrefix = c.name + QLatin1String(":rule:");
            if (constraintName.startsWith(rulePrefix, Qt::CaseInsensitive))
                c.validationRule = constraintName.mid(rulePrefix.size());
        } else if (w.isWord("DEFAULT") && i + 1 < t.size()) {
            ++i;
            if (t[i].isPunct("(")) {
                const qsizetype end = skipParens(t, i);
                for (qsizetype j = i; j < end; ++j)
                    sqlDefault += t[j].raw;
                i = end;
            } else if ((t[i].isPunct("-") || t[i].isPunct("+")) && i + 1 < t.size()) {
                sqlDefault = t[i].text + t[i + 1].raw;
                i += 2;
            } else {
                sqlDefault = t[i++].raw;
            }
        } else if (w.isWord("COLLATE")) {
            i += 2;
        } else if (w.isWord("REFERENCES")) {
            Key key;
            key.name = constraintName;
            key.columns = {c.name};
            i = readReferences(t, i, &key);
            table->keys.append(key);
        } else if (w.isWord("GENERATED") || w.isWord("AS")) {
            // A generated column's expression is skipped: everything up to its parenthesis, then
            // the parenthesised expression, then an optional STORED or VIRTUAL.
            while (i < t.size() && !t[i].isPunct("("))
                ++i;
            i = skipParens(t, i);
            if (i < t.size() && (t[i].isWord("STORED") || t[i].isWord("VIRTUAL")))
                ++i;
        } else {
            // Unrecognised tokens are stepped over one at a time.
            ++i;
        }
        constraintName.clear();
    }
    // The SQL default is converted back to the catalog form only now, once the column type is
    // known.
    c.defaultValue = sqlDefaultToJet(sqlDefault, c.type);
    table->columns.append(c);
}

void parseTableConstraint(const Tokens& t, Table* table) {
    qsizetype i = 0;
    QString name;
    if (t[i].isWord("CONSTRAINT") && i + 1 < t.size()) {
        name = t[i + 1].text;
        i += 2;
    }
    if (i >= t.size())
        return;
    // i + 2 puts nameList at the token after PRIMARY KEY, which must be the '('.
    if (t[i].isWord("PRIMARY") && i + 2 < t.size()) {
        qsizetype next = 0;
        const QStringList cols = nameList(t, i + 2, &next);
        table->indexes.prepend(
            Index{name.isEmpty() ? QStringLiteral("PrimaryKey") : name, cols, true, true, false, adIndexNullsDisallow});
    } else if (t[i].isWord("UNIQUE") && i + 1 < t.size()) {
        qsizetype next = 0;
        const QStringList cols = nameList(t, i + 1, &next);
        // An unnamed unique constraint is named from its columns joined by '_', so (a, b) gives
        // a_b.
        table->indexes.append(
            Index{name.isEmpty() ? cols.join(QLatin1Char('_')) : name, cols, false, true, false, adIndexNullsAllow});
    } else if (t[i].isWord("FOREIGN") && i + 2 < t.size()) {
        Key key;
        key.name = name;
        qsizetype next = 0;
        key.columns = nameList(t, i + 2, &next);
        // next is the token after the column list, where REFERENCES is expected.
        if (next < t.size() && t[next].isWord("REFERENCES"))
            readReferences(t, next, &key);
        table->keys.append(key);
    } else if (t[i].isWord("CHECK")) {
        // The check rule > 0 requires a column name before ':rule:'. The 6 is the length of
        // ':rule:', so mid gives the rule text. The columns are already parsed, because SQLite
        // syntax puts table constraints after them.
        const int rule = name.indexOf(QLatin1String(":rule:"));
        if (rule > 0)
            for (Column& c : table->columns)
                if (c.name.compare(name.left(rule), Qt::CaseInsensitive) == 0)
                    c.validationRule = name.mid(rule + 6);
    }
}

} // namespace

QString sizeConstraintName(const QString& column) { return column + QLatin1String(":size"); }

QString ruleConstraintName(const QString& column, const QString& jetRule) {
    return column + QLatin1String(":rule:") + jetRule;
}

// Index names are stored as table.index because SQLite index names share one namespace across all
// tables; indexNameFromSql strips the prefix again.
QString sqlIndexName(const QString& table, const QString& index) { return table + QLatin1Char('.') + index; }

QString indexNameFromSql(const QString& table, const QString& sqlName) {
    const QString prefix = table + QLatin1Char('.');
    // For example, table Orders and 'orders.ByDate' give ByDate, while a name without the prefix
    // is returned unchanged.
    return sqlName.startsWith(prefix, Qt::CaseInsensitive) ? sqlName.mid(prefix.size()) : sqlName;
}

QString createTableSql(const Table& table, const QString& sqlName) {
    if (table.columns.isEmpty())
        refuse(QStringLiteral("The table '%1' needs at least one column.").arg(table.name));
    const Index* pk = table.primaryKey();
    QStringList items;
    bool pkInColumn = false;
    for (const Column& c : table.columns) {
        items << columnSql(c, pk);
        // An AutoNumber column already declares the primary key inline, so the table-level PRIMARY
        // KEY is left out to avoid a second one.
        pkInColumn = pkInColumn || c.autoIncrement;
    }
    if (pk) {
        for (const QString& col : pk->columns)
            if (!table.column(col))
                refuse(QStringLiteral("The key column '%1' is not a column of '%2'.").arg(col, table.name));
        if (!pkInColumn)
            items << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                         .arg(quoteIdentifier(pk->name), columnList(pk->columns));
    }
    for (const Key& k : table.keys) {
        // Keys of any other type are skipped here; the primary key is written from the index
        // above.
        if (k.type != adKeyForeign)
            continue;
        QString fk = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                         .arg(quoteIdentifier(k.name), columnList(k.columns), quoteIdentifier(k.relatedTable),
                              columnList(k.relatedColumns));
        if (const char* r = ruleSql(k.updateRule))
            fk += QLatin1String(" ON UPDATE ") + QLatin1String(r);
        if (const char* r = ruleSql(k.deleteRule))
            fk += QLatin1String(" ON DELETE ") + QLatin1String(r);
        items << fk;
    }
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
        .arg(quoteIdentifier(sqlName), items.join(QStringLiteral(",\n  ")));
}

QString createIndexSql(const QString& table, const Index& index) {
    // For example, a unique index ByDate on Orders gives CREATE UNIQUE INDEX "Orders.ByDate" ON
    // "Orders" (...).
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(sqlIndexName(table, index.name)),
             quoteIdentifier(table), columnList(index.columns));
}

Table parseCreateTable(const QString& name, const QString& createSql) {
    Table table;
    table.name = name;
    const Tokens t = significantTokens(tokenizeSql(createSql, SqlDialect::SQLite));
    qsizetype open = 0;
    // The column list starts at the first '(', and close is the index of its matching ')'.
    while (open < t.size() && !t[open].isPunct("("))
        ++open;
    const qsizetype close = skipParens(t, open) - 1;
    qsizetype start = open + 1;
    int depth = 0;
    // Items are split at commas at depth 0 and at close, so a comma inside nested parentheses, as
    // in a CHECK or a type size, does not split.
    for (qsizetype i = open + 1; i <= close && i < t.size(); ++i) {
        if (t[i].isPunct("("))
            ++depth;
        else if (t[i].isPunct(")") && i != close)
            --depth;
        if ((depth == 0 && t[i].isPunct(",")) || i == close) {
            const Tokens item = t.mid(start, i - start);
            start = i + 1;
            if (item.isEmpty())
                continue;
            const SqlToken& first = item.first();
            // An item that starts with a table-constraint keyword is a constraint; anything else,
            // including a quoted name, is a column.
            if (first.isWord("CONSTRAINT") || first.isWord("PRIMARY") || first.isWord("UNIQUE") ||
                first.isWord("CHECK") || first.isWord("FOREIGN"))
                parseTableConstraint(item, &table);
            else
                parseColumn(item, &table);
        }
    }
    for (Key& k : table.keys)
        if (k.name.isEmpty())
            k.name = table.name + QLatin1Char('_') + k.columns.join(QLatin1Char('_'));
    // The primary key index is mirrored as a key at the front of keys.
    if (const Index* pk = table.primaryKey())
        table.keys.prepend(Key{pk->name, adKeyPrimary, pk->columns, QString(), {}, adRINone, adRINone});
    return table;
}

} // namespace lw::ado::detail
