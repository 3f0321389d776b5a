#pragma once

#include "LWEditManager/EditorKinds.h"

#include <QString>

namespace LWEditManager {

// How the rows of a data view's Jet SELECT stand to the records of a kind. Where the kind's table
// is read once, and no row stands for several of its records, each row is one record of it, and
// its key can be read through the view's own query.
struct ViewShape {
    enum Form {
        Keyed,      // the kind's table once, rows neither grouped, merged, united nor subqueried
        TableTwice, // the kind's table joined to itself: a row may show fields of two records
        Merges,     // GROUP BY, HAVING, an aggregate or DISTINCT: a row may stand for several
        Unites,     // UNION, INTERSECT or EXCEPT: a row may come from another table
        Other,      // a subquery, a WITH, the kind's table not among its sources, or unread
    };
    Form form = Other;
    // Keyed: the view's SQL with the key columns of the kind's table added after its own fields
    // (read through the name the query gives that table), which change neither which rows it
    // gives, nor their order, nor what its own fields show.
    QString keyedSql;
    int keyFields = 0;
};

// Reads `jetSql` only as far as its top level and its FROM clause; runs nothing. A text it cannot
// read is Other.
ViewShape ShapeOfView(const QString& jetSql, const EditorKind& kind);

} // namespace LWEditManager
