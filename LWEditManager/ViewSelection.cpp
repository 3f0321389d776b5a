#include "LWEditManager/ViewSelection.h"

#include "LWEditManager/mMain.h"
#include "LWParseEngine/cEBayClock.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Statement.h"

namespace LWEditManager {

std::optional<std::vector<QVariantList>> ViewRowKeys(const LWTypeLibrary::ConnectionPtr& connection,
                                                     const QString& viewSql, const QStringList& keyColumns) {
    if (!connection || keyColumns.isEmpty())
        return std::nullopt;
    try {
        const QString sql =
            lw::ado::readOnlyQuery(connection->handle(), viewSql, LWParseEngine::cEBayClock(mMain::Context()).Time());
        lw::ado::Statement statement(connection->handle(), sql, QStringLiteral("ViewRowKeys"));
        QList<int> at;
        for (const QString& key : keyColumns) {
            int found = -1;
            for (int i = 0; i < statement.columnCount() && found < 0; ++i)
                if (statement.columnName(i).compare(key, Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0)
                return std::nullopt;
            at << found;
        }
        std::vector<QVariantList> keys;
        while (statement.step()) {
            QVariantList key;
            for (int i : at)
                key << statement.column(i);
            keys.push_back(std::move(key));
        }
        return keys;
    } catch (const lw::Error&) {
        return std::nullopt;
    }
}

} // namespace LWEditManager
