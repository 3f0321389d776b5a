#pragma once

#include "platform/ado/Types.h"

namespace lw::ado {
class Recordset;
}

namespace LWDataManager {

// The record-view tree the record viewer shows. Nobody writes it back, so it is rebuilt from
// its defaults at every opening; reading it never fails.
class cRecordView {
public:
    void UpdateRecordViews();
    // Always an open list on its first row: when the file cannot be read the defaults are
    // built and the file written again (nothing of the user's is in it).
    lw::ado::RecordsetPtr rstRecordViews();

    static void AddDefaultRecordViews(lw::ado::Recordset& rst);
};

} // namespace LWDataManager
