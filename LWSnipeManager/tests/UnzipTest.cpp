/*
 * Drives CGUnzipFiles against archives built by writeZip inside the shell fixture's home folder.
 * Each test compares a snapshot of the whole unzip folder, so a write outside the target shows up
 * as well as a missing one. Refused entries (climbing names, absolute names, links, a link already
 * in the target, an existing file when overwrite is off) give status 1 while the other entries are
 * still extracted. Broken, oversized or over-counted archives fail with their own statuses and
 * leave no partial output, and a missing library raises lw::Error instead of returning a status.
 */
#include "ShellFixture.h"
#include "ZipFixture.h"

#include "LWSnipeManager/CGUnzipFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

class UnzipTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The library must be in the program folder before any Unzip call; the last test removes
        // it to get the thrown error.
        ASSERT_TRUE(installUnzipLibrary(programFolder()));
        root = home.file("unzip");
        target = root + "/target";
        ASSERT_TRUE(QDir().mkpath(target));
        archive = root + "/package.zip";
    }

    // Every file below the unzip folder (archive, target and beside it), relative, with content.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> found;
        // Hidden and System files are included and subfolders are walked, so dot files or special
        // files written anywhere under root are caught.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The archive itself is left out, so each expected map lists only what extraction
            // produced.
            if (path == archive)
                continue;
            QFile f(path);
            // A path that cannot be opened for reading is still listed, with "<link>" in place of
            // its content.
            found.insert(QDir(root).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "<link>");
        }
        return found;
    }

    // The defaults drop folders and overwrite; the return value is Unzip's status code.
    int unzip(bool honorDirectories = false, bool overwrite = true) {
        unzipper.SetHonorDirectories(honorDirectories);
        unzipper.SetOverWriteFiles(overwrite);
        return unzipper.Unzip(archive, target);
    }

    QString root, target, archive;
    CGUnzipFiles unzipper;
};

TEST_F(UnzipTest, EntriesLandInsideTheTargetAndNothingElseIsWritten) {
    using K = ZipEntry::Kind;
    // Each case gives the archive's entries, whether folder structure is kept, the expected
    // status, and the expected files relative to root.
    const struct {
        const char* name;
        std::vector<ZipEntry> entries;
        bool honorDirectories;
        int status;
        QMap<QString, QByteArray> expected;
    } cases[] = {
        {"nested, folders dropped",
         {{"dir/sub/file.txt", "deep"}, {"top.txt", "top"}},
         false,
         0,
         {{"target/file.txt", "deep"}, {"target/top.txt", "top"}}},
        {"nested, folders kept",
         {{"dir/", "", K::Folder}, {"dir/sub/file.txt", "deep"}},
         true,
         0,
         {{"target/dir/sub/file.txt", "deep"}}},
        {"backslashes separate folders",
         {{"dir\\sub\\file.txt", "deep"}},
         true,
         0,
         {{"target/dir/sub/file.txt", "deep"}}},
        {"traversal",
         {{"../evil.txt", "x"}, {"a/../../evil2.txt", "x"}, {"..\\evil3.txt", "x"}, {"ok.txt", "ok"}},
         true,
         1,
         {{"target/ok.txt", "ok"}}},
        {"traversal with folders dropped",
         {{"../evil.txt", "x"}, {"ok.txt", "ok"}},
         false,
         1,
         {{"target/ok.txt", "ok"}}},
        {"absolute names are refused as climbing out",
         {{"/abs.txt", "abs"}, {"\\abs2.txt", "abs"}, {"C:\\abs3.txt", "abs"}, {"ok.txt", "ok"}},
         true,
         1,
         {{"target/ok.txt", "ok"}}},
        {"names that reduce to nothing",
         {{"./", "", K::Folder}, {"a/./b.txt", "b"}},
         true,
         0,
         {{"target/a/b.txt", "b"}}},
        {"links are skipped",
         {{"passwd", "/etc/passwd", K::Link}, {"ok.txt", "ok"}},
         true,
         1,
         {{"target/ok.txt", "ok"}}},
    };
    // The target is emptied and recreated and the archive rewritten for each case, so no case sees
    // another's output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        ASSERT_TRUE(writeZip(archive, c.entries));
        // The unzipper's last message is printed when the status differs, to show why.
        EXPECT_EQ(unzip(c.honorDirectories), c.status) << unzipper.GetLastMessage().toStdString();
        EXPECT_EQ(files(), c.expected);
    }
}

