#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace LWEditManager {

// The primary key values (of `keyColumns`, by name without regard to case) of every row a
// data view's SQL selects, in its order: the rows the view shows, found again by key by
// the editor. Nothing when the SQL cannot run or does not select every key column. The SQL
// comes from view definitions, so it runs translated and only when it only reads.
std::optional<std::vector<QVariantList>> ViewRowKeys(const LWTypeLibrary::ConnectionPtr& connection,
                                                     const QString& viewSql, const QStringList& keyColumns);

} // namespace LWEditManager
