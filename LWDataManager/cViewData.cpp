/*
 * Keeps the view-table, view-column and alert lists as files through the store helpers. The view
 * tables and view columns come only from defaults, so the Update functions overwrite them. The
 * alerts are kept as stored whenever the file is readable. Each rst function reads the file, or
 * builds it from its default filler. The Add functions turn the default records into rows whose
 * field names and values are paired by position.
 */
#include "LWDataManager/cViewData.h"

#include "LWDataManager/ListStore.h"
#include "LWDataManager/ViewListDefaults.h"
#include "platform/Notices.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <QFile>
#include <QFileInfo>

namespace LWDataManager {

namespace {

// The alert list has no defaults, so building it gives an empty list.
void addNoRows(lw::ado::Recordset&) {}

} // namespace

void cViewData::UpdateViewTables() { store::rebuild(store::kViewTables, &AddDefaultViewTables); }

void cViewData::UpdateViewColumns() { store::rebuild(store::kViewColumns, &AddDefaultViewColumns); }

void cViewData::UpdateViewAlerts(const StatusFn& report) {
    // If the file is absent, the try block is skipped and a new empty list is written below.
    const QString path = store::filePath(store::kViewAlerts);
    if (store::fileExists(path)) {
        try {
            store::openFile(path);
            return; // readable: the user's alerts stay exactly as stored
        } catch (const lw::Error&) {
            // The alerts are the user's own work: keep the bad file for them to recover from.
            const QString aside = lw::setFileAside(path);
            // An empty result means the rename failed. Throwing error 75 here stops the empty list
            // below from being written over the unreadable file.
            if (aside.isEmpty())
                throw lw::Error(75,
                                QStringLiteral("The alert list %1 cannot be read and cannot be moved aside.").arg(path),
                                QStringLiteral("LWDataManager.cViewData"));
            // report is optional; when it is the default empty function, the notice is skipped.
            if (report)
                report(QStringLiteral("The alert list could not be read; it was kept as %1 and a new, empty "
                                      "alert list was started.")
                           .arg(QFileInfo(aside).fileName()));
        }
    }
    // Reached only when the file was absent or has just been moved aside.
    store::buildAndSave(store::kViewAlerts, &addNoRows);
}

lw::ado::RecordsetPtr cViewData::rstViewTables() {
    return store::readOrBuild(store::kViewTables, &AddDefaultViewTables);
}

lw::ado::RecordsetPtr cViewData::rstViewColumns() {
    return store::readOrBuild(store::kViewColumns, &AddDefaultViewColumns);
}

lw::ado::RecordsetPtr cViewData::rstViewAlerts() { return store::readOrBuild(store::kViewAlerts, &addNoRows); }

void cViewData::AddDefaultViewTables(lw::ado::Recordset& rst) {
    static constexpr const char* kNames[] = {"Name", "Description", "SortAscending", "SortColumn", "InterfaceQuery"};
    for (const auto& t : defaults::viewTables())
        store::addRow(rst, kNames,
                      {QString::fromLatin1(t.name), QString::fromLatin1(t.description), t.sortAscending, t.sortColumn,
                       QString::fromLatin1(t.interfaceQuery)});
}

void cViewData::AddDefaultViewColumns(lw::ado::Recordset& rst) {
    // A flag a row does not carry is left empty rather than stored false.
    for (const auto& c : defaults::viewColumns()) {
        // The names are built anew for each row, because each row adds only the flag fields it
        // carries.
        std::vector<const char*> names = {"Interface", "Column", "DefaultWidth", "Width", "Heading"};
        QVariantList values = {QString::fromLatin1(c.kind), c.column, c.defaultWidth, c.width,
                               QString::fromLatin1(c.heading)};
        // Each set flag appends its field name and a true value together, so names[i] and
        // values[i] stay matched.
        for (const auto& f : defaults::kColumnFlags) {
            if (c.flags & f.flag) {
                names.push_back(f.field);
                values.push_back(true);
            }
        }
        store::addRow(rst, names, values);
    }
}

} // namespace LWDataManager
