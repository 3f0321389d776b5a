#pragma once

#include <QString>
#include <optional>

namespace lwlaunch {

// One install record as the main program's update leaves it in TEMP/: a recordset saved
// as XML with one row of Com_Name (text 25), Com_Destination (text 256, relative to the
// program folder), Com_Location (text 256, full path of the prepared file) and
// Com_Register (Boolean). Fixed-width texts come padded; the padding is not part of a value.
struct InstallRecord {
    QString name;
    QString destination;
    QString location;
    bool registerFlag = false;
};

// The record of `path`, or nullopt when the file cannot be read as one.
std::optional<InstallRecord> readInstallRecord(const QString& path);

} // namespace lwlaunch
