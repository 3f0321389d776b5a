#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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
// A failure after the folder was made removes the folder again. The program's end stops the
// unpack before its next entry (lw::WorkEnding), which fails it so.
PackageResult PreparePackage(const PackageJob& job);

// The folder of a prepared package on its way from the worker to the event loop, which the
// program's end may keep from ever taking it.
//
// The worker hands it over; false when the end has begun: the folder was removed then.
bool HandOverPrepared(const PackageResult& result);
// The event loop takes it; false when the end took it first (and removes it off the event
// loop): nothing is to be done with it.
bool TakePrepared(const PackageResult& result);

// Tests: called on the worker with "verified" once the package is found the maker's, with
// "entry" before each entry is unpacked and with "unpacked" once the unzip is through.
void SetPreparationHookForTesting(std::function<void(const QString& step)> hook);

// How the name of the folder a package of the component `name` is unpacked into begins.
QString PackageFolderPrefix(const QString& name);
// Whether `folderName` is one PreparePackage gives a package's folder, of whichever component.
bool IsPackageFolderName(const QString& folderName);

// The text of the failure of a package that is not the maker's.
QString NotVerifiedText(const QString& name);

} // namespace LWSnipeManager
