// The pass that removes the packages of started programs, over records edited by hand or
// numbered at their limit, while what it removes is changed under it, and as the program ends.
#include "StartedPassFixture.h"

#include "LWSnipeManager/StartedPackages.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"
#include "tests/support/FakeClock.h"

#include <QDirIterator>
#include <QSemaphore>
#include <QSettings>
#include <QThreadPool>

#include <QDateTime>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// A record numbered at the largest number of a 32-bit or 64-bit integer: every later start
// takes a number of its own past it, so no record is written over and every package is removed
// once its program has ended.
TEST_F(StartedPassTest, NewRecordsAreNumberedPastTheHighestWithoutWrappingOrWritingOverOne) {
    const struct {
        const char* highest;
        const char* next;
        const char* afterThat;
    } cases[] = {
        {"2147483647", "2147483648", "2147483649"},
        {"4294967295", "4294967296", "4294967297"},
        {"9223372036854775807", "9223372036854775808", "9223372036854775809"},
        {"18446744073709551615", "18446744073709551616", "18446744073709551617"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highest);
        const QString first = makePackage(QStringLiteral("Setup_Helper-first%1").arg(++n));
        const QString second = makePackage(QStringLiteral("Setup_Helper-second%1").arg(n));
        const QString third = makePackage(QStringLiteral("Setup_Helper-third%1").arg(n));
        writeRecord("7", "Setup Helper", updates() + "/elsewhere", kEnded); // a lower one beside it
        writeRecord(c.highest, "Setup Helper", first, kEnded);

        // Two starts, as the update makes them: noted before, and its mark after.
        const QString a = NoteStartingPackage(setupHelper(), second);
        NoteStartedComponent(setupHelper(), second, kEnded);
        const QString b = NoteStartingPackage(setupHelper(), third);
        NoteStartedComponent(setupHelper(), third, kEnded);

        EXPECT_EQ(a, QStringLiteral("StartedPackages\\") + c.next);
        EXPECT_EQ(b, QStringLiteral("StartedPackages\\") + c.afterThat);
        EXPECT_EQ(recordNumbers().size(), 4);
        EXPECT_EQ(LWGetSetting(QStringLiteral("StartedPackages\\") + c.highest, "Folder", ""), first);
        EXPECT_EQ(LWGetSetting(a, "Folder", ""), second);
        EXPECT_EQ(LWGetSetting(b, "Folder", ""), third);

        RemoveStartedPackages();
        for (const QString& folder : {first, second, third})
            EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        EXPECT_EQ(recordNumbers(), QStringList());
    }
}

