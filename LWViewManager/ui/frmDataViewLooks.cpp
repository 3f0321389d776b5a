#include "LWViewManager/ui/frmDataView.h"

#include <algorithm>

namespace LWViewManager {

std::optional<LWEditManager::ViewLooks> frmDataView::LooksOf(const RecordsetModel::Rows& rows, const GridQuery& query) {
    // A view that shows its kind's key columns has its rows matched by their keys: nothing to
    // keep (the program's own grids over a million snipes among them).
    if (!query.looks || !query.kind || rows.keyFields > 0 ||
        std::all_of(query.kind->keyColumns.begin(), query.kind->keyColumns.end(),
                    [&](const QString& column) { return rows.names.contains(column, Qt::CaseInsensitive); }))
        return std::nullopt;
    LWEditManager::ViewLooks looks;
    const size_t width = size_t(rows.names.size());
    QVariantList values;
    for (size_t row = 0; row < size_t(rows.rows); ++row) {
        values.clear();
        for (size_t field = 0; field < width; ++field)
            values << rows.cells[row * width + field];
        looks.Add(values);
    }
    return looks;
}

} // namespace LWViewManager
