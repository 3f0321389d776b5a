#include "platform/RegistryHive.h"

#include "platform/Notices.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <sys/stat.h>

namespace lw::detail {

namespace {

// A text stored by another writer through QSettings may come back as a list or other type.
QString storedText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

// A hive file that QSettings cannot parse, or that holds bytes it never writes, would be
// rewritten from the little that was read at the next write: `damaged` says so, and the caller
// sets it aside. One parse serves both, as a hive of thousands of keys takes a while to parse
// and every write finds the file changed by the one before.
std::shared_ptr<const HiveNode> parseHive(const QString& file, bool* damaged) {
    {
        QFile f(file);
        *damaged = f.open(QIODevice::ReadOnly) && f.readAll().contains('\0');
    }
    auto root = std::make_shared<HiveNode>();
    QSettings s(file, QSettings::IniFormat);
    const QStringList keys = s.allKeys();
    *damaged = *damaged || s.status() == QSettings::FormatError;
    for (const QString& key : keys) {
        const QStringList parts = key.split(u'/');
        HiveNode* node = root.get();
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            HiveNode& child = node->groups[fold(parts[i])];
            if (child.stored.isEmpty())
                child.stored = parts[i];
            node = &child;
        }
        node->values[fold(parts.last())] = {parts.last(), storedText(s.value(key))};
    }
    return root;
}

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QMutex g_cacheMutex;
QHash<QString, std::pair<FileStamp, std::shared_ptr<const HiveNode>>> g_cache;

// The notice to give for a damaged hive file, set aside so that the settings start again from
// their defaults.
QString setDamagedAside(const QString& file) {
    const QString aside = setFileAside(file);
    const QString name = QFileInfo(file).fileName();
    if (aside.isEmpty())
        return QStringLiteral("The settings file %1 is damaged and cannot be moved aside; settings are not saved "
                              "until it is repaired.")
            .arg(name);
    return QStringLiteral("The settings file %1 could not be read; it was kept as %2 and the settings start again "
                          "from their defaults.")
        .arg(name, QFileInfo(aside).fileName());
}

} // namespace

std::shared_ptr<const HiveNode> hiveSnapshot(const QString& file) {
    QString notice;
    std::shared_ptr<const HiveNode> root;
    {
        FileStamp stamp = stampOf(file);
        QMutexLocker lock(&g_cacheMutex);
        auto it = g_cache.find(file);
        if (it != g_cache.end() && it->first == stamp)
            return it->second;
        bool damaged = false;
        root = stamp.exists ? parseHive(file, &damaged) : std::make_shared<const HiveNode>();
        if (damaged) {
            notice = setDamagedAside(file);
            stamp = stampOf(file);
            // Where it could not be moved, what could be read of it stands.
            if (!stamp.exists)
                root = std::make_shared<const HiveNode>();
        }
        g_cache.insert(file, {stamp, root});
    }
    // Outside the lock: whoever hears of it may read settings.
    if (!notice.isEmpty())
        postNotice(notice);
    return root;
}

} // namespace lw::detail
