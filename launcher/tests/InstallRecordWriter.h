#pragma once

#include <QString>

namespace lwlaunch::test {

// Writes an install record as the main program's update does: a one-row recordset saved as
// XML with the fixed-width texts Com_Name (25), Com_Destination and Com_Location (256) and
// the Boolean Com_Register.
void writeInstallRecord(const QString& path, const QString& name, const QString& destination, const QString& location,
                        bool registerFlag);

} // namespace lwlaunch::test
