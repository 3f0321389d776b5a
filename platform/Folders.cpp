#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace lw
