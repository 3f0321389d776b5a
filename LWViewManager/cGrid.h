#pragma once

#include "LWViewManager/cTable.h"

#include <QString>
#include <memory>

namespace LWViewManager {

// One tab of a data view: a heading, the Jet SQL it shows and the view table of its kind.
class cGrid {
public:
    // Keeps the heading and the SQL and loads the view table `Interface`; errors of the view
    // table reach the caller.
    void LoadData(const QString& Heading, const QString& SQL, const QString& Interface);

    const QString& Heading() const { return m_heading; }
    const QString& SQL() const { return m_sql; }
    const cTablePtr& Table() const { return m_table; }
    // Whether the SQL is the user's (an alert's) rather than one of the program's own grids.
    bool UsersSql() const { return m_usersSql; }
    void SetUsersSql(bool users) { m_usersSql = users; }
    // The SQL to run: the site time in place of "*EBAYTIME*", a trailing ORDER BY replaced by
    // the view's sort on the sort column's raw field. A query with no such field to sort on (an
    // alert's query of another table than its kind's) keeps its own order.
    QString Source() const;

private:
    QString m_heading;
    QString m_sql;
    cTablePtr m_table;
    bool m_usersSql = true;
    // The sort field last found to be one the query can sort on, or not; asked once per field.
    mutable QString m_checkedSortField;
    mutable bool m_sortFieldMissing = false;
};
using cGridPtr = std::shared_ptr<cGrid>;

} // namespace LWViewManager
