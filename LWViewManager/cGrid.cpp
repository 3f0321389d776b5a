/*
 * Keeps one grid tab's heading, SQL and view table, and builds the SQL to run with the site time
 * in place and the view's sort applied. Whether the query can sort on a sort field is probed once
 * per field and remembered in the mutable members.
 */
#include "LWViewManager/cGrid.h"

#include "LWViewManager/ViewSql.h"
#include "LWViewManager/mMain.h"

namespace LWViewManager {

void cGrid::LoadData(const QString& Heading, const QString& SQL, const QString& Interface) {
    m_heading = Heading;
    m_sql = SQL;
    // Clearing the checked field makes the next Source call probe the sort field again against the
    // new SQL.
    m_checkedSortField.clear();
    auto table = std::make_shared<cTable>();
    table->LoadData(Interface);
    m_table = std::move(table);
}

QString cGrid::Source() const {
    const QString sql = ReplaceEbayTime(m_sql);
    if (!m_table || !m_table->SortColumn())
        return sql;
    const QString field = m_table->SortField();
    const QString sorted = WithSortOrder(sql, field, m_table->SortAsc);
    if (field != m_checkedSortField) {
        const std::optional<bool> missing = SortFieldMissing(mMain::Connection(), sql, sorted);
        if (!missing)
            return sorted; // cannot be told now: a failure shows as the read's own
        m_checkedSortField = field;
        m_sortFieldMissing = *missing;
    }
    return m_sortFieldMissing ? sql : sorted;
}

} // namespace LWViewManager
