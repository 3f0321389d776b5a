#pragma once

// The package folders in TEMP/Updates as the removal pass of started packages finds them: the
// one a record names, and those no record names.
#include "platform/FolderRemoval.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace LWSnipeManager::packages {

// What a pass judges every record by, looked at once for all of them.
struct Surroundings {
    QString updates;        // TEMP/Updates as a real path; empty when it is not there
    QString updatesAsNamed; // and as the data folder's path names it
    std::unique_ptr<lw::HeldFolder> updatesFolder;
    QStringList pendingFiles; // the files pending install records name, as written and as real paths
};
Surroundings lookAround();

// A package folder a pass may remove, as it found it.
struct PackageFolder {
    QString path; // its real path
    QString name; // its name in TEMP/Updates
    lw::FolderIdentity identity;
};

// The package folder `folder` names, when it is one the update made for the entry `name`
// directly in TEMP/Updates (a folder, not a link) and no pending install record uses it;
// otherwise nothing. A record edited by hand (TEMP/Updates itself, with or without a trailing
// slash, a folder outside, another entry's package) must never cost a pending install or
// anything else.
std::optional<PackageFolder> ownPackageFolder(const QString& folder, const QString& name, const Surroundings& around);

// The names of the folders directly in TEMP/Updates that are package folders by their names:
// one listing of a folder, nearly always empty or missing.
QStringList packageFoldersByName();

// The package folder `name` in TEMP/Updates that no record names, when it is one to remove
// once nothing uses it: a folder (not a link), unchanged for a day, and no pending install
// record uses it.
std::optional<PackageFolder> unnamedPackageFolder(const QString& name, const Surroundings& around);

} // namespace LWSnipeManager::packages
