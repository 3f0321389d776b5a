#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <functional>

namespace lw::ado {
class Recordset;
}

namespace LWDataManager {

// The view tables, view columns and alerts. Keeps no state: every read builds or opens a new
// recordset that belongs to the caller.
class cViewData {
public:
    using StatusFn = std::function<void(const QString&)>;

    // Write the list anew from its defaults, whatever the file held.
    void UpdateViewTables();
    void UpdateViewColumns();
    // Make sure a readable alert list exists, keeping the user's alerts. A file that cannot be
    // read is renamed aside (never lost), `report` hears where it went, and an empty list is
    // written in its place.
    void UpdateViewAlerts(const StatusFn& report = {});

    lw::ado::RecordsetPtr rstViewTables();
    lw::ado::RecordsetPtr rstViewColumns();
    lw::ado::RecordsetPtr rstViewAlerts();

    static void AddDefaultViewTables(lw::ado::Recordset& rst);
    static void AddDefaultViewColumns(lw::ado::Recordset& rst);
};

} // namespace LWDataManager
