#include "LWSnipeManager/PackageFolders.h"

#include "LWSnipeManager/PackagePreparer.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>

namespace LWSnipeManager::packages {

namespace {

// How long a package folder no record names is left after it last changed: the end may have
// cut its unpack short, or taken its result before anything was recorded. An unpack changes
// its folder at every entry and takes minutes at the most (1 GiB at the slowest disk); a day
// is far past that, and past any unpack of a second program on the same data folder.
constexpr qint64 kUnnamedFolderKeptSecs = 24 * 60 * 60;

bool pendingInstallUses(const PackageFolder& folder, const Surroundings& around) {
    const QString inside = folder.path + QLatin1Char('/');
    return std::any_of(around.pendingFiles.begin(), around.pendingFiles.end(),
                       [&inside](const QString& pending) { return pending.startsWith(inside); });
}

} // namespace

Surroundings lookAround() {
    Surroundings s;
    s.updatesAsNamed = QDir::cleanPath(lw::dataPath(QStringLiteral("TEMP/Updates")));
    s.updates = QFileInfo(s.updatesAsNamed).canonicalFilePath();
    s.updatesFolder = std::make_unique<lw::HeldFolder>(s.updates);
    if (!s.updatesFolder->isOpen())
        s.updates.clear();
    const QDir temp(lw::dataPath(QStringLiteral("TEMP")));
    for (const QString& record : temp.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        const std::optional<lw::InstallRecord> pending = lw::readInstallRecord(temp.filePath(record));
        if (!pending)
            continue;
        const QString location = QDir::cleanPath(pending->location.trimmed());
        s.pendingFiles << location;
        if (const QString real = QFileInfo(location).canonicalFilePath(); !real.isEmpty() && real != location)
            s.pendingFiles << real;
    }
    return s;
}

std::optional<PackageFolder> ownPackageFolder(const QString& folder, const QString& name, const Surroundings& around) {
    const QString clean = QDir::cleanPath(folder.trimmed());
    const QFileInfo info(clean);
    if (clean.isEmpty() || name.isEmpty() || !info.isAbsolute() || around.updates.isEmpty() ||
        !info.fileName().startsWith(PackageFolderPrefix(name)))
        return std::nullopt;
    // Directly in TEMP/Updates: named as the data folder's path names it (which is TEMP/Updates
    // whatever it resolves to), or as it really is.
    const QString above = info.absolutePath();
    if (above != around.updatesAsNamed && above != around.updates &&
        QFileInfo(above).canonicalFilePath() != around.updates)
        return std::nullopt;
    const std::optional<lw::FolderIdentity> identity = around.updatesFolder->identity(info.fileName());
    if (!identity)
        return std::nullopt;
    PackageFolder found{around.updates + QLatin1Char('/') + info.fileName(), info.fileName(), *identity};
    if (pendingInstallUses(found, around))
        return std::nullopt;
    return found;
}

QStringList packageFoldersByName() {
    // Read directly: the pass runs at every start and check, nearly always over no folder.
    QStringList names;
    const QByteArray updates = QFile::encodeName(lw::dataPath(QStringLiteral("TEMP/Updates")));
    DIR* dir = ::opendir(updates.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        // Which of them is a folder (not a link) is told by the pass's own look at each.
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (IsPackageFolderName(name))
            names << name;
    }
    ::closedir(dir);
    return names;
}

std::optional<PackageFolder> unnamedPackageFolder(const QString& name, const Surroundings& around) {
    if (around.updates.isEmpty())
        return std::nullopt;
    const std::optional<lw::FolderIdentity> identity = around.updatesFolder->identity(name);
    if (!identity)
        return std::nullopt;
    // The file system's own time of the last change, which nothing sets back.
    const qint64 nowNs = lw::Clock::instance().now().toMSecsSinceEpoch() * 1000000;
    if (nowNs - identity->changedNs < kUnnamedFolderKeptSecs * 1000000000)
        return std::nullopt;
    PackageFolder found{around.updates + QLatin1Char('/') + name, name, *identity};
    if (pendingInstallUses(found, around))
        return std::nullopt;
    return found;
}

} // namespace LWSnipeManager::packages
