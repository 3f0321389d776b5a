/*
 * Checks the update machinery short of a full cycle: how versions compare and where the installed
 * one comes from, when a start asks for "CHECKUPDATES", how a downloaded package is verified and
 * unpacked, how plug-in installs fail, and how install records and recorded versions follow the
 * launcher's work. UpdateTest hands the shell context a linker whose ExecuteProcess events are
 * collected in `executed`, so a test sees which processes a check asked for. PackageTest builds a
 * reference zip once per test and runs each variant of it through PreparePackage with the maker's
 * public key. Settings persist between cases of a loop, so each case sets every value it reads.
 */
#include "Fakes.h"
#include "UpdateFixture.h"

#include "LWSnipeManager/InstalledVersions.h"
#include "LWSnipeManager/PackagePreparer.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/cAutoUpdater.h"
#include "LWSnipeManager/cComponent.h"
#include "LWSnipeManager/cPlugin.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"
#include "platform/WorkerPool.h"
#include "LWParseEngine/cNetManager.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/WaitFor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <cerrno>
#include <cstring>
#include <optional>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;
using UpdateSettings::ComponentVersion;

namespace {

class UpdateTest : public ShellFixture {
protected:
    // The linker must be in the context before any cAutoUpdater is made, since the updater raises
    // its processes through it and `executed` would otherwise stay empty.
    void SetUp() override {
        ShellFixture::SetUp();
        Context().SetLinker(&linker);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                         [this](const QString& key) { executed << key; });
    }
    void TearDown() override {
        lw::WorkerPool().waitForDone(); // what a start's check left to the worker pool
        // The fake connection probes are static, so they are cleared and the cycle reset after
        // waiting for the pool, or a later test would inherit this one's connection answer or
        // cycle state.
        cAutoUpdater::SetNetProbes({});
        UpdateCycle::Reset();
        ShellFixture::TearDown();
    }
    LWTypeLibrary::cLinker linker;
    QStringList executed;
};

