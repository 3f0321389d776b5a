/*
 * Test helpers that turn recordsets into maps. rowsOf walks every row from the first, leaves null
 * fields out of each map, and moves the recordset back to its first row afterwards. An empty
 * recordset returns at once without moving. fieldNamesOf lists the columns in order. fileRows
 * opens a view list's stored file and reads it with rowsOf.
 */
#include "LWDataManager/tests/ListRows.h"

#include "LWDataManager/ListStore.h"
#include "LWDataManager/ViewLists.h"
#include "platform/ado/Recordset.h"

namespace LWDataManager::test {

QList<QVariantMap> rowsOf(lw::ado::Recordset& rst) {
    QList<QVariantMap> rows;
    if (rst.RecordCount() == 0)
        return rows;
    for (rst.MoveFirst(); !rst.Eof(); rst.MoveNext()) {
        QVariantMap row;
        for (int i = 0; i < rst.Fields().Count(); ++i) {
            const QVariant v = rst.Fields().Item(i).Value();
            if (!v.isNull())
                row.insert(rst.Fields().Item(i).Name(), v);
        }
        rows << row;
    }
    rst.MoveFirst();
    return rows;
}

QStringList fieldNamesOf(lw::ado::Recordset& rst) {
    QStringList names;
    for (int i = 0; i < rst.Fields().Count(); ++i)
        names << rst.Fields().Item(i).Name();
    return names;
}

QList<QVariantMap> fileRows(const QString& key) {
    auto rst = store::openFile(viewListPath(key));
    return rowsOf(*rst);
}

} // namespace LWDataManager::test
