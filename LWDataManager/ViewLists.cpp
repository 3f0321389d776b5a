/*
 * Serves, stores and refreshes the view-definition lists by looking up each key's layout in the
 * list store and handing the work to cViewData or cRecordView; a key without a layout yields null,
 * writes nothing or gives an empty path.
 */
#include "LWDataManager/ViewLists.h"

#include "LWDataManager/ListStore.h"
#include "LWDataManager/cRecordView.h"
#include "LWDataManager/cViewData.h"

namespace LWDataManager {

RecordsetPtr getXMLFile(const QString& key) {
    const store::ListLayout* layout = store::layoutFor(key);
    // The layout is matched by address against the store's four layout objects, so each known key
    // reaches one builder.
    if (layout == &store::kViewTables)
        return cViewData().rstViewTables();
    if (layout == &store::kViewColumns)
        return cViewData().rstViewColumns();
    if (layout == &store::kRecordViews)
        return cRecordView().rstRecordViews();
    if (layout == &store::kViewAlerts)
        return cViewData().rstViewAlerts();
    return nullptr;
}

void setXMLFile(const QString& key, const RecordsetPtr& records) {
    const store::ListLayout* layout = store::layoutFor(key);
    if (layout && records)
        store::save(*records, *layout);
}

void refreshViewLists(const std::function<void(const QString&)>& reportStatus) {
    auto report = [&](const char* text) {
        if (reportStatus)
            reportStatus(QString::fromLatin1(text));
    };
    report("Updating Record Views...");
    cRecordView().UpdateRecordViews();
    // One cViewData serves the table, column and alert steps; the record-view tree uses its own
    // temporary.
    cViewData viewData;
    report("Updating View Tables...");
    viewData.UpdateViewTables();
    report("Updating View Columns...");
    viewData.UpdateViewColumns();
    report("Updating View Alerts...");
    viewData.UpdateViewAlerts(reportStatus);
}

QString viewListPath(const QString& key) {
    const store::ListLayout* layout = store::layoutFor(key);
    return layout ? store::filePath(*layout) : QString();
}

} // namespace LWDataManager