// Parts compare as numbers in order major, minor, revision: 2.10.0 beats 2.9.0 although "10" sorts
// before "9" as text, and an equal version is not newer.
TEST(ComponentVersionTest, VersionsCompareNumericallyPartByPart) {
    const struct {
        ComponentVersion listed, installed;
        bool newer;
    } cases[] = {
        {{2, 2, 0}, {2, 1, 5}, true},   {{2, 1, 5}, {2, 1, 5}, false}, {{2, 0, 9}, {2, 1, 5}, false},
        {{3, 0, 0}, {2, 1, 5}, true},   {{2, 10, 0}, {2, 9, 0}, true}, {{2, 9, 0}, {2, 10, 0}, false},
        {{1, 2, 11}, {1, 2, 10}, true}, {{0, 0, 1}, {0, 0, 0}, true},  {{0, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.listed.isNewerThan(c.installed), c.newer)
            << c.listed.text().toStdString() << " over " << c.installed.text().toStdString();
}

// The installed 2.1.5 is read from the entry's settings; listed 2.10.0 is newer, listed 2.1.5 is
// not, and a name with no recorded version counts as newer so it is always offered.
TEST_F(UpdateTest, TheInstalledVersionComesFromItsSettingsAndAComponentNeverLoadedIsNewer) {
    UpdateSettings::SetInstalledVersion("Standard Processes", {2, 1, 5});
    ListedComponent listed;
    listed.Name = "Standard Processes";
    listed.Major = 2;
    listed.Minor = 10;
    EXPECT_TRUE(cComponent(0, listed).IsNewer());
    listed.Minor = 1;
    listed.Revision = 5;
    EXPECT_FALSE(cComponent(0, listed).IsNewer());
    listed.Name = "Never Loaded";
    EXPECT_TRUE(cComponent(0, listed).IsNewer());
}

// The clock is fixed so day counts are exact: weekly checks only after more than 7 days (8 checks,
// 7 does not), daily after at least one day, on-start wins over none, and a pending NewUpdateFound
// skips one check and is reset only when connected.
TEST_F(UpdateTest, TheStartUpDecisionFollowsTheScheduleTheLastGoodCheckAndTheConnection) {
    lw::test::ScopedFakeClock time(lw::wallTime(2026, 3, 10, 9, 0, 0));
    const QDate today(2026, 3, 10);
    const struct {
        const char* name;
        const char* onStart;
        const char* none;
        const char* weekly;
        const char* daily;
        int daysAgo; // -1: never checked
        bool connected;
        const char* newUpdateFound;
        bool checks;
        const char* newUpdateFoundAfter;
    } cases[] = {
        {"weekly, 7 days", "FALSE", "FALSE", "TRUE", "FALSE", 7, true, "FALSE", false, "FALSE"},
        {"weekly, 8 days", "FALSE", "FALSE", "TRUE", "FALSE", 8, true, "FALSE", true, "FALSE"},
        {"weekly, never checked", "FALSE", "FALSE", "TRUE", "FALSE", -1, true, "FALSE", true, "FALSE"},
        {"daily, today", "FALSE", "FALSE", "FALSE", "TRUE", 0, true, "FALSE", false, "FALSE"},
        {"daily, yesterday", "FALSE", "FALSE", "FALSE", "TRUE", 1, true, "FALSE", true, "FALSE"},
        {"daily, never checked", "FALSE", "FALSE", "FALSE", "TRUE", -1, true, "FALSE", true, "FALSE"},
        {"on start beats none", "TRUE", "TRUE", "FALSE", "FALSE", 0, true, "FALSE", true, "FALSE"},
        {"none", "FALSE", "TRUE", "TRUE", "TRUE", 50, true, "FALSE", false, "FALSE"},
        {"no schedule at all", "FALSE", "FALSE", "FALSE", "FALSE", 50, true, "FALSE", false, "FALSE"},
        {"not connected", "TRUE", "FALSE", "FALSE", "FALSE", 0, false, "FALSE", false, "FALSE"},
        {"skipped once", "TRUE", "FALSE", "FALSE", "FALSE", 0, true, "TRUE", false, "FALSE"},
        {"skip kept without a connection", "TRUE", "FALSE", "FALSE", "FALSE", 0, false, "TRUE", false, "TRUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        executed.clear();
        LWSetSetting("GenProcesses", "UpdateOnStart", c.onStart);
        LWSetSetting("GenProcesses", "UpdateNone", c.none);
        LWSetSetting("GenProcesses", "UpdateWeekly", c.weekly);
        LWSetSetting("GenProcesses", "UpdateDaily", c.daily);
        LWSetSetting("GenProcesses", "NewUpdateFound", c.newUpdateFound);
        // An empty LastUpdateCheck stands for never checked, which DaysSinceLastRun reports as
        // 100.
        LWSetSetting("GenProcesses", "LastUpdateCheck",
                     c.daysAgo < 0 ? QString() : today.addDays(-c.daysAgo).toString(Qt::ISODate));
        const bool connected = c.connected;
        // The connection answer is copied into the probe lambda because the loop variable `c` goes
        // on to the next case.
        cAutoUpdater::SetNetProbes({[connected] { return connected; }, {}});
        cAutoUpdater updater;
        EXPECT_EQ(updater.DaysSinceLastRun(), c.daysAgo < 0 ? 100 : c.daysAgo);
        updater.RunUpdateCheck();
        // A check shows up only as the "CHECKUPDATES" key reaching ExecuteProcess; an empty list
        // means the start decided against checking.
        EXPECT_EQ(executed, c.checks ? QStringList{"CHECKUPDATES"} : QStringList{});
        EXPECT_EQ(LWGetSetting("GenProcesses", "NewUpdateFound", "FALSE"), c.newUpdateFoundAfter);
    }
}

// With no connection test finished yet, Execute must not answer "Internet Not Detected" at once;
// it waits for the test and then either runs the check or aborts, and both end with
// ProcessComplete.
TEST_F(UpdateTest, ACheckAskedBeforeTheFirstConnectionTestEndsGoesOnFromItsAnswer) {
    QStringList statuses, completed;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                     [&](const QString& text, short) { statuses << text; });
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ProcessComplete,
                     [&](const QString& key) { completed << key; });
    const QString notDetected = QStringLiteral("Internet Not Detected.  Process Aborted.");
    QString closedSite;
    {
        lw::test::LoopbackHttpServer gone;
        closedSite = gone.url(QStringLiteral("/"));
    }
    lw::test::LoopbackHttpServer site;
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online);
        statuses.clear();
        completed.clear();
        LWSetSetting("ProcessManager", "AlwaysConnected", "False");
        LWSetSetting("ProcessManager", "AutoConnect", "False");
        LWSetSetting("ProcessManager", "ConnectionTestSites", online ? site.url(QStringLiteral("/")) : closedSite);
        // Clears any earlier test's result so each pass starts before the first connection test
        // has ended.
        LWParseEngine::cNetManager::ResetForTesting(); // no test has ended yet
        cAutoUpdater updater;
        updater.Execute();
        EXPECT_FALSE(statuses.contains(notDetected));
        ASSERT_TRUE(lw::test::waitFor([&] { return completed.contains(QStringLiteral("CHECKUPDATES")); }));
        EXPECT_EQ(statuses.contains(notDetected), !online) << statuses.join(u'\n').toStdString();
    }
    LWParseEngine::cNetManager::ResetForTesting();
}

