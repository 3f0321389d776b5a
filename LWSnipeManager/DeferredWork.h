#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The file work that needs the database or a plug-in file free, recorded in settings by an
// earlier run and done by the start-up before the database is opened. Each step clears its
// request before it acts: a step that fails is reported once and not tried at every later
// start, and it leaves the files as they were.
namespace LWSnipeManager {

struct DeferredProblem {
    QString title;
    QString text;
};

// Plugins/RemoveFile: deletes the plug-in file whose deletion failed during the last start.
std::optional<DeferredProblem> RemovePluginFileAtStart();
// Application/ResetDatabase "TRUE" (exactly): deletes the database with its journal files.
std::optional<DeferredProblem> ResetDatabaseAtStart();
// Application/RestoreDatabase: puts a copy of the named backup in place of the database,
// keeping the database as database.tmp. The copy must be a complete database of this
// program; the live database itself is refused as a source.
std::optional<DeferredProblem> RestoreDatabaseAtStart();

// The files SQLite keeps beside a database ("-journal", "-wal", "-shm"), which belong to
// that one file and must move or go with it.
const QStringList& DatabaseCompanionSuffixes();
// Deletes the database file and its companions; false when one of them is still there.
bool RemoveDatabaseFiles(const QString& path);
// What a file offered as this program's database turned out to be.
enum class DatabaseCheck {
    Valid,        // a sound database that holds MetaTable
    NotOurs,      // a sound database of something else (no MetaTable)
    NotADatabase, // a file that is no database at all
    Unreadable,   // damaged, missing or not readable
};
// Checks `path` without writing anything beside it: no log, index or journal file is made
// there, and what a log or journal beside it holds is read as part of it. `why` says what is
// wrong when it is not Valid.
DatabaseCheck CheckProgramDatabase(const QString& path, QString* why = nullptr);
// Whether `path` is a sound database of this program (CheckProgramDatabase gives Valid).
bool IsProgramDatabase(const QString& path, QString* why = nullptr);
// Whether `path` names the database file `live` or one of its companions, links resolved
// (the file `path` need not exist).
bool IsDatabaseOrCompanion(const QString& live, const QString& path);

// Clears a reset or restore that waits for a restart which is not going to happen (the
// launcher is missing, or the program ended without restarting), so that it is not carried
// out at some later, unexpected start. Gives one text for the user per request cleared;
// `why` says why the restart did not happen.
QStringList DropDeferredDatabaseWork(const QString& why);

// The program ends without the restart. A reset or restore whose restart the user was told
// is postponed (`restartPostponed`) stays and is carried out at the next start; gives one
// text for the user per request kept. Otherwise as DropDeferredDatabaseWork.
QStringList SettleDeferredDatabaseWork(bool restartPostponed, const QString& why);

} // namespace LWSnipeManager
