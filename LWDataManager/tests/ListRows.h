#pragma once

#include "platform/ado/Types.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

// Test helpers: a list's rows as plain maps, read in the recordset's current order.
namespace LWDataManager::test {

// Every row from the first, a field left empty missing from its map.
QList<QVariantMap> rowsOf(lw::ado::Recordset& rst);
QStringList fieldNamesOf(lw::ado::Recordset& rst);
// The rows the list's file holds, in stored order (no sort).
QList<QVariantMap> fileRows(const QString& key);

} // namespace LWDataManager::test
