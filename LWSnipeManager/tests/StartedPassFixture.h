#pragma once

// Packages of started programs in TEMP/Updates and their records, as the update leaves them,
// for the tests of the pass that removes them.
#include "ShellFixture.h"
#include "UpdateFixture.h"

#include "LWSnipeManager/StartedPackages.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QThreadPool>

namespace LWSnipeManager::test {

// The mark of a program that ended: it ran before the machine last started.
inline const QString kEnded = QStringLiteral("1 another-boot 1");

// Every file, folder and link below `folder` with what it holds, but the settings files.
inline QStringList snapshot(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (QFileInfo(path).absolutePath() == lw::configFolder() || path == lw::configFolder())
            continue;
        const QFileInfo info = it.fileInfo();
        found << relative + ": " +
                     (info.isSymLink() ? "link to " + info.symLinkTarget()
                                       : (info.isDir() ? QStringLiteral("folder") : QString::fromUtf8(readAll(path))));
    }
    found.sort();
    return found;
}

inline QStringList recordNumbers() {
    return lw::Registry::subKeys(lw::RegistryHive::CurrentUser, "Software\\Lotwise\\StartedPackages");
}

inline ListedComponent setupHelper() {
    ListedComponent helper;
    helper.Name = "Setup Helper";
    helper.Major = 1;
    helper.Execute = true;
    return helper;
}

// A record of a started package, as the update writes it, under the number `number`.
inline void writeRecord(const QString& number, const QString& entry, const QString& folder, const QString& mark) {
    const QString section = "StartedPackages\\" + number;
    LWTypeLibrary::LWSetSetting(section, "Entry", entry);
    LWTypeLibrary::LWSetSetting(section, "Folder", folder);
    LWTypeLibrary::LWSetSetting(section, "Process", mark);
    LWTypeLibrary::LWSetSetting(section, "At", "2026-05-02T09:00:00");
}

class StartedPassTest : public ShellFixture {
protected:
    void TearDown() override {
        SetPackageRemovalHookForTesting({});
        lw::WorkerPool().waitForDone();
        ShellFixture::TearDown();
    }
    QString updates() const { return lw::dataPath("TEMP/Updates"); }
    // A package folder of "Setup Helper" in TEMP/Updates, with a file and a folder in it.
    QString makePackage(const QString& name) const {
        const QString folder = updates() + "/" + name;
        EXPECT_TRUE(writeFile(folder + "/setup.sh", "#!/bin/sh\n"));
        EXPECT_TRUE(writeFile(folder + "/data/payload.bin", "payload"));
        return folder;
    }
};

} // namespace LWSnipeManager::test
