/*
 * Reads and writes an install record as one row of a recordset saved as XML through
 * ado::rowsetFromXml and rowsetToXml. Reading finds columns by name regardless of case and gives
 * nullopt for a file it cannot take. Writing pads each text to its column's width, refuses a wider
 * one with lw::Error, and adds the SHA-256 column only when a hash is given.
 */
#include "platform/InstallRecord.h"

#include "platform/Error.h"
#include "platform/SaveFile.h"
#include "platform/ado/RowsetXml.h"

#include <QFile>
#include <QFileInfo>

namespace lw {

namespace {

const QString kName = QStringLiteral("Com_Name");
const QString kDestination = QStringLiteral("Com_Destination");
const QString kLocation = QStringLiteral("Com_Location");
const QString kRegister = QStringLiteral("Com_Register");
const QString kBackupSha256 = QStringLiteral("Com_BackupSha256");
const QString kSource = QStringLiteral("InstallRecord");
// A record is one short row; anything much larger is not one.
constexpr qint64 kMaxRecordBytes = 1 << 20;

QString padded(const QString& value, int width, const QString& column) {
    // Too wide is refused rather than cut; e.g. a 26-character name against width 25 throws Error
    // 5.
    if (value.size() > width)
        throw Error(5,
                    QStringLiteral("The install record's %1 is longer than %2 characters: %3")
                        .arg(column)
                        .arg(width)
                        .arg(value),
                    kSource);
    // Pads with blanks on the right, e.g. "x" becomes "x" and 24 blanks at width 25.
    return value.leftJustified(width, QLatin1Char(' '));
}

ado::FieldInfo field(const QString& name, ado::DataTypeEnum type, long size = 0) {
    ado::FieldInfo f;
    f.name = name;
    f.type = type;
    f.definedSize = size;
    // Every column is written as a fixed-width, updatable, nullable field.
    f.attributes = ado::adFldUpdatable | ado::adFldIsNullable | ado::adFldMayBeNull | ado::adFldFixed;
    return f;
}

} // namespace

std::optional<InstallRecord> readInstallRecord(const QString& path) {
    try {
        QFile file(path);
        // The size is checked before the file is opened, so an oversized file is never read; a
        // folder or a missing file also gives nullopt.
        if (!QFileInfo(path).isFile() || file.size() > kMaxRecordBytes || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const ado::RecordsetImage image = ado::rowsetFromXml(file.readAll());
        if (image.rows.empty())
            return std::nullopt;
        const auto& row = image.rows.front();
        // The first column whose name matches, ignoring case; an absent one gives nullopt, so
        // optional columns can be told from required ones.
        const auto column = [&](const QString& name) -> std::optional<QVariant> {
            for (int i = 0; i < image.fields.size(); ++i)
                if (image.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    return row.value(i);
            return std::nullopt;
        };
        const auto value = [&](const QString& name) {
            if (const std::optional<QVariant> v = column(name))
                return *v;
            // A required column that is missing raises Error 3265 out of the lookup.
            throw Error(3265, QStringLiteral("Item cannot be found in the collection: %1").arg(name), kSource);
        };
        InstallRecord record;
        record.name = value(kName).toString();
        record.destination = value(kDestination).toString();
        record.location = value(kLocation).toString();
        record.registerFlag = value(kRegister).toBool();
        // Optional: an absent column gives an empty hash; trimmed drops the blank padding.
        record.backupSha256 = column(kBackupSha256).value_or(QVariant()).toString().trimmed();
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void writeInstallRecord(const QString& path, const InstallRecord& record) {
    ado::RecordsetImage image;
    image.fields = {field(kName, ado::adWChar, InstallRecordNameWidth),
                    field(kDestination, ado::adWChar, InstallRecordPathWidth),
                    field(kLocation, ado::adWChar, InstallRecordPathWidth), field(kRegister, ado::adBoolean)};
    image.rows.push_back({padded(record.name, InstallRecordNameWidth, kName),
                          padded(record.destination, InstallRecordPathWidth, kDestination),
                          padded(record.location, InstallRecordPathWidth, kLocation), record.registerFlag});
    // Without a hash the record keeps the four columns the main program writes.
    if (!record.backupSha256.isEmpty()) {
        image.fields.push_back(field(kBackupSha256, ado::adWChar, InstallRecordSha256Width));
        image.rows.back().push_back(padded(record.backupSha256, InstallRecordSha256Width, kBackupSha256));
    }
    QString why;
    // saveWhole fills `why` on failure, and it is carried into the Error 75 message.
    if (!saveWhole(path, ado::rowsetToXml(image), &why))
        throw Error(75, QStringLiteral("Path/File access error: %1 (%2)").arg(path, why), kSource);
}

} // namespace lw
