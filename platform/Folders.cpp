#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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
