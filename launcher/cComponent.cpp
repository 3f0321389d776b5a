/*
 * Carries out one install record. Load reads the record and derives the destination, backup and
 * backup-record paths. Update copies the file being replaced into BACKUP/ and renames the prepared
 * file in. RollBack either restores that backup or removes what Update added. Load must run first,
 * because requireAllowed raises when nothing was loaded or the destination was refused. Update
 * leaves flags that RollBack and currentDataFile read, so they undo or locate only what this
 * object did.
 */
#include "launcher/cComponent.h"

#include "launcher/FileHelpers.h"
#include "launcher/RegistrationMark.h"
#include "platform/Error.h"
#include "platform/InstallRecord.h"
#include "platform/PathConfinement.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lwlaunch {
using lw::destinationRefusal;
using lw::InstallRecord;
using lw::normalisedRelative;
using lw::preparedFileRefusal;
using lw::readInstallRecord;

namespace {

const QString kSource = QStringLiteral("cComponent");

} // namespace

cComponent::cComponent(LaunchFolders folders) : m_folders(std::move(folders)) {}

void cComponent::Load() {
    // A missing or unreadable record returns with m_loaded false and every path empty, which
    // requireAllowed later turns into an error.
    if (!FileExists(DataFile))
        return;
    const std::optional<InstallRecord> record = readInstallRecord(DataFile);
    if (!record)
        return;
    m_loaded = true;
    m_record = {record->name.trimmed(), record->destination.trimmed(), record->location.trimmed(), record->registerFlag,
                record->backupSha256};
    m_name = record->name.trimmed();
    m_backupSha256 = record->backupSha256;
    m_location = record->location.trimmed();
    m_register = record->registerFlag;
    // One normalised relative path places both the destination and its backup.
    const QString relative = normalisedRelative(record->destination.trimmed());
    m_destination = m_folders.program + QLatin1Char('/') + relative;
    // Backups keep the path below the program folder: two components of the same file name
    // in different folders must not share one backup.
    m_backupFile = m_folders.backupFiles() + QLatin1Char('/') + relative;
    // Only the record's file name is kept, directly under BACKUP/ rather than its files folder.
    m_backupDataFile = m_folders.backup() + QLatin1Char('/') + QFileInfo(DataFile).fileName();
    // Judged on the raw destination text, not the normalised one.
    m_refusal = destinationRefusal(m_folders.program, record->destination);
}

QString cComponent::currentDataFile() const { return m_recordMoved ? m_backupDataFile : DataFile; }

QString cComponent::updateRefusal() const {
    // A refused record, or an unread one with an empty m_refusal, reports m_refusal as it is; only
    // a loaded, accepted record has its prepared file checked against TEMP/.
    if (!m_refusal.isEmpty() || !m_loaded)
        return m_refusal;
    return preparedFileRefusal(m_folders.temp(), m_location);
}

void cComponent::requireAllowed() const {
    if (!m_loaded)
        throw lw::Error(5, QStringLiteral("The install record %1 could not be read.").arg(DataFile), kSource);
    if (!m_refusal.isEmpty())
        throw lw::Error(5, QStringLiteral("The install record %1 is refused: %2.").arg(DataFile, m_refusal), kSource);
}

void cComponent::clearRegistration() const {
    if (m_register)
        clearRegistrationMark(m_destination);
}

bool cComponent::Update() {
    // Both checks raise before any file is touched; later failures return false with m_failure
    // set.
    requireAllowed();
    const QString refused = updateRefusal();
    if (!refused.isEmpty())
        throw lw::Error(5, QStringLiteral("The install record %1 is refused: %2.").arg(DataFile, refused), kSource);
    m_updateRan = true;
    m_failure.clear();
    // No prepared file means nothing to install: success, with every undo flag except m_updateRan
    // still false.
    if (!FileExists(m_location))
        return true;
    try {
        if (FileExists(m_destination)) {
            m_destinationExisted = true;
            // The mark is cleared before the old file is touched and again once the new one is in
            // place.
            clearRegistration();
            EnsureFolder(QFileInfo(m_backupFile).absolutePath());
            QByteArray sha256;
            if (!SafeCopy(m_destination, m_backupFile, &m_failure, &sha256))
                return false;
            m_backupMade = true;
            // Lets backupDamage later tell this backup from a changed one.
            m_backupSha256 = QString::fromLatin1(sha256);
            // The record goes to BACKUP/ with what a roll-back has to find there.
            lw::InstallRecord kept = m_record;
            kept.backupSha256 = m_backupSha256;
            lw::writeInstallRecord(m_backupDataFile, kept);
            m_recordMoved = true;
            // Once the backup record exists the original goes, and currentDataFile points at
            // BACKUP/.
            QFile::remove(DataFile);
        }
        EnsureFolder(QFileInfo(m_destination).absolutePath());
        // A failure here leaves m_backupMade true, so RollBack renames the backup back over the
        // destination.
        if (!SafeRename(m_location, m_destination, &m_failure))
            return false;
        m_installed = true;
        clearRegistration();
        return true;
    } catch (const lw::Error& e) {
        // Any lw::Error from the steps above becomes a false result with its text as the failure.
        m_failure = e.description();
        return false;
    }
}

QString cComponent::backupDamage() const {
    const QString backup = QDir::toNativeSeparators(m_backupFile);
    const QFileInfo info(m_backupFile);
    // Checks run cheapest first; the SHA-256 is read only for a non-empty regular file.
    if (!FileExists(m_backupFile))
        return QStringLiteral("its backed-up file %1 is missing").arg(backup);
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("its backed-up file %1 is not a file").arg(backup);
    if (info.size() == 0)
        return QStringLiteral("its backed-up file %1 is empty").arg(backup);
    // A record from before the launcher kept the SHA-256 has nothing to compare with.
    if (!m_backupSha256.isEmpty() &&
        QString::fromLatin1(lw::sha256OfFile(m_backupFile)).compare(m_backupSha256, Qt::CaseInsensitive) != 0)
        return QStringLiteral("its backed-up file %1 is not the file the update replaced (it was changed or damaged)")
            .arg(backup);
    return {};
}

void cComponent::RollBack() {
    requireAllowed();
    // A roll-back offered after a failed start restores the backup its record names; a failed
    // Update of this object, only the backup it made itself.
    if (!m_updateRan || m_backupMade) {
        // Checked before anything changes, so a damaged backup leaves the destination untouched.
        const QString damage = backupDamage();
        if (!damage.isEmpty())
            throw lw::Error(5, damage, kSource);
        clearRegistration();
        EnsureFolder(QFileInfo(m_destination).absolutePath());
        QString error;
        // The rename consumes the backup, so a second RollBack would find it missing.
        if (!SafeRename(m_backupFile, m_destination, &error))
            throw lw::Error(5, QStringLiteral("Could not restore %1: %2").arg(m_destination, error), kSource);
        clearRegistration();
        return;
    }
    // Installed with no earlier destination means Update added a new file; removing it restores
    // the folder's earlier state.
    if (m_updateRan && m_installed && !m_destinationExisted) {
        clearRegistration();
        if (!QFile::remove(m_destination))
            throw lw::Error(5, QStringLiteral("Could not remove %1, which the failed update added.").arg(m_destination),
                            kSource);
    }
}

} // namespace lwlaunch
