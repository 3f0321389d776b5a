/*
 * Carries out, at start-up, the requests kept in the settings: deleting a plugin file, resetting
 * the database and restoring a backup over it. Each of these clears its request before acting, so
 * a step that fails is reported once as a DeferredProblem and not tried again at every start. The
 * database helpers treat a database as its main file plus its -journal, -wal and -shm companions
 * when removing, moving or matching it. Backups are checked without writing beside them, either
 * read as immutable or copied to a private folder. The drop and settle functions turn pending
 * requests into messages when the restart does not happen or is put off.
 */
#include "LWSnipeManager/DeferredWork.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

namespace LWSnipeManager {

namespace {

const QString ApplicationSection = QStringLiteral("Application");
// The value that means no request, for both the restore and the plugin removal.
const QString NoneValue = QStringLiteral("NONE");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Clears a request before it is carried out; a request that cannot be cleared is not
// carried out either, or it would be carried out again at every start.
std::optional<DeferredProblem> clearRequest(const QString& section, const QString& key, const QString& value,
                                            const QString& title) {
    try {
        LWTypeLibrary::LWSetSetting(section, key, value);
        return std::nullopt;
    } catch (const std::exception& e) {
        return DeferredProblem{title, QStringLiteral("The request could not be cleared, so it was not carried out: ") +
                                          DescriptionOf(e)};
    }
}

// Moves a database file with its companions; puts back what moved when a step fails.
bool moveDatabaseFiles(const QString& from, const QString& to) {
    // The target set is emptied first, since QFile::rename does not replace an existing file.
    if (!RemoveDatabaseFiles(to))
        return false;
    QStringList moved;
    // The main file goes first, then each companion that exists; missing ones are skipped.
    for (const QString& suffix : QStringList{QString()} + DatabaseCompanionSuffixes()) {
        if (!QFile::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix)) {
            // Only the suffixes already moved are put back, so a failure on -wal returns the main
            // file and leaves nothing half moved.
            for (const QString& back : moved)
                QFile::rename(to + back, from + back);
            return false;
        }
        moved << suffix;
    }
    return true;
}

// The path with links resolved, for a file that may not exist.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath is empty for a folder that does not exist; the plain absolute path is kept
    // then. With a link /data to /mnt/d, "/data/x.db" becomes "/mnt/d/x.db" even when x.db is
    // missing.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString file = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    const QString target = QFileInfo(file).canonicalFilePath();
    return target.isEmpty() ? file : target;
}

// Opens `name` with `flags` and checks it: sound, and holding MetaTable.
DatabaseCheck checkDatabaseFile(const QString& name, int flags, QString& why) {
    sqlite3* db = nullptr;
    const auto close = qScopeGuard([&] { sqlite3_close_v2(db); });
    if (sqlite3_open_v2(name.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open may still give a handle that carries the message; no handle at all is
        // taken as a failed allocation.
        why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        return DatabaseCheck::Unreadable;
    }
    // Gives a lock held by another connection up to two seconds before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    const auto single = [&](const char* sql, QString& value) {
        sqlite3_stmt* statement = nullptr;
        const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_ROW) {
            why = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        // Only the first column of the first row is read; both queries answer in one value.
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        return true;
    };
    QString check, tables;
    if (!single("PRAGMA quick_check", check)) {
        // SQLITE_NOTADB sets a file that is not a database apart from one that cannot be read.
        if (sqlite3_errcode(db) != SQLITE_NOTADB)
            return DatabaseCheck::Unreadable;
        why = QStringLiteral("it is not a database");
        return DatabaseCheck::NotADatabase;
    }
    // quick_check answers "ok" for a sound file; anything else is its first finding, shown to the
    // user.
    if (check != QLatin1String("ok")) {
        why = QStringLiteral("the file is damaged: ") + check;
        return DatabaseCheck::Unreadable;
    }
    if (!single("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'MetaTable' COLLATE NOCASE",
                tables))
        return DatabaseCheck::Unreadable;
    // A sound database without MetaTable belongs to something else.
    if (tables.toInt() == 0) {
        why = QStringLiteral("it is not a Lotwise database");
        return DatabaseCheck::NotOurs;
    }
    return DatabaseCheck::Valid;
}

} // namespace