// Between the pass's checks of a package folder and its removal, the folder is swapped for a
// link to a folder outside, or for another folder: what took its place stays whole, as does
// what a link points to. The next pass drops the record and still removes nothing.
TEST_F(StartedPassTest, APackageFolderReplacedDuringThePassLeavesWhatTookItsPlaceWhole) {
    const QString outside = home.file("outside");
    ASSERT_TRUE(writeFile(outside + "/keep.txt", "keep"));
    ASSERT_TRUE(writeFile(outside + "/inner/deep.txt", "deep"));
    const struct {
        const char* what;
        bool link;
    } cases[] = {{"a link to a folder outside", true}, {"another folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString package = makePackage("Setup_Helper-swapped");
        NoteStartedComponent(setupHelper(), package, kEnded);
        int swaps = 0;
        SetPackageRemovalHookForTesting([&](const QString& folder) {
            ++swaps;
            ASSERT_TRUE(QDir(folder).removeRecursively());
            if (c.link)
                ASSERT_TRUE(QFile::link(outside, folder));
            else
                ASSERT_TRUE(writeFile(folder + "/new.txt", "another program's"));
        });

        RemoveStartedPackages();
        ASSERT_EQ(swaps, 1);
        SetPackageRemovalHookForTesting({});
        EXPECT_EQ(snapshot(outside), (QStringList{"inner/deep.txt: deep", "inner: folder", "keep.txt: keep"}));
        if (c.link) {
            const QStringList swapped = snapshot(home.path());
            RemoveStartedPackages();
            EXPECT_EQ(snapshot(home.path()), swapped);
            EXPECT_EQ(recordNumbers(), QStringList());
            ASSERT_TRUE(QFile::remove(package));
        } else {
            EXPECT_EQ(readAll(package + "/new.txt"), "another program's");
            ASSERT_TRUE(QDir(package).removeRecursively());
            RemoveStartedPackages(); // forgets the record of a folder no longer there
        }
    }
}

// A record names a folder with the package's name that is not directly in TEMP/Updates (in a
// package, beside TEMP/Updates, outside the data folder, in a copy of the data folder), while
// a folder of that name lies in TEMP/Updates too: nothing is removed, and the record goes.
TEST_F(StartedPassTest, AFolderWithThePackagesNameNotDirectlyInTheUpdatesFolderRemovesNothing) {
    const QString name = "Setup_Helper-x9y8z7";
    makePackage(name); // the same name, directly in TEMP/Updates: no record names it
    makePackage("Other_Tool-d4e5f6");
    const QString places[] = {
        updates() + "/Other_Tool-d4e5f6/" + name, // in another entry's package
        updates() + "/" + name + "/data/" + name, // in a package of its own name
        lw::dataPath("TEMP") + "/" + name,        // beside TEMP/Updates
        home.file("outside/") + name,             // outside the data folder
        home.file("copy/TEMP/Updates/") + name,   // in a copy of the data folder
    };
    for (const QString& place : places)
        ASSERT_TRUE(writeFile(place + "/payload.bin", "payload"));
    const QStringList before = snapshot(home.path());

    for (const QString& place : places) {
        SCOPED_TRACE(place.toStdString());
        NoteStartedComponent(setupHelper(), place, kEnded);
        RemoveStartedPackages();
        EXPECT_EQ(snapshot(home.path()), before);
        EXPECT_EQ(recordNumbers(), QStringList()); // dropped, never tried again
    }
}

// The program ends while a pass runs on the worker pool: the pass stops before its next
// record, the end has waited for it, and what it decided until then is written: the package it
// removed is forgotten, every other one is still remembered, in a settings file that reads.
TEST_F(StartedPassTest, ThePassStopsBeforeItsNextRecordAsTheProgramEndsAndKeepsWhatItDecided) {
    constexpr int kPackages = 50;
    for (int i = 0; i < kPackages; ++i)
        NoteStartedComponent(setupHelper(), makePackage(QStringLiteral("Setup_Helper-p%1").arg(i)), kEnded);
    LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    QSemaphore removing;
    std::atomic<int> removals = 0;
    SetPackageRemovalHookForTesting([&](const QString&) {
        if (removals++ > 0)
            return;
        removing.release();
        // The end has begun before this folder goes.
        while (!lw::WorkEnding())
            QThread::yieldCurrentThread();
    });

    RemoveStartedPackagesInBackground();
    ASSERT_TRUE(removing.tryAcquire(1, 30000));
    ASSERT_TRUE(lw::EndBackgroundWork());
    EXPECT_EQ(lw::WorkerPool().activeThreadCount(), 0);
    EXPECT_FALSE(lw::WorkEnding()); // work handed over now runs as before

    EXPECT_EQ(removals.load(), 1);
    const QStringList left = QDir(updates()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.size(), kPackages - 1);
    QSettings file(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser), QSettings::IniFormat);
    EXPECT_EQ(file.status(), QSettings::NoError);
    EXPECT_EQ(file.value("Software/Lotwise/GenProcesses/UpdateNone").toString(), "TRUE");
    QStringList remembered;
    for (const QString& number : recordNumbers())
        remembered << QFileInfo(LWGetSetting("StartedPackages\\" + number, "Folder", "")).fileName();
    remembered.sort();
    QStringList expected = left;
    expected.sort();
    EXPECT_EQ(remembered, expected);
}