TEST_F(UnzipTest, ALinkInTheTargetIsNeitherFollowedNorWrittenThrough) {
    const QString outside = root + "/outside";
    QDir().mkpath(outside);
    // target/dir is a symbolic link to a folder beside the target; extracting "dir/file.txt" with
    // folders kept must be refused (status 1) and leave that folder empty.
    ASSERT_TRUE(QFile::link(outside, target + "/dir"));
    ASSERT_TRUE(writeZip(archive, {{"dir/file.txt", "x"}}));
    EXPECT_EQ(unzip(true), 1);
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(UnzipTest, AnExistingFileIsReplacedOrKeptAsOverWriteFilesSays) {
    ASSERT_TRUE(writeZip(archive, {{"a.txt", "new"}}));
    // With overwrite off, the old content stays and the status is 1; with it on, "new" replaces it
    // and the status is 0.
    for (const bool overwrite : {false, true}) {
        QFile old(target + "/a.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        EXPECT_EQ(unzip(false, overwrite), overwrite ? 0 : 1);
        EXPECT_EQ(files(), (QMap<QString, QByteArray>{{"target/a.txt", overwrite ? "new" : "old"}}));
    }
}

TEST_F(UnzipTest, AnEncryptedEntryAsksForThePasswordMaskedUntilTheAnswerIsEmpty) {
    ASSERT_TRUE(
        writeZip(archive, {{"one.txt", "1", ZipEntry::File, "secret"}, {"two.txt", "2", ZipEntry::File, "secret"}}));
    // Answers are used in order, so the first prompt fails and the second succeeds; only two
    // prompts in total means the second entry reused the accepted password.
    prompts.prompter.answerText("wrong").answerText("secret");
    EXPECT_EQ(unzip(), 0) << unzipper.GetLastMessage().toStdString();
    EXPECT_EQ(files(), (QMap<QString, QByteArray>{{"target/one.txt", "1"}, {"target/two.txt", "2"}}));
    ASSERT_EQ(prompts.prompter.asked().size(), 2u); // the right password serves the second entry too
    EXPECT_TRUE(prompts.prompter.asked()[0].masked);
    EXPECT_EQ(prompts.prompter.asked()[0].text, "Please Enter The Password!");

    QDir(target).removeRecursively();
    QDir().mkpath(target);
    prompts.prompter.clear();
    // After a wrong answer, an empty one gives up: status 82, no files, and no prompt for the
    // second entry.
    prompts.prompter.answerText("wrong").answerText("");
    EXPECT_EQ(unzip(), 82);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(prompts.prompter.asked().size(), 2u); // refused once: the second entry asks nobody
}

TEST_F(UnzipTest, CorruptTruncatedAndOversizedArchivesFailAndLeaveNoFile) {
    // The 8 MiB entry of zeros makes the archive large enough to truncate, to corrupt in the
    // middle, and to exceed the 1 MiB cap of the last case.
    QByteArray big(8 * 1024 * 1024, '\0');
    ASSERT_TRUE(writeZip(archive, {{"small.txt", "s"}, {"big.bin", big}}));
    QFile whole(archive);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();

    // The corrupt case overwrites 64 bytes with 'Z', starting 40 bytes past the first occurrence
    // of the name "big.bin" in the archive.
    const struct {
        const char* name;
        QByteArray archiveBytes;
        qint64 cap;
        int status;
    } cases[] = {
        {"not a zip", QByteArray("PK\x03\x04 this is not an archive at all"), 0, 9},
        {"truncated", bytes.left(bytes.size() / 2), 0, 9},
        {"corrupt data", QByteArray(bytes).replace(bytes.indexOf("big.bin") + 40, 64, QByteArray(64, 'Z')), 0, 2},
        {"over the size cap", bytes, 1024 * 1024, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.archiveBytes);
        f.close();
        // The cap is set per case; only the last case sets one (1 MiB) below the size of big.bin.
        unzipper.MaxTotalBytes = c.cap;
        EXPECT_EQ(unzip(), c.status) << unzipper.GetLastMessage().toStdString();
        EXPECT_FALSE(files().contains("target/big.bin"));
        for (const QString& name : files().keys())
            EXPECT_FALSE(name.contains(".lwunzip-")) << name.toStdString();
        EXPECT_FALSE(unzipper.GetLastMessage().isEmpty());
    }
}

TEST_F(UnzipTest, TooManyEntriesAreRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(writeZip(archive, {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    // Three entries against a limit of 2 give status 2, with no file written, so the count is
    // checked before anything is extracted.
    unzipper.MaxEntries = 2;
    EXPECT_EQ(unzip(), 2);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(UnzipTest, AMissingLibraryIsAFailureNotAStatus) {
    // Deleting the library at LibraryPath makes Unzip throw; FAIL is reached only if nothing is
    // thrown.
    QFile::remove(CGUnzipFiles::LibraryPath());
    ASSERT_TRUE(writeZip(archive, {{"a", "1"}}));
    try {
        unzip();
        FAIL() << "no failure";
    } catch (const lw::Error& e) {
        EXPECT_EQ(e.source(), "CGUnZipFiles::Unzip");
        EXPECT_EQ(e.number(), 53);
    }
}

} // namespace