// Days are counted by calendar date, not by elapsed hours: at 00:05 on 10 March, 9 March is one
// day ago; a future date gives 0, and a date over a hundred days back or unreadable text gives
// 100.
TEST_F(UpdateTest, DaysSinceTheLastCheckAreCalendarDaysWithinNoughtAndAHundred) {
    lw::test::ScopedFakeClock time(lw::wallTime(2026, 3, 10, 0, 5, 0));
    cAutoUpdater updater;
    for (const auto& [stamp, days] : std::vector<std::pair<QString, int>>{
             {"2026-03-09", 1}, {"2026-03-10", 0}, {"2026-04-01", 0}, {"2025-01-01", 100}, {"garbage", 100}}) {
        LWSetSetting("GenProcesses", "LastUpdateCheck", stamp);
        EXPECT_EQ(updater.DaysSinceLastRun(), days) << stamp.toStdString();
    }
}

class PackageTest : public UpdateTest {
protected:
    // SetUp puts the unzip library in the program folder and writes a two-file zip; its bytes
    // become `package`, the reference for the expected size and for signing.
    void SetUp() override {
        UpdateTest::SetUp();
        ASSERT_TRUE(installUnzipLibrary(programFolder()));
        ASSERT_TRUE(writeZip(zip, {{"bin/Widget.so", "the widget"}, {"readme.txt", "hello"}}));
        package = readAll(zip);
    }
    // A negative `size` means the listed size is the reference package's, so a shortened download
    // is caught by size; passing the shortened length instead lets it reach the unpacker.
    PackageResult prepare(const QByteArray& content, const QByteArray& signature, qint64 size = -1) {
        EXPECT_TRUE(writeFile(downloaded, content));
        PackageJob job;
        job.name = "Widget";
        job.package = downloaded;
        job.expectedSize = size < 0 ? package.size() : size;
        job.signature = signature;
        job.publicKey = UpdateSettings::PublicKey();
        job.unpackParent = lw::dataPath("TEMP/Updates");
        job.wantedFile = "Widget.so";
        return PreparePackage(job);
    }
    MakerKeys keys;
    QString zip = home.file("made.zip");
    QString downloaded = home.file("download.tmp");
    QByteArray package;
};

