#include "platform/InstallRecord.h"

#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <QFile>

namespace lw {

namespace {

const QString kName = QStringLiteral("Com_Name");
const QString kDestination = QStringLiteral("Com_Destination");
const QString kLocation = QStringLiteral("Com_Location");
const QString kRegister = QStringLiteral("Com_Register");

QString padded(const QString& value, int width, const QString& column) {
    if (value.size() > width)
        throw Error(5,
                    QStringLiteral("The install record's %1 is longer than %2 characters: %3")
                        .arg(column)
                        .arg(width)
                        .arg(value),
                    QStringLiteral("InstallRecord"));
    return value.leftJustified(width, QLatin1Char(' '));
}

} // namespace

std::optional<InstallRecord> readInstallRecord(const QString& path) {
    try {
        auto rs = ado::Recordset::create();
        rs->Open(path);
        if (rs->Eof())
            return std::nullopt;
        InstallRecord record;
        record.name = rs->Collect(kName).toString();
        record.destination = rs->Collect(kDestination).toString();
        record.location = rs->Collect(kLocation).toString();
        record.registerFlag = rs->Collect(kRegister).toBool();
        rs->Close();
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void writeInstallRecord(const QString& path, const InstallRecord& record) {
    using namespace ado;
    const QString name = padded(record.name, InstallRecordNameWidth, kName);
    const QString destination = padded(record.destination, InstallRecordPathWidth, kDestination);
    const QString location = padded(record.location, InstallRecordPathWidth, kLocation);
    auto rs = Recordset::create();
    rs->Fields().Append(kName, adWChar, InstallRecordNameWidth);
    rs->Fields().Append(kDestination, adWChar, InstallRecordPathWidth);
    rs->Fields().Append(kLocation, adWChar, InstallRecordPathWidth);
    rs->Fields().Append(kRegister, adBoolean);
    rs->Open();
    rs->AddNew();
    rs->setCollect(kName, name);
    rs->setCollect(kDestination, destination);
    rs->setCollect(kLocation, location);
    rs->setCollect(kRegister, record.registerFlag);
    rs->Update();
    if (QFile::exists(path) && !QFile::remove(path))
        throw Error(75, QStringLiteral("Path/File access error: %1").arg(path), QStringLiteral("InstallRecord"));
    rs->Save(path, adPersistXML);
    rs->Close();
}

} // namespace lw
