#include "LWViewManager/ui/frmDataView.h"

#include "LWEditManager/LookMatch.h"
#include "LWViewManager/ViewSql.h"
#include "platform/Error.h"

namespace LWViewManager {

std::optional<LWEditManager::ViewLooks> frmDataView::LooksOf(const RecordsetModel::Rows& rows, const GridQuery& query) {
    // A view that shows its kind's key columns has its rows matched by their keys: nothing to
    // keep (the program's own grids over a million snipes among them).
    if (!query.lookFields || !query.kind || rows.keyFields > 0)
        return std::nullopt;
    LWEditManager::ViewLooks looks;
    for (size_t row = 0; row < size_t(rows.rows); ++row)
        looks.Add(rowValues(rows, int(row)));
    return looks;
}

QVariantList frmDataView::rowValues(const RecordsetModel::Rows& rows, int row) {
    const size_t width = size_t(rows.names.size());
    QVariantList values;
    values.reserve(qsizetype(width));
    for (size_t field = 0; field < width; ++field)
        values << rows.cells[size_t(row) * width + field];
    return values;
}

void frmDataView::TakeLookKeys(RecordsetModel::Rows* rows, const GridQuery& query,
                               const LWEditManager::ReadRows& read) {
    const std::optional<LWEditManager::Fields>& fields = query.lookFields;
    if (!fields || !query.kind || rows->keyFields > 0 || fields->size() != rows->names.size())
        return;
    try {
        PackedKeys keys;
        keys.Reserve(rows->rows);
        const bool taken = LWEditManager::KeysByLook(
            read, *query.kind, *fields, rows->rows, [rows](int row) { return rowValues(*rows, row); },
            [&keys](const QVariantList& key) { keys.Append(key); });
        if (!taken)
            return;
        keys.Squeeze();
        rows->keys = std::move(keys);
        rows->keysByLook = true;
    } catch (const lw::Error& e) {
        if (e.number() == kReadStopped)
            throw;
        // Without them a record command compares what the whole view shows, as before.
    }
}

} // namespace LWViewManager
