#pragma once

#include <QString>
#include <optional>

namespace lw {

// One install record, as the main program's update leaves it in TEMP/ and the launcher
// carries it out: a recordset saved as XML with one row of Com_Name (text 25),
// Com_Destination (text 256, relative to the program folder), Com_Location (text 256, full
// path of the prepared file) and Com_Register (Boolean). Fixed-width texts are padded with
// blanks; the padding is not part of a value.
struct InstallRecord {
    QString name;
    QString destination;
    QString location;
    bool registerFlag = false;
};

inline constexpr int InstallRecordNameWidth = 25;
inline constexpr int InstallRecordPathWidth = 256;

// The record of `path`, or nullopt when the file cannot be read as one.
std::optional<InstallRecord> readInstallRecord(const QString& path);

// Writes `record` to `path`, replacing a file of that name. A value wider than its column
// is refused (a cut path would name another file): raises lw::Error, as does a failed write.
void writeInstallRecord(const QString& path, const InstallRecord& record);

} // namespace lw
