#pragma once

#include <QByteArray>
#include <QString>

namespace LWSnipeManager {

// One downloaded package to check and unpack. Runs on a worker thread: it reads and
// writes files only and asks nothing.
struct PackageJob {
    QString name;            // the component's name, for the texts
    QString package;         // the downloaded file
    qint64 expectedSize = 0; // the list's Com_FileSize; 0: unknown (the signature still decides)
    QByteArray signature;    // the content of its signature file
    QByteArray publicKey;
    QString unpackParent;        // TEMP/Updates: a fresh folder is made in it for this package
    QString wantedFile;          // the file name of the component's destination
    qint64 maxUnpackedBytes = 0; // 0: the unzip library's cap
};

struct PackageResult {
    bool ok = false;
    long number = 0;      // the failure's number (133: not verified, 20: not unpacked)
    QString description;  // the failure's text
    QString unpackedFile; // the wanted file, in the package's own folder
    QByteArray sha256;    // of the unpacked file
};

// Checks the package's size and signature, and only then unpacks it, without its folder
// paths, into a folder of its own below unpackParent, where the wanted file must then be.
// A failure after the folder was made removes the folder again.
PackageResult PreparePackage(const PackageJob& job);

// How the name of the folder a package of the component `name` is unpacked into begins.
QString PackageFolderPrefix(const QString& name);

// The text of the failure of a package that is not the maker's.
QString NotVerifiedText(const QString& name);

} // namespace LWSnipeManager
