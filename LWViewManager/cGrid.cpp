#include "LWViewManager/cGrid.h"

#include "LWViewManager/ViewSql.h"

namespace LWViewManager {

void cGrid::LoadData(const QString& Heading, const QString& SQL, const QString& Interface) {
    m_heading = Heading;
    m_sql = SQL;
    auto table = std::make_shared<cTable>();
    table->LoadData(Interface);
    m_table = std::move(table);
}

QString cGrid::Source() const {
    const QString sql = ReplaceEbayTime(m_sql);
    if (!m_table || !m_table->SortColumn())
        return sql;
    return WithSortOrder(sql, m_table->SortField(), m_table->SortAsc);
}

} // namespace LWViewManager
