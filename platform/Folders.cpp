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
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + QLatin1String(fallbackUnderHome));
}

QString lotwiseHome() {
    const QString home = qEnvironmentVariable("LOTWISE_HOME");
    return home.isEmpty() ? QString() : QDir::cleanPath(QDir(home).absolutePath());
}

QString ensured(const QString& path) {
    ensurePrivateFolder(path);
    return path;
}

} // namespace

bool ensurePrivateFolder(const QString& path) {
    QDir dir(path);
    if (dir.exists())
        return true;
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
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
        ensurePrivateFolder(home);
        return ensured(home + QStringLiteral("/config"));
    }
    return ensured(xdgBase("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Lotwise"));
}

namespace {
QMutex g_spareMutex;
QStringList g_spareOverride;

// `path` made when missing; given only when it is a folder of this user's own that nobody else
// may enter, and not a link: a shared folder such as /var/tmp lets anyone make a name first.
bool privateFolderOfMine(const QString& path, bool make) {
    const QByteArray name = QFile::encodeName(path);
    if (make && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}
} // namespace

QStringList spareFolders(bool make) {
    {
        QMutexLocker lock(&g_spareMutex);
        if (!g_spareOverride.isEmpty())
            return g_spareOverride;
    }
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        privateFolderOfMine(QDir::cleanPath(runtime) + QStringLiteral("/Lotwise"), make))
        folders << QDir::cleanPath(runtime) + QStringLiteral("/Lotwise");
    const QString kept = QStringLiteral("/var/tmp/Lotwise-%1").arg(::getuid());
    if (privateFolderOfMine(kept, make))
        folders << kept;
    return folders;
}

QStringList setSpareFoldersForTesting(const QStringList& folders) {
    QMutexLocker lock(&g_spareMutex);
    const QStringList before = std::exchange(g_spareOverride, {});
    for (const QString& folder : folders) {
        ensurePrivateFolder(folder);
        g_spareOverride << QDir::cleanPath(QDir(folder).absolutePath());
    }
    return before;
}

bool hasNoRoom(const QString& folder) {
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < 64 * 1024;
}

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
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : start;
}

void rememberDialogFolder(const QString& kind, const QString& chosenFile) {
    if (chosenFile.isEmpty())
        return;
    DialogFolders& folders = dialogFolders();
    QMutexLocker locked(&folders.lock);
    folders.byKind.insert(kind, QFileInfo(chosenFile).absolutePath());
}

} // namespace lw