const QStringList& DatabaseCompanionSuffixes() {
    // The same list serves removing, moving and matching, so all three agree on which files make
    // up a database.
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

bool RemoveDatabaseFiles(const QString& path) {
    bool removed = true;
    // Goes on after a failure so that as much as possible is removed; true only when no existing
    // file was left in place.
    for (const QString& suffix : QStringList{QString()} + DatabaseCompanionSuffixes()) {
        if (QFile::exists(path + suffix) && !QFile::remove(path + suffix))
            removed = false;
    }
    return removed;
}

DatabaseCheck CheckProgramDatabase(const QString& path, QString* why) {
    QString reason;
    const DatabaseCheck result = [&] {
        // A folder or a missing path is refused before SQLite could create an empty file there.
        if (!QFileInfo(path).isFile()) {
            reason = QStringLiteral("the file was not found");
            return DatabaseCheck::Unreadable;
        }
        // A file alone is read as it stands ("immutable"), which makes SQLite leave its folder
        // alone. A file with a log or journal beside it is read from a private copy of the
        // set, since SQLite would make its index file beside a log it reads.
        bool alone = true;
        for (const QString& suffix : DatabaseCompanionSuffixes())
            alone = alone && !QFileInfo::exists(path + suffix);
        if (alone)
            return checkDatabaseFile(
                QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                    QStringLiteral("?mode=ro&immutable=1"),
                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason);
        const QString temp = lw::dataPath(QStringLiteral("TEMP"));
        QDir().mkpath(temp);
        // The folder, with the copy in it, is removed when this lambda returns.
        QTemporaryDir copyFolder(temp + QStringLiteral("/check-XXXXXX"));
        const QString copy = copyFolder.filePath(QStringLiteral("check.db"));
        bool copied = copyFolder.isValid() && QFile::copy(path, copy);
        // Only the journal and the log are copied; they hold what SQLite must complete or roll
        // back.
        for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
            if (copied && QFileInfo::exists(path + suffix))
                copied = QFile::copy(path + suffix, copy + suffix);
        if (!copied) {
            reason = QStringLiteral("it could not be read");
            return DatabaseCheck::Unreadable;
        }
        // Read-write on the copy, so that whatever SQLite writes while replaying the journal or
        // log stays in the private folder.
        return checkDatabaseFile(copy, SQLITE_OPEN_READWRITE, reason);
    }();
    if (why)
        *why = reason;
    return result;
}

bool IsProgramDatabase(const QString& path, QString* why) {
    return CheckProgramDatabase(path, why) == DatabaseCheck::Valid;
}

bool IsDatabaseOrCompanion(const QString& live, const QString& path) {
    const QString liveFile = resolvedPath(live);
    const QString file = resolvedPath(path);
    // The path matches the live file itself or one of its companions: with live "/a/db",
    // "/a/db-wal" matches.
    for (const QString& suffix : QStringList{QString()} + DatabaseCompanionSuffixes())
        if (file == liveFile + suffix)
            return true;
    return false;
}

// Cancels a pending reset and a pending restore, with one message for each one cleared. When the
// settings cannot be written, one message says the request stays and is carried out at the next
// start.
QStringList DropDeferredDatabaseWork(const QString& why) {
    QStringList told;
    try {
        if (LWTypeLibrary::LWGetSetting(ApplicationSection, QStringLiteral("ResetDatabase"), QStringLiteral("FALSE")) ==
            QLatin1String("TRUE")) {
            LWTypeLibrary::LWSetSetting(ApplicationSection, QStringLiteral("ResetDatabase"), QStringLiteral("FALSE"));
            told << QStringLiteral("The database was not reset: %1.  Your database is unchanged.").arg(why);
        }
        const QString source =
            LWTypeLibrary::LWGetSetting(ApplicationSection, QStringLiteral("RestoreDatabase"), NoneValue);
        if (source != NoneValue) {
            LWTypeLibrary::LWSetSetting(ApplicationSection, QStringLiteral("RestoreDatabase"), NoneValue);
            told << QStringLiteral("The backup %1 was not restored: %2.  Your database is unchanged.")
                        .arg(native(source), why);
        }
    } catch (const std::exception& e) {
        told << QStringLiteral("A database reset or restore that is waiting for a restart could not be cancelled: "
                               "%1.  It is carried out at the next start of Lotwise.")
                    .arg(DescriptionOf(e));
    }
    return told;
}

QStringList SettleDeferredDatabaseWork(bool restartPostponed, const QString& why) {
    // A restart that was refused, not put off, drops the requests; a put-off one only reports them
    // and changes nothing.
    if (!restartPostponed)
        return DropDeferredDatabaseWork(why);
    QStringList told;
    try {
        if (LWTypeLibrary::LWGetSetting(ApplicationSection, QStringLiteral("ResetDatabase"), QStringLiteral("FALSE")) ==
            QLatin1String("TRUE"))
            told << QStringLiteral("The database is reset at the next start of Lotwise.");
        const QString source =
            LWTypeLibrary::LWGetSetting(ApplicationSection, QStringLiteral("RestoreDatabase"), NoneValue);
        if (source != NoneValue)
            told << QStringLiteral("The backup %1 is restored at the next start of Lotwise.").arg(native(source));
    } catch (const std::exception& e) {
        told << DescriptionOf(e);
    }
    return told;
}

std::optional<DeferredProblem> RemovePluginFileAtStart() {
    const QString title = QStringLiteral("Remove Plugin");
    const QString path =
        LWTypeLibrary::LWGetSetting(QStringLiteral("Plugins"), QStringLiteral("RemoveFile"), NoneValue);
    if (path == NoneValue)
        return std::nullopt;
    // Cleared before the file is deleted: a file that cannot be deleted is then reported once, not
    // at every start.
    if (auto problem = clearRequest(QStringLiteral("Plugins"), QStringLiteral("RemoveFile"), NoneValue, title))
        return problem;
    // A file that is already gone is not a problem.
    if (FileExists(path) && !QFile::remove(path))
        return DeferredProblem{title, QStringLiteral("The plugin file %1 could not be deleted.  Please delete it "
                                                     "yourself; it is loaded again until it is gone.")
                                          .arg(native(path))};
    return std::nullopt;
}

std::optional<DeferredProblem> ResetDatabaseAtStart() {
    const QString title = QStringLiteral("Emergency Reset Database");
    const QString value =
        LWTypeLibrary::LWGetSetting(ApplicationSection, QStringLiteral("ResetDatabase"), QStringLiteral("FALSE"));
    if (value == QLatin1String("FALSE"))
        return std::nullopt;
    if (auto problem =
            clearRequest(ApplicationSection, QStringLiteral("ResetDatabase"), QStringLiteral("FALSE"), title))
        return problem;
    // Any value other than FALSE and TRUE is cleared without a reset: "yes" becomes FALSE and the
    // database stays.
    if (value != QLatin1String("TRUE"))
        return std::nullopt;
    // Every companion removal is attempted; any file left makes this a problem.
    if (!RemoveDatabaseFiles(DatabasePath()))
        return DeferredProblem{title, QStringLiteral("The database %1 could not be deleted, so it was not reset.  "
                                                     "Lotwise goes on with it.")
                                          .arg(native(DatabasePath()))};
    return std::nullopt;
}

std::optional<DeferredProblem> RestoreDatabaseAtStart() {
    const QString title = QStringLiteral("Restore Database Backup");
    const QString source =
        LWTypeLibrary::LWGetSetting(ApplicationSection, QStringLiteral("RestoreDatabase"), NoneValue);
    if (source == NoneValue)
        return std::nullopt;
    if (auto problem = clearRequest(ApplicationSection, QStringLiteral("RestoreDatabase"), NoneValue, title))
        return problem;
    auto failed = [&](const QString& reason) {
        return DeferredProblem{title, QStringLiteral("The backup %1 was not restored: %2.  Your database was not "
                                                     "changed.")
                                          .arg(native(source), reason)};
    };
    const QString database = DatabasePath();
    if (!FileExists(source))
        return failed(QStringLiteral("the file was not found"));
    // Restoring the database over itself would remove it before copying, and lose it.
    if (IsDatabaseOrCompanion(database, source))
        return failed(QStringLiteral("it is the database itself"));

    // The backup is copied and checked before anything of the database is touched. Its own
    // journal goes with it, so that SQLite completes or rolls back what the journal holds.
    const QString copy = lw::dataPath(QStringLiteral("database.restore"));
    // A copy left over from an earlier attempt is cleared so its companions cannot mix with the
    // new ones.
    RemoveDatabaseFiles(copy);
    bool copied = CopyFile(source, copy);
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (copied && QFile::exists(source + suffix))
            copied = CopyFile(source + suffix, copy + suffix);
    // A copy shorter or longer than its source counts as failed, even when CopyFile reported
    // success.
    if (!copied || QFileInfo(copy).size() != QFileInfo(source).size()) {
        RemoveDatabaseFiles(copy);
        return failed(QStringLiteral("it could not be copied"));
    }
    QString why;
    // The copy is checked, not the source, so what gets checked is exactly what will be put in
    // place.
    if (!IsProgramDatabase(copy, &why)) {
        RemoveDatabaseFiles(copy);
        return failed(why);
    }
    const QString kept = lw::dataPath(QStringLiteral("database.tmp"));
    // The current database moves aside to database.tmp; with no database there is nothing to move
    // and this step succeeds.
    if (!RemoveDatabaseFiles(kept) || (FileExists(database) && !moveDatabaseFiles(database, kept))) {
        RemoveDatabaseFiles(copy);
        return failed(QStringLiteral("the database could not be moved to ") + native(kept));
    }
    if (!moveDatabaseFiles(copy, database)) {
        // The old database is moved back, so a failure here leaves the database as it was.
        moveDatabaseFiles(kept, database);
        RemoveDatabaseFiles(copy);
        return failed(QStringLiteral("the copy could not be put in place"));
    }
    // On success database.tmp still holds the previous database, until the next restore clears it.
    return std::nullopt;
}

} // namespace LWSnipeManager
