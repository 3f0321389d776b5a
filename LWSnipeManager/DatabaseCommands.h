#pragma once

#include <QString>
#include <functional>
#include <optional>

// The File menu's commands that replace the database. Neither touches the open database:
// each records its request in the settings and asks for a restart, and the next start-up
// carries the request out before the database is opened (see DeferredWork.h).
namespace LWSnipeManager {

// Asks the user for a file: the path, or nullopt (or an empty path) when cancelled. The
// main window passes its common-dialog choosers.
using FileChooser = std::function<std::optional<QString>()>;

// "Emergency Reset Database": three confirmations, then the request to delete the database
// (a new, empty one is made at the next start) and a restart.
void EmergencyResetDatabase();

// "Restore Database Backup...": the file, the backup check, a confirmation, then the request
// to put the file in place of the database and a restart. The database in use is refused.
// The check reads the whole file, so it runs on a worker while the events of this thread
// (the scheduler's tick among them) go on; user input waits for it.
void RestoreDatabaseBackup(const FileChooser& chooseBackup);

// Whether `fileName` may be restored: a sound database of this program, read without
// writing anything beside it. A file that cannot be read as a database is told as
// "Database Confirmation Failure"; a database of something else is refused silently.
bool IsValidDatabase(const QString& fileName);

} // namespace LWSnipeManager
