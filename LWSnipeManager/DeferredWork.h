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
// Whether `path` opens as a sound database of this program (it holds MetaTable).
bool IsProgramDatabase(const QString& path, QString* why = nullptr);

} // namespace LWSnipeManager
