#pragma once

#include "launcher/LaunchFolders.h"
#include "platform/InstallRecord.h"

#include <QString>

namespace lwlaunch {

// One install record: puts its prepared file in place (Update), keeping the file it
// replaces in BACKUP/, and puts that file back (RollBack).
//
// The destination is never missing while this works: the old file is copied to BACKUP/
// and the new one renamed over it in one step; a roll-back renames the backup over it.
class cComponent {
public:
    explicit cComponent(LaunchFolders folders);

    // The full path of the install record; set before Load.
    QString DataFile;

    // Reads the record of DataFile and works out the paths. A record that cannot be read
    // leaves every path empty (isLoaded() false); nothing is raised.
    void Load();
    // Installs the prepared file. True when done or when there is no prepared file; false
    // when a step failed (failure() says which), leaving the rest to RollBack.
    bool Update();
    // Puts the backup of the destination back; after a failed Update of this object, also
    // removes a component that the update added. Raises lw::Error when a step fails, and
    // before anything is changed when the backup is missing, empty or not the file the update
    // replaced (its record holds that file's SHA-256).
    //
    // A record written before the launcher kept the SHA-256 has none: its backup is restored
    // when it is a file that is not empty, since nothing else tells it from the original.
    void RollBack();

    bool isLoaded() const { return m_loaded; }
    // Why the record must not be obeyed: its destination lies outside the program folder.
    // Empty when it may.
    const QString& refusal() const { return m_refusal; }
    // Why Update must not run: refusal(), or a prepared file outside TEMP/.
    QString updateRefusal() const;
    // What made the last Update fail.
    const QString& failure() const { return m_failure; }
    // Where the record file is now: DataFile, or BackupDataFile once Update moved it there.
    QString currentDataFile() const;

    const QString& name() const { return m_name; }
    const QString& Destination() const { return m_destination; }
    const QString& location() const { return m_location; }
    bool registerFlag() const { return m_register; }
    const QString& BackupFile() const { return m_backupFile; }
    const QString& BackupDataFile() const { return m_backupDataFile; }

private:
    void requireAllowed() const;
    // What keeps the backup from being restored; empty when nothing does.
    QString backupDamage() const;
    void clearRegistration() const;

    LaunchFolders m_folders;
    bool m_loaded = false;
    lw::InstallRecord m_record; // as read
    QString m_refusal;
    QString m_failure;
    QString m_name;
    QString m_destination;
    QString m_location;
    bool m_register = false;
    QString m_backupFile;
    QString m_backupDataFile;
    QString m_backupSha256; // of the file that BackupFile holds; empty: not known

    // What this object's Update did, so that its RollBack undoes exactly that and never
    // restores a backup left by an earlier installation.
    bool m_updateRan = false;
    bool m_destinationExisted = false;
    bool m_backupMade = false;
    bool m_recordMoved = false;
    bool m_installed = false;
};

} // namespace lwlaunch
