/*
 * Tests cComponent, which loads an installation record, puts its prepared file in place, keeps
 * what it replaces under BACKUP, and can roll that back. Each test writes a record with the
 * fixture's prepared or writeRecord helper and loads it through a cComponent tied to the fixture
 * folders. It then calls Update and RollBack in that order and inspects the program, backup and
 * temp folders. The registration mark is a LocalMachine registry key derived from the plugin path;
 * it is set beforehand to see whether an update clears it. The parameterised cases cover a missing
 * prepared file and new or replaced components, each with and without the register flag.
 */
#include "launcher/cComponent.h"
#include "launcher/RegistrationMark.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/Error.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lwlaunch::test {
namespace {

// Plugin path relative to the program folder, shared by most tests.
const QString kPlugin = QStringLiteral("Components/LWProcesses.so");

class Component : public LauncherFixture {
protected:
    void setMark() {
        lw::Registry::setValue(lw::RegistryHive::LocalMachine, registrationMarkKey(kPlugin), "Name",
                               lw::RegistryValue::string("LWProcesses"));
    }
    bool markSet() const {
        return lw::Registry::keyExists(lw::RegistryHive::LocalMachine, registrationMarkKey(kPlugin));
    }

    // Load reads the record named by DataFile, so DataFile must be set before it.
    cComponent load(const QString& record) {
        cComponent c(folders);
        c.DataFile = record;
        c.Load();
        return c;
    }
};

TEST_F(Component, LoadTrimsTheFieldsAndKeepsTheRelativePathForTheBackup) {
    // The backslash in the recorded path comes out as a forward slash in Destination. BackupFile
    // keeps the Components subfolder, while the record's backup copy lies directly in BACKUP under
    // the component's name.
    const QString record = prepared("Standard Processes", "Components\\LWProcesses.so", "new", true);
    const cComponent c = load(record);
    ASSERT_TRUE(c.isLoaded());
    EXPECT_EQ(c.name(), "Standard Processes");
    EXPECT_EQ(c.Destination(), programFile(kPlugin));
    EXPECT_EQ(c.location(), tempFile("LWProcesses.so"));
    EXPECT_TRUE(c.registerFlag());
    EXPECT_EQ(c.BackupFile(), backupFile(kPlugin));
    EXPECT_EQ(c.BackupDataFile(), folders.backup() + "/LWProcesses.dat");
    // An empty refusal means the record passed the path checks.
    EXPECT_EQ(c.refusal(), "");
}

// Unparsable XML leaves isLoaded false and both paths empty rather than throwing.
TEST_F(Component, ARecordThatCannotBeReadLeavesThePathsEmpty) {
    write(tempFile("broken.dat"), "<xml this is not");
    const cComponent c = load(tempFile("broken.dat"));
    EXPECT_FALSE(c.isLoaded());
    EXPECT_EQ(c.Destination(), "");
    EXPECT_EQ(c.location(), "");
}

// what only labels the case. The expectations use "<missing>" where no file should exist.
struct UpdateCase {
    const char* what;
    bool oldInstalled;
    bool preparedPresent;
    bool registerFlag;
    QByteArray destinationAfter;
    QByteArray backupAfter;
    bool recordInBackup;
    bool markAfter;
};

class ComponentUpdate : public Component, public ::testing::WithParamInterface<UpdateCase> {};

// Update succeeds in every case. The record moves into BACKUP only when an old file was replaced,
// and the prepared file is always gone afterwards. The mark is cleared exactly when the register
// flag is set and something was installed.
TEST_P(ComponentUpdate, PutsTheFileInPlaceKeepingWhatItReplaces) {
    const UpdateCase& k = GetParam();
    setMark();
    if (k.oldInstalled)
        installed(kPlugin, "old");
    const QString record = prepared("Standard Processes", kPlugin, "new", k.registerFlag);
    if (!k.preparedPresent)
        QFile::remove(tempFile("LWProcesses.so"));

    cComponent c = load(record);
    EXPECT_TRUE(c.Update());

    EXPECT_EQ(read(programFile(kPlugin)), k.destinationAfter);
    EXPECT_EQ(read(backupFile(kPlugin)), k.backupAfter);
    EXPECT_EQ(QFile::exists(c.BackupDataFile()), k.recordInBackup);
    EXPECT_EQ(QFile::exists(record), !k.recordInBackup);
    EXPECT_FALSE(QFile::exists(tempFile("LWProcesses.so")));
    EXPECT_EQ(markSet(), k.markAfter);
}

// Cases are named by index because the descriptions hold spaces and punctuation, which gtest
// parameter names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentUpdate,
    ::testing::Values(UpdateCase{"no prepared file: nothing changes", true, false, true, "old", "<missing>", false,
                                 true},
                      UpdateCase{"new component, registered", false, true, true, "new", "<missing>", false, false},
                      UpdateCase{"new component, not registered", false, true, false, "new", "<missing>", false, true},
                      UpdateCase{"replaced component, registered", true, true, true, "new", "old", true, false},
                      UpdateCase{"replaced component, not registered", true, true, false, "new", "old", true, true}),
    [](const ::testing::TestParamInfo<UpdateCase>& p) { return "case" + std::to_string(p.index); });

