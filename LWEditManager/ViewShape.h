#pragma once

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/RecordStore.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace LWEditManager {

// A query's fields as declared: name, the table and column each comes from (none for an
// expression), type.
using Fields = QVector<RecordStore::Column>;

// What the shape of a view asks of the database; nothing of it is run.
class ViewSchema {
public:
    virtual ~ViewSchema() = default;
    // The fields the Jet SELECT `jetSql` gives, the query prepared only; nothing where it is
    // not taken.
    virtual std::optional<Fields> FieldsOf(const QString& jetSql) const = 0;
    // The SELECT a database view is defined by, in SQLite's SQL; empty where `name` is no view.
    virtual QString ViewSql(const QString& name) const = 0;
    // The tables and database views the Jet SELECT `jetSql` reads, as SQLite names them while it
    // prepares it (through views and common table expressions, a filter's too); nothing where
    // it is not taken.
    virtual std::optional<QStringList> TablesOf(const QString& jetSql) const = 0;
};

// How the rows of a data view's Jet SELECT stand to the records of a kind. The kind's table
// counts wherever the query reads it in a way that can show its fields: in a FROM clause at any
// depth, through database views (where SQLite says they read it), common table expressions and
// subqueries, and in a subquery among the fields; a subquery that only filters counts nothing.
// Where the table is read once so, in a FROM clause, and no row stands for several of its
// records, each row is one record of it, and its key can be read through the view's own query.
struct ViewShape {
    enum Form {
        Keyed,      // the kind's table stands once, rows neither grouped, merged nor united
        TableTwice, // the kind's table read twice or more: a row may show fields of two records
        Merges,     // GROUP BY, HAVING, an aggregate or DISTINCT: a row may stand for several
        Unites,     // UNION, INTERSECT or EXCEPT: a row may come from another table
        Other,      // the kind's table not read, read only in a field's subquery, its key not
                    // read through the source that reads it, or unread
    };
    Form form = Other;
    // Keyed: the view's SQL with the key columns of the kind's table added after its own fields
    // (read through the source that stands for that table), which change neither which rows it
    // gives, nor their order, nor what its own fields show.
    QString keyedSql;
    int keyFields = 0;
};

// Reads `jetSql` as far as its top level and its FROM clause, and the sources of that clause
// through `schema`; runs nothing. A text it cannot read is Other.
ViewShape ShapeOfView(const QString& jetSql, const EditorKind& kind, const ViewSchema& schema);

} // namespace LWEditManager