// A start that failed forgets its record while a pass holds what it read of it, and the next
// start is noted at once: the new record never takes the forgotten one's number, or the pass,
// forgetting the package it removed by that number, would forget the new one, whose package
// then stays for good.
TEST_F(StartedPassTest, ANumberOnceGivenIsNeverGivenAgainSoAPassForgetsOnlyWhatItRemoved) {
    const QString removed = makePackage("Setup_Helper-gone01");
    const QString started = makePackage("Setup_Helper-next01");
    const QString first = NoteStartingPackage(setupHelper(), removed);
    NoteStartedComponent(setupHelper(), removed, kEnded);
    QString second;
    SetPackageRemovalHookForTesting([&](const QString& folder) {
        if (!folder.endsWith("gone01"))
            return;
        ForgetStartingPackage(first);
        second = NoteStartingPackage(setupHelper(), started);
    });

    RemoveStartedPackages();
    EXPECT_FALSE(QFileInfo::exists(removed));
    EXPECT_NE(second, first);
    EXPECT_EQ(recordNumbers().size(), 1);
    EXPECT_EQ(LWGetSetting(second, "Folder", ""), started);
}

// The data folder is reached through a link (LOTWISE_HOME names it): the pending install
// record names its file through the link, the pass finds the package by its real path. The
// package stays while the launcher has yet to install from it.
TEST_F(StartedPassTest, APendingInstallNamingItsFileThroughALinkedDataFolderKeepsThePackage) {
    QTemporaryDir links;
    const QString linked = links.filePath("home");
    ASSERT_TRUE(QFile::link(home.path(), linked));
    const QByteArray realHome = qgetenv("LOTWISE_HOME");
    qputenv("LOTWISE_HOME", linked.toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("LOTWISE_HOME", realHome); });
    ASSERT_TRUE(updates().startsWith(linked));

    const QString package = makePackage("Setup_Helper-pend01");
    NoteStartedComponent(setupHelper(), package, kEnded);
    const QString pending = lw::dataPath("TEMP/Setup_Helper.dat");
    lw::writeInstallRecord(pending, {"Setup Helper", "setup.sh", package + "/setup.sh"});

    RemoveStartedPackages();
    EXPECT_EQ(readAll(package + "/setup.sh"), "#!/bin/sh\n");
    // The record is the launcher's to settle now: the pass lets it go, and still keeps the
    // package while the pending install names it, also once it has lain there for days.
    EXPECT_EQ(recordNumbers(), QStringList());
    lw::test::ScopedFakeClock days(QDateTime::currentDateTime().addDays(3));
    RemoveStartedPackages();
    EXPECT_EQ(readAll(package + "/setup.sh"), "#!/bin/sh\n");

    // Once the launcher has installed it, the package goes.
    ASSERT_TRUE(QFile::remove(pending));
    RemoveStartedPackages();
    EXPECT_FALSE(QFileInfo::exists(package));
}

// The package folder cannot be opened as the pass comes to remove it (no descriptor is left
// to the program for a moment): it is not taken for gone. Its record stays, and the next pass
// removes it; the package after it goes as ever.
TEST_F(StartedPassTest, APackageFolderThatCannotBeOpenedKeepsItsRecordForTheNextPass) {
    const QString closed = makePackage("Setup_Helper-nofd01");
    const QString next = makePackage("Setup_Helper-nofd02");
    NoteStartedComponent(setupHelper(), closed, kEnded);
    NoteStartedComponent(setupHelper(), next, kEnded);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    std::vector<int> held;
    QStringList seen;
    SetPackageRemovalHookForTesting([&](const QString& folder) {
        seen << QFileInfo(folder).fileName();
        if (folder == closed) {
            rlimit low = before;
            low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 1024);
            ::setrlimit(RLIMIT_NOFILE, &low);
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                held.push_back(fd);
            return;
        }
        // The descriptors are free again before the next package, and the pass's own write.
        for (const int fd : held)
            ::close(fd);
        held.clear();
        ::setrlimit(RLIMIT_NOFILE, &before);
    });

    RemoveStartedPackages();
    SetPackageRemovalHookForTesting({});
    ASSERT_EQ(seen, (QStringList{"Setup_Helper-nofd01", "Setup_Helper-nofd02"}));
    EXPECT_EQ(readAll(closed + "/data/payload.bin"), "payload");
    EXPECT_FALSE(QFileInfo::exists(next));
    ASSERT_EQ(recordNumbers().size(), 1);
    EXPECT_EQ(LWGetSetting("StartedPackages\\" + recordNumbers()[0], "Folder", ""), closed);

    RemoveStartedPackages();
    EXPECT_FALSE(QFileInfo::exists(closed));
    EXPECT_EQ(recordNumbers(), QStringList());
}

} // namespace
