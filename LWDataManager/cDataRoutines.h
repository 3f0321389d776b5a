#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>

namespace LWDataManager {

// Schema versions and stored queries that every component keeps by name.
//
// MetaTable holds one version per object: "CoreTables" (the schema), "Interfaces" (the
// interface views) and one row for each stored query a component ensures. The members need
// no object and keep no state; none of them raises an error: a test that cannot be answered
// reads false, a version that cannot be read reads 0, and a step that fails records nothing,
// so that it is tried again at the next call.
class cDataRoutines {
public:
    static bool LWProcedureExists(const QString& sProcedure, const LWTypeLibrary::ConnectionPtr& oConnection);
    static bool LWViewExists(const QString& sView, const LWTypeLibrary::ConnectionPtr& oConnection);
    // A table, view or system table of that name (the name compared without regard to case).
    static bool LWTableExists(const QString& sTable, const LWTypeLibrary::ConnectionPtr& oConnection);

    // Creates the view when none of that name exists, or replaces it when its recorded version
    // is below `Version`; records `Version` once the view stands. `CommandText` is a SELECT in
    // SQLite's dialect.
    static void LWEnsureView(const QString& QueryName, short Version, const QString& CommandText,
                             const LWTypeLibrary::ConnectionPtr& oConnection);
    // The same for a stored parameter query: "PARAMETERS name Type; SELECT ... :name".
    static void LWEnsureProcedure(const QString& QueryName, short Version, const QString& CommandText,
                                  const LWTypeLibrary::ConnectionPtr& oConnection);

    // The recorded version of `sObject`; 0 when there is none or it cannot be read.
    static short LWGetMetaVersion(const QString& sObject, const LWTypeLibrary::ConnectionPtr& oConnection);
    // Records `Value` for `sObject` (one row per object). Returns whether it was recorded.
    static bool LWSetMetaVersion(const QString& sObject, short Value, const LWTypeLibrary::ConnectionPtr& oConnection);
};

} // namespace LWDataManager
