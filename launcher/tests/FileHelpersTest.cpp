/*
 * Tests the launcher's file helpers over the fixture's program and data folders: SafeRename
 * replacing a target, failing, and moving across file systems, SafeCopy keeping its source,
 * EmptyFolder facing a link, and ListRecords picking records. Each test lays files out with the
 * fixture's write and checks them with read, which gives "<missing>" for a file that is absent.
 */
#include "launcher/FileHelpers.h"
#include "launcher/tests/LauncherFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace lwlaunch::test {
namespace {

using FileHelpers = LauncherFixture;

// The prepared file is made executable so the test can see the permission arrive with the content;
// listing with QDir::Hidden shows that no temporary or hidden file is left beside the target.
TEST_F(FileHelpers, SafeRenameReplacesTheTargetAndLeavesNoTemporaryFile) {
    const QString from = tempFile("new.so");
    const QString to = programFile("old.so");
    write(from, "new");
    write(to, "old");
    QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_TRUE(SafeRename(from, to));

    EXPECT_EQ(read(to), "new");
    EXPECT_FALSE(FileExists(from));
    EXPECT_TRUE(QFileInfo(to).isExecutable());
    EXPECT_EQ(QDir(folders.program).entryList(QDir::Files | QDir::Hidden), QStringList{"old.so"});
}

// The source does not exist, so the rename must fail, fill in a non-empty error text and leave the
// existing target's content as it was.
TEST_F(FileHelpers, SafeRenameFailureLeavesTheTargetAsItWas) {
    write(programFile("main"), "main program");
    QString error;
    EXPECT_FALSE(SafeRename(tempFile("not-there"), programFile("main"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read(programFile("main")), "main program");
}

// The data folder (TEMP/, BACKUP/) and the program folder may lie on different file
// systems, where rename(2) cannot move a file.
TEST_F(FileHelpers, SafeRenameMovesAcrossFileSystems) {
    // The device numbers of /dev/shm and of the program folder are compared; when /dev/shm cannot
    // be read or lies on the same device there is nothing to move across, and the test is skipped.
    struct stat here {
    }, shm{};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(folders.program).constData(), &here) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    // QTemporaryDir replaces XXXXXX with a unique name and removes the folder again when it goes
    // out of scope.
    QTemporaryDir other(QStringLiteral("/dev/shm/lwlaunch-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString from = other.filePath("component.so");
    write(from, "across");
    QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(programFile("component.so"), "before");

    ASSERT_TRUE(SafeRename(from, programFile("component.so")));

    EXPECT_EQ(read(programFile("component.so")), "across");
    EXPECT_TRUE(QFileInfo(programFile("component.so")).isExecutable());
    EXPECT_FALSE(FileExists(from));
    EXPECT_EQ(QDir(folders.program).entryList(QDir::Files | QDir::Hidden), QStringList{"component.so"});
}

// The test creates the BACKUP files folder itself, so it does not depend on SafeCopy creating the
// target's folder.
TEST_F(FileHelpers, SafeCopyKeepsTheSourceAndItsPermissions) {
    write(programFile("main"), "program");
    QFile::setPermissions(programFile("main"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(folders.backupFiles());

    ASSERT_TRUE(SafeCopy(programFile("main"), backupFile("main")));

    EXPECT_EQ(read(programFile("main")), "program");
    EXPECT_EQ(read(backupFile("main")), "program");
    EXPECT_TRUE(QFileInfo(backupFile("main")).isExecutable());
}

// The link in BACKUP/ points at the program folder: emptying must remove the link itself and not
// the files behind it, which keep.so checks, and BACKUP/ itself must remain as a folder.
TEST_F(FileHelpers, EmptyFolderRemovesSubfoldersButNeverFollowsLinks) {
    write(folders.backup() + "/a.dat", "record");
    write(backupFile("Components/x.so"), "backup");
    write(programFile("keep.so"), "outside");
    ASSERT_TRUE(QFile::link(folders.program, folders.backup() + "/link"));

    EmptyFolder(folders.backup());

    EXPECT_TRUE(QFileInfo(folders.backup()).isDir());
    EXPECT_TRUE(QDir(folders.backup()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(read(programFile("keep.so")), "outside");
}

// The .so file and the .dat file in a subfolder are left out, and the records are written out of
// order to show that the result comes sorted by name.
TEST_F(FileHelpers, ListRecordsGivesOnlyDatFilesOfTheFolderInNameOrder) {
    write(tempFile("b.dat"), "");
    write(tempFile("a.dat"), "");
    write(tempFile("a.so"), "");
    write(tempFile("Aside/c.dat"), "");
    EXPECT_EQ(ListRecords(folders.temp()), (QStringList{tempFile("a.dat"), tempFile("b.dat")}));
}

} // namespace
} // namespace lwlaunch::test