TEST_F(Component, AFailureAfterTheBackupIsRolledBackToTheOldFile) {
    installed(kPlugin, "old");
    const QString record = prepared("Standard Processes", kPlugin, "new");
    // The record cannot be moved to BACKUP/: a folder stands in its way.
    write(folders.backup() + "/LWProcesses.dat/blocker", "");

    cComponent c = load(record);
    // The failed update itself leaves the old file in place and sets a failure message.
    ASSERT_FALSE(c.Update());
    EXPECT_FALSE(c.failure().isEmpty());
    EXPECT_EQ(read(programFile(kPlugin)), "old");

    // RollBack then removes the backup copy, returns the prepared file to temp and leaves the
    // record where it was.
    c.RollBack();
    EXPECT_EQ(read(programFile(kPlugin)), "old");
    EXPECT_FALSE(QFile::exists(backupFile(kPlugin)));
    EXPECT_EQ(read(tempFile("LWProcesses.so")), "new");
    EXPECT_EQ(c.currentDataFile(), record);
}

TEST_F(Component, RollBackAfterUpdateRemovesTheComponentItAdded) {
    const QString record = prepared("Standard Processes", kPlugin, "new");
    cComponent c = load(record);
    ASSERT_TRUE(c.Update());
    ASSERT_EQ(read(programFile(kPlugin)), "new");
    // With no old file to restore, rolling back an added component deletes it.
    c.RollBack();
    EXPECT_FALSE(QFile::exists(programFile(kPlugin)));
}

// A backup left by an earlier installation (the user did not roll back after a crash) is
// not this update's to restore.
TEST_F(Component, RollBackOfAFailedUpdateNeverRestoresAnOlderBackup) {
    installed(kPlugin, "current");
    write(backupFile(kPlugin), "older");
    cComponent c = load(prepared("Standard Processes", kPlugin, "new"));
    // The installed file cannot be read when the update copies it: it became a broken link.
    QFile::remove(programFile(kPlugin));
    ASSERT_TRUE(QFile::link(programFile("gone"), programFile(kPlugin)));

    ASSERT_FALSE(c.Update());
    c.RollBack();
    // The older backup survives, and the broken link is left as it was.
    EXPECT_EQ(read(backupFile(kPlugin)), "older");
    EXPECT_TRUE(QFileInfo(programFile(kPlugin)).isSymLink());
}

// Backups keep the destination's subfolder, so the two x.so files back up to different paths, and
// each record rolled back from BACKUP restores its own file.
TEST_F(Component, BackupsOfFilesWithTheSameNameInDifferentFoldersAreKeptApart) {
    installed("Components/a/x.so", "old a");
    installed("Components/b/x.so", "old b");
    write(tempFile("xa.so"), "new a");
    write(tempFile("xb.so"), "new b");
    cComponent a = load(writeRecord(folders.temp(), "a", "A", "Components/a/x.so", tempFile("xa.so"), false));
    cComponent b = load(writeRecord(folders.temp(), "b", "B", "Components/b/x.so", tempFile("xb.so"), false));
    ASSERT_TRUE(a.Update());
    ASSERT_TRUE(b.Update());

    cComponent ra = load(folders.backup() + "/a.dat");
    cComponent rb = load(folders.backup() + "/b.dat");
    ra.RollBack();
    rb.RollBack();
    EXPECT_EQ(read(programFile("Components/a/x.so")), "old a");
    EXPECT_EQ(read(programFile("Components/b/x.so")), "old b");
}

TEST_F(Component, RollBackWithoutABackupLeavesTheDestinationAlone) {
    installed(kPlugin, "current");
    const QString record =
        writeRecord(folders.backup(), "LWProcesses", "Standard Processes", kPlugin, tempFile("LWProcesses.so"), true);
    setMark();
    cComponent c = load(record);
    // Rolling back with no backup copy throws and changes neither the file nor the mark.
    EXPECT_THROW(c.RollBack(), lw::Error);
    EXPECT_EQ(read(programFile(kPlugin)), "current");
    EXPECT_TRUE(markSet());
}

TEST_F(Component, ARefusedRecordIsNeverObeyed) {
    QTemporaryDir outside;
    // A destination that leaves the program folder sets a refusal. Both operations then throw
    // without touching the prepared file.
    const QString record = prepared("Evil", "../evil.so", "new");
    cComponent c = load(record);
    EXPECT_NE(c.refusal(), "");
    EXPECT_THROW(c.Update(), lw::Error);
    EXPECT_THROW(c.RollBack(), lw::Error);
    EXPECT_TRUE(QFile::exists(tempFile("evil.so")));
}

} // namespace
} // namespace lwlaunch::test