TEST_F(PackageTest, OnlyAPackageOfTheRightSizeSignedByTheMakerIsUnpacked) {
    // A second key pair whose signatures the maker's public key must reject.
    const MakerKeys stranger(false);
    QByteArray corrupt = package;
    // The first four bytes are overwritten and then signed correctly, so verification passes and
    // unpacking fails with 20 rather than 133.
    corrupt.replace(0, 4, "JUNK");
    const struct {
        const char* name;
        QByteArray content;
        QByteArray signature;
        qint64 size;
        long number;
    } cases[] = {
        {"one byte short", package.left(package.size() - 1), keys.sign(package.left(package.size() - 1)), -1, 133},
        {"truncated, size as listed", package.left(package.size() / 2), keys.sign(package.left(package.size() / 2)),
         package.size() / 2, 20},
        {"unsigned", package, "", -1, 133},
        {"signature of another key", package, stranger.sign(package), -1, 133},
        {"signature of other content", package, keys.sign(package + "x"), -1, 133},
        {"signature not Base64", package, "not a signature", -1, 133},
        {"corrupt zip, signed", corrupt, keys.sign(corrupt), -1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PackageResult r = prepare(c.content, c.signature, c.size);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.number, c.number) << r.description.toStdString();
        // Only verification failures (133) have a fixed message; unpack failures carry the
        // unpacker's own text.
        if (c.number == 133) {
            EXPECT_EQ(r.description, "Downloaded Component Widget could not be verified.");
        }
    }
    // Nothing of a refused package is left unpacked.
    EXPECT_TRUE(QDir(lw::dataPath("TEMP/Updates")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    const PackageResult good = prepare(package, keys.sign(package));
    ASSERT_TRUE(good.ok) << good.description.toStdString();
    EXPECT_EQ(readAll(good.unpackedFile), "the widget");
    // Each accepted package is unpacked into its own folder under TEMP/Updates whose name starts
    // with the component name.
    EXPECT_TRUE(good.unpackedFile.startsWith(lw::dataPath("TEMP/Updates/Widget-")));
    // The hash is of the unpacked file, not of the zip.
    EXPECT_EQ(good.sha256, QCryptographicHash::hash("the widget", QCryptographicHash::Sha256).toHex());
}

TEST_F(PackageTest, APackageWithoutTheComponentsFileIsRefused) {
    ASSERT_TRUE(writeZip(zip, {{"other.so", "x"}}));
    package = readAll(zip);
    const PackageResult r = prepare(package, keys.sign(package));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.number, 20);
}

// The same zip is tried both as a downloaded update and as a plug-in file, and both must stop with
// error 20 and the unpacker's skipping message, leaving no Widget.so in the components folder or
// the home folder.
TEST_F(PackageTest, APackageWithAnEntryLeavingItsFolderIsRefusedAlikeAsUpdateAndAsPlugIn) {
    // A name climbing out, and names starting at a root, which would otherwise be flattened
    // into the target folder with the others.
    for (const char* outside :
         {"../Widget.so", "/abs/Widget.so", "\\\\server\\Widget.so", "C:\\abs\\Widget.so", "c:Widget.so"}) {
        SCOPED_TRACE(outside);
        prompts.prompter.clear();
        // QFile::copy does not overwrite, so the previous case's plug-in file is removed first.
        QFile::remove(home.file("plug.lwx"));
        ASSERT_TRUE(writeZip(zip, {{outside, "from outside"}, {"Widget.so", "the widget"}}));
        package = readAll(zip);
        const PackageResult update = prepare(package, keys.sign(package));
        EXPECT_FALSE(update.ok);
        EXPECT_EQ(update.number, 20);

        ASSERT_TRUE(QFile::copy(zip, home.file("plug.lwx")));
        // The queued Ok answers the error prompt that the failed install shows.
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        EXPECT_EQ(cPlugin().Install(home.file("plug.lwx")), cPlugin::Result::Failed);
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, "Error Installing Component: 20");
        // The same unpacker's words (its folders differ).
        const QString words = QStringLiteral("skipping: %1  (its name leads out of the target folder)").arg(outside);
        EXPECT_TRUE(update.description.contains(words)) << update.description.toStdString();
        EXPECT_TRUE(prompts.prompter.last().text.contains(words)) << prompts.prompter.last().text.toStdString();
        EXPECT_FALSE(QFile::exists(components() + "/Widget.so"));
        EXPECT_FALSE(QFile::exists(home.file("Widget.so")));
    }
}

// The limit is set only when the Yes/No question is asked, so unpacking succeeds and only the
// write over the installed library hits the 64-byte cap with a 3000-byte file, failing with EFBIG.
TEST_F(PackageTest, APlugInFileThatRunsOutOfRoomKeepsTheInstalledOneAndSaysWhy) {
    const QString installed = components() + "/Plug.so";
    ASSERT_TRUE(writeFile(installed, "the installed library"));
    ASSERT_TRUE(writeZip(home.file("plug.lwx"), {{"Plug.so", QByteArray(3000, 'L')}}));
    // The package unpacks with room to spare; the disk is full once the user has agreed.
    std::optional<lw::test::FileSizeLimit> full;
    prompts.prompter.onQuestion([&](const lw::test::PromptQuestion& q) {
        if (q.buttons == lw::PromptButtons::YesNo)
            full.emplace(64);
    });
    // Yes agrees to the install; Ok dismisses the error prompt that follows.
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    const cPlugin::Result result = cPlugin().Install(home.file("plug.lwx"));
    // Dropping the limit before the checks lets the test read and compare files again.
    full.reset();

    EXPECT_EQ(result, cPlugin::Result::Failed);
    EXPECT_EQ(prompts.prompter.last().title, "Error Installing Component: 75");
    EXPECT_EQ(prompts.prompter.last().text,
              installed + " could not be written: " + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readAll(installed), "the installed library");
    // Only the original file remains: no partial or temporary copy is left beside it.
    EXPECT_EQ(QDir(components()).entryList(QDir::Files | QDir::Hidden), QStringList{"Plug.so"});
}

