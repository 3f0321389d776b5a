/*
 * Works out the folders the program reads and writes, and creates its own ones private to the
 * user. Data and config folders come from LOTWISE_HOME or the XDG variables on each call. Tests
 * can replace the program folder and the spare places through overrides, each guarded by its own
 * mutex. spareFolders() keeps only the candidates that refusalOf() accepts, and the dialog folders
 * are an in-memory map from a dialog kind to the last folder chosen.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStorageInfo>
#include <cerrno>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

QMutex g_programMutex;
QString g_programFolderOverride;

// An XDG base folder: the variable when it holds an absolute path (relative ones are to
// be ignored), else the given folder under the home folder.
QString xdgBase(const char* variable, const char* fallbackUnderHome) {
    // An unset variable and a relative one both fall through to the home folder, e.g.
    // XDG_DATA_HOME=data gives <home>/.local/share.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + QLatin1String(fallbackUnderHome));
}

QString lotwiseHome() {
    const QString home = qEnvironmentVariable("LOTWISE_HOME");
    // A relative LOTWISE_HOME is made absolute against the current folder; an unset or empty one
    // gives an empty text, which callers take as not set.
    return home.isEmpty() ? QString() : QDir::cleanPath(QDir(home).absolutePath());
}

QString ensured(const QString& path) {
    ensurePrivateFolder(path);
    return path;
}

} // namespace

bool ensurePrivateFolder(const QString& path) {
    QDir dir(path);
    // A folder already there is left as it is: its mode is not narrowed.
    if (dir.exists())
        return true;
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    // Only `path` itself gets mode 0700; parents that mkpath made on the way keep the default
    // mode.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString programFolder() {
    {
        QMutexLocker lock(&g_programMutex);
        if (!g_programFolderOverride.isEmpty())
            return g_programFolderOverride;
    }
    // /proc/self/exe works before (and without) a QCoreApplication.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath();
}

void setProgramFolderForTesting(const QString& folder) {
    QMutexLocker lock(&g_programMutex);
    g_programFolderOverride = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString dataFolder() {
    const QString home = lotwiseHome();
    return ensured(home.isEmpty() ? xdgBase("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Lotwise") : home);
}

QString configFolder() {
    const QString home = lotwiseHome();
    if (!home.isEmpty()) {
        // Made first so that a home folder this call creates is private too; ensured() on
        // home/config alone would set the mode of config only.
        ensurePrivateFolder(home);
        return ensured(home + QStringLiteral("/config"));
    }
    return ensured(xdgBase("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Lotwise"));
}

namespace {
QMutex g_spareMutex;
std::optional<SparePlaces> g_sparePlaces;

// A test's places are copied out under the lock; otherwise they are worked out again on every
// call, with no runtime folder when XDG_RUNTIME_DIR is unset or relative.
SparePlaces sparePlaces() {
    {
        QMutexLocker lock(&g_spareMutex);
        if (g_sparePlaces)
            return *g_sparePlaces;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return {QDir::isAbsolutePath(runtime) ? QDir::cleanPath(runtime) : QString(),
            QStringLiteral("/run/user/%1").arg(::getuid()), QStringLiteral("/var/tmp")};
}

// Why `path` may not hold spare copies, made first when `make`: empty when it is a folder of this
// user's own that nobody else may enter, and not a link (a shared folder such as /var/tmp lets
// anyone make a name first). `there` tells whether anything is there.
QString refusalOf(const QString& path, bool make, bool* there) {
    const QByteArray name = QFile::encodeName(path);
    *there = false;
    // The folder is made with mode 0700 at once; a name already there (EEXIST) is not an error,
    // since the checks below judge whatever holds it.
    if (make && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        return QStringLiteral("it could not be made (%1)").arg(qt_error_string(error));
    }
    struct stat st {};
    // lstat, not stat, so a link is judged as a link; nothing there gives no reason and `there`
    // stays false.
    if (::lstat(name.constData(), &st) != 0)
        return QString();
    *there = true;
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link, not a folder of its own");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("it belongs to another user");
    // Any group or other permission bit, e.g. mode 0750, refuses it.
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("other users may open it");
    return QString();
}
} // namespace

QStringList spareFolders(SpareUse use, QList<RefusedFolder>* refused) {
    const SparePlaces places = sparePlaces();
    QStringList candidates;
    const bool runtimeNamed = !places.runtime.isEmpty() && QFileInfo(places.runtime).isDir();
    if (runtimeNamed)
        candidates << places.runtime + QStringLiteral("/Lotwise");
    // An earlier start may have had the standard one, whatever this one has.
    if ((!runtimeNamed || use == SpareUse::Search) && QFileInfo(places.standardRuntime).isDir())
        candidates << places.standardRuntime + QStringLiteral("/Lotwise");
    // The kept folder is always a candidate, e.g. /var/tmp/Lotwise-1000 for user id 1000.
    candidates << places.kept + QStringLiteral("/Lotwise-%1").arg(::getuid());
    QStringList folders;
    for (const QString& folder : candidates) {
        bool there = false;
        const QString why = refusalOf(folder, use == SpareUse::Write, &there);
        // A folder that is not there is left out without a reason; a duplicate, e.g. a named
        // runtime equal to the standard one in Search, is kept once.
        if (why.isEmpty() && there && !folders.contains(folder))
            folders << folder;
        else if (!why.isEmpty() && refused)
            refused->append({folder, why});
    }
    return folders;
}

std::optional<SparePlaces> setSparePlacesForTesting(const std::optional<SparePlaces>& places) {
    QMutexLocker lock(&g_spareMutex);
    return std::exchange(g_sparePlaces, places);
}

bool hasNoRoom(const QString& folder) {
    const QStorageInfo disk(folder);
    // A disk whose size cannot be read counts as having room.
    return disk.isValid() && disk.bytesAvailable() < 64 * 1024;
}

// dataFolder() makes the data folder when missing; cleanPath folds "TEMP/../x" to "x".
QString dataPath(const QString& relative) { return QDir::cleanPath(dataFolder() + u'/' + relative); }

namespace {
struct DialogFolders {
    QMutex lock;
    QHash<QString, QString> byKind;
};
DialogFolders& dialogFolders() {
    static DialogFolders folders;
    return folders;
}
} // namespace

QString dialogFolder(const QString& kind, const QString& start) {
    DialogFolders& folders = dialogFolders();
    QMutexLocker locked(&folders.lock);
    const QString last = folders.byKind.value(kind);
    // A remembered folder that has since gone falls back to `start`.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : start;
}

void rememberDialogFolder(const QString& kind, const QString& chosenFile) {
    if (chosenFile.isEmpty())
        return;
    DialogFolders& folders = dialogFolders();
    QMutexLocker locked(&folders.lock);
    // Keeps the file's folder, not the file; a later choice of the same kind replaces it.
    folders.byKind.insert(kind, QFileInfo(chosenFile).absolutePath());
}

} // namespace lw
