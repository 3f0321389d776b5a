#include "LWSnipeManager/DeferredWork.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LWSnipeManager {

namespace {

const QString ApplicationSection = QStringLiteral("Application");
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
    if (!RemoveDatabaseFiles(to))
        return false;
    QStringList moved;
    for (const QString& suffix : QStringList{QString()} + DatabaseCompanionSuffixes()) {
        if (!QFile::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix)) {
            for (const QString& back : moved)
                QFile::rename(to + back, from + back);
            return false;
        }
        moved << suffix;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

const QStringList& DatabaseCompanionSuffixes() {
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

bool RemoveDatabaseFiles(const QString& path) {
    bool removed = true;
    for (const QString& suffix : QStringList{QString()} + DatabaseCompanionSuffixes()) {
        if (QFile::exists(path + suffix) && !QFile::remove(path + suffix))
            removed = false;
    }
    return removed;
}

bool IsProgramDatabase(const QString& path, QString* why) {
    try {
        lw::ado::Connection connection;
        connection.Open(path);
        const QString check = connection.Execute(QStringLiteral("PRAGMA quick_check"))->Collect(0).toString();
        if (check != QLatin1String("ok")) {
            if (why)
                *why = QStringLiteral("the file is damaged: ") + check;
            return false;
        }
        const int tables = connection
                               .Execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                                       "AND name = 'MetaTable' COLLATE NOCASE"))
                               ->Collect(0)
                               .toInt();
        connection.Close();
        if (tables == 0 && why)
            *why = QStringLiteral("it is not a Lotwise database");
        return tables > 0;
    } catch (const std::exception& e) {
        if (why)
            *why = DescriptionOf(e);
        return false;
    }
}

std::optional<DeferredProblem> RemovePluginFileAtStart() {
    const QString title = QStringLiteral("Remove Plugin");
    const QString path =
        LWTypeLibrary::LWGetSetting(QStringLiteral("Plugins"), QStringLiteral("RemoveFile"), NoneValue);
    if (path == NoneValue)
        return std::nullopt;
    if (auto problem = clearRequest(QStringLiteral("Plugins"), QStringLiteral("RemoveFile"), NoneValue, title))
        return problem;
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
    if (value != QLatin1String("TRUE"))
        return std::nullopt;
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
    if (sameFile(source, database))
        return failed(QStringLiteral("it is the database itself"));

    // The backup is copied and checked before anything of the database is touched. Its own
    // journal goes with it, so that SQLite completes or rolls back what the journal holds.
    const QString copy = lw::dataPath(QStringLiteral("database.restore"));
    RemoveDatabaseFiles(copy);
    bool copied = CopyFile(source, copy);
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (copied && QFile::exists(source + suffix))
            copied = CopyFile(source + suffix, copy + suffix);
    if (!copied || QFileInfo(copy).size() != QFileInfo(source).size()) {
        RemoveDatabaseFiles(copy);
        return failed(QStringLiteral("it could not be copied"));
    }
    QString why;
    if (!IsProgramDatabase(copy, &why)) {
        RemoveDatabaseFiles(copy);
        return failed(why);
    }
    const QString kept = lw::dataPath(QStringLiteral("database.tmp"));
    if (!RemoveDatabaseFiles(kept) || (FileExists(database) && !moveDatabaseFiles(database, kept))) {
        RemoveDatabaseFiles(copy);
        return failed(QStringLiteral("the database could not be moved to ") + native(kept));
    }
    if (!moveDatabaseFiles(copy, database)) {
        moveDatabaseFiles(kept, database);
        RemoveDatabaseFiles(copy);
        return failed(QStringLiteral("the copy could not be put in place"));
    }
    return std::nullopt;
}

} // namespace LWSnipeManager
