#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace LWSnipeManager::test {

// One entry of an archive made for a test.
struct ZipEntry {
    enum Kind { File, Folder, Link };
    ZipEntry(QString entryName, QByteArray data = {}, Kind entryKind = File, QString secret = {})
        : name(std::move(entryName)), content(std::move(data)), kind(entryKind), password(std::move(secret)) {}
    QString name;
    QByteArray content; // a link's target
    Kind kind = File;
    QString password; // not empty: encrypted (AES-256)
};

// Writes an archive of `entries` to `path`; false when libzip refuses.
bool writeZip(const QString& path, const std::vector<ZipEntry>& entries);

// Copies the built unzip library into `programFolder`, where the shell loads it from.
bool installUnzipLibrary(const QString& programFolder);

} // namespace LWSnipeManager::test
