#pragma once

#include <QString>
#include <optional>

namespace lw {

// One install record, as the main program's update leaves it in TEMP/ and the launcher
// carries it out: a recordset saved as XML with one row of Com_Name (text 25),
// Com_Destination (text 256, relative to the program folder), Com_Location (text 256, full
// path of the prepared file) and Com_Register (Boolean). Fixed-width texts are padded with
// blanks; the padding is not part of a value.
//
// The launcher keeps the record of a file its installation replaced in BACKUP/, with one more
// column, Com_BackupSha256 (text 64): the SHA-256 of the replaced file, which a roll-back puts
// back only as it was. Records the main program writes, and those of launchers before it, have
// no such column.
struct InstallRecord {
    QString name;
    QString destination;
    QString location;
    bool registerFlag = false;
    QString backupSha256{}; // hex; empty: none recorded
};

inline constexpr int InstallRecordNameWidth = 25;
inline constexpr int InstallRecordPathWidth = 256;
inline constexpr int InstallRecordSha256Width = 64;

// The record of `path`, or nullopt when the file cannot be read as one.
std::optional<InstallRecord> readInstallRecord(const QString& path);

// Writes `record` to `path`, replacing a file of that name. A value wider than its column
// is refused (a cut path would name another file): raises lw::Error, as does a failed write.
void writeInstallRecord(const QString& path, const InstallRecord& record);

} // namespace lw