// A record is named after its destination's base name: "Components\\Widget.so" gives
// TEMP/Widget.dat; the record's fields are compared trimmed.
TEST_F(UpdateTest, InstallRecordsAreNamedAfterTheDestinationAndNeverShared) {
    const QString unpacked = lw::dataPath("TEMP/Updates/x-1/Widget.so");
    ASSERT_TRUE(writeFile(unpacked, "w"));
    ListedComponent listed;
    listed.Name = "Widget";
    listed.Destination = "Components\\Widget.so";
    listed.Register = true;
    const QString first = WriteComponentRecord(listed, unpacked, "aa");
    EXPECT_EQ(first, lw::dataPath("TEMP/Widget.dat"));
    const auto record = lw::readInstallRecord(first);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name.trimmed(), "Widget");
    EXPECT_EQ(record->destination.trimmed(), "Components\\Widget.so");
    EXPECT_EQ(record->location.trimmed(), unpacked);
    EXPECT_TRUE(record->registerFlag);

    // The same destination again replaces its record; another destination of that base name
    // gets its own.
    EXPECT_EQ(WriteComponentRecord(listed, unpacked, "aa"), first);
    // "Widget.conf" shares the base name "Widget" with another destination, so it gets
    // Widget-2.dat and the first record keeps its own destination.
    listed.Name = "Other Widget";
    listed.Destination = "Widget.conf";
    EXPECT_EQ(WriteComponentRecord(listed, unpacked, "bb"), lw::dataPath("TEMP/Widget-2.dat"));
    EXPECT_EQ(lw::readInstallRecord(first)->destination.trimmed(), "Components\\Widget.so");

    // A destination that climbs out, is absolute, or is empty is refused with lw::Error instead of
    // producing a record.
    for (const QString bad : {"../outside.so", "/usr/lib/x.so", ""}) {
        listed.Destination = bad;
        EXPECT_THROW(WriteComponentRecord(listed, unpacked, "cc"), lw::Error) << bad.toStdString();
    }
}

// The new version counts only once the record is gone and the file in place hashes to the one the
// record was written for; a file with another content brings back the version recorded before the
// update.
TEST_F(UpdateTest, AFilesVersionIsRecordedOnlyOnceTheLauncherPutThatFileInPlace) {
    const QString unpacked = lw::dataPath("TEMP/Updates/x-1/sounds.pak");
    const QByteArray hash = QCryptographicHash::hash("new sounds", QCryptographicHash::Sha256).toHex();
    ListedComponent listed;
    listed.Name = "Sounds";
    listed.Destination = "Sounds/sounds.pak";
    listed.Major = 1;
    listed.Minor = 4;
    UpdateSettings::SetInstalledVersion("Sounds", {1, 3, 0});
    const QString record = WriteComponentRecord(listed, unpacked, hash);

    // The record still exists, so the version stays at 1.3.0.
    LearnInstalledVersions(); // the launcher has not run: nothing known yet
    EXPECT_EQ(UpdateSettings::InstalledVersion("Sounds").text(), "1.3.0");

    QFile::remove(record); // the launcher handled it and put the file in place
    ASSERT_TRUE(writeFile(programFolder() + "/Sounds/sounds.pak", "new sounds"));
    LearnInstalledVersions();
    EXPECT_EQ(UpdateSettings::InstalledVersion("Sounds").text(), "1.4.0");

    // Rolled back later: the version before it is recorded, so the update is offered again.
    ASSERT_TRUE(writeFile(programFolder() + "/Sounds/sounds.pak", "old sounds"));
    LearnInstalledVersions();
    EXPECT_EQ(UpdateSettings::InstalledVersion("Sounds").text(), "1.3.0");
    // With 1.3.0 recorded again, the listed 1.4.0 is offered once more.
    EXPECT_TRUE(cComponent(0, listed).IsNewer());
}

// Once a sharer is registered for "Widget", writing its record leaves no UpdateSha256 in its
// versions section, so its version is never learned from the file's hash.
TEST_F(UpdateTest, ASharedComponentsVersionIsLeftToTheHost) {
    gSharers.Add(std::make_shared<FakeSharer>("Widget"), "Widget");
    ListedComponent listed;
    listed.Name = "Widget";
    listed.Destination = "Components/Widget.so";
    WriteComponentRecord(listed, lw::dataPath("TEMP/Updates/x/Widget.so"), "aa");
    EXPECT_EQ(LWGetSetting("Versions\\Widget", "UpdateSha256", ""), "");
}

} // namespace
