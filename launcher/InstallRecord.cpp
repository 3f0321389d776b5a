/*
 * Reads the first row of an install record file into an InstallRecord, or nothing when that fails.
 */
#include "launcher/InstallRecord.h"

#include "platform/ado/Recordset.h"

namespace lwlaunch {

std::optional<InstallRecord> readInstallRecord(const QString& path) {
    try {
        auto rs = lw::ado::Recordset::create();
        rs->Open(path);
        // A file with no row counts the same as an unreadable one.
        if (rs->Eof())
            return std::nullopt;
        InstallRecord record;
        record.name = rs->Collect(QStringLiteral("Com_Name")).toString();
        record.destination = rs->Collect(QStringLiteral("Com_Destination")).toString();
        record.location = rs->Collect(QStringLiteral("Com_Location")).toString();
        record.registerFlag = rs->Collect(QStringLiteral("Com_Register")).toBool();
        rs->Close();
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace lwlaunch
