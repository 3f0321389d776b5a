// The data folder on a small disk of its own that fills up around a snipe's moment: every
// write there that needs room fails with "No space left on device", whoever makes it (the
// downloads, SQLite, the settings, the marks file). The bid still leaves at its moment, once,
// and its row gets its word once there is room; a page read that could not be kept says that
// the disk is full, not that the network failed.
#include "MomentFixture.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWProcessManager/Library.h"
#include "platform/Folders.h"
#include "tests/support/RecordingRequester.h"
#include "tests/support/SmallDisk.h"

#include <QDir>

using namespace LWProcesses::test;

namespace {

class SmallDiskTest : public MomentFixture {
protected:
    void SetUp() override {
        // Under the data folder before anything is written there.
        disk = std::make_unique<lw::test::SmallDisk>(home.path(), qint64(32) << 20);
        if (!disk->mounted())
            GTEST_SKIP() << disk->failure().toStdString();
        MomentFixture::SetUp();
        LWParseEngine::SendingMarks::ResolveInterrupted(db); // makes the marks file, as the start does
        addAccount(QStringLiteral("alice"), QStringLiteral("a-pass"));
    }
    void TearDown() override {
        if (disk && disk->mounted())
            MomentFixture::TearDown();
    }
    QStringList row() const { return snipeRow(QStringLiteral("1001"), QStringLiteral("alice")); }
    bool statusSays(const QString& words) const {
        for (const QString& s : statusTexts())
            if (s.contains(words, Qt::CaseInsensitive))
                return true;
        return false;
    }

    std::unique_ptr<lw::test::SmallDisk> disk;
};

// The disk fills 8 s before the moment and has room again only after the auction's end: one
// bid at its moment, whose outcome reaches the row at the first tick with room.
TEST_F(SmallDiskTest, ADiskFullAcrossTheMomentStopsNeitherTheBidNorItsRow) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    runUntilSite(due.addSecs(-8));
    ASSERT_TRUE(disk->fill());
    // Nothing new can be written there now.
    QFile probe(home.file(QStringLiteral("TEMP/probe")));
    ASSERT_TRUE(!probe.open(QIODevice::WriteOnly) || probe.write(QByteArray(8192, 'p')) != 8192 || !probe.flush());
    probe.close();
    probe.remove();

    runUntilSite(end.addSecs(2));
    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);

    disk->makeRoom();
    tick();
    EXPECT_EQ(row(), (QStringList{QStringLiteral("SUCCESSFULLY SENT"),
                                  QStringLiteral("Snipe was sent perfectly.  No problems to report.")}));
    EXPECT_FALSE(statusSays(QStringLiteral("Problem with internet connection")));
    tick(4);
    EXPECT_EQ(bids().size(), 1);
}

// A page read that could not be kept for want of room says so, and names the folder.
TEST_F(SmallDiskTest, APageReadOnAFullDiskSaysTheDiskIsFull) {
    ASSERT_TRUE(QDir().mkpath(LWProcessManager::DownloadFolder()));
    ASSERT_TRUE(disk->fill());
    auto read = lw::test::recordingRequest(
        QStringLiteral("PAGE"), QStringLiteral("http://%1/aw-cgi/eBayISAPI.dll?TimeShow").arg(site.hostAndPort()));
    downloads.Download(read);
    ASSERT_TRUE(lw::test::waitFor([&] { return !read->answers.isEmpty(); }));
    ASSERT_EQ(read->answers.size(), 1);
    const QString expected =
        QStringLiteral("error:The disk holding %1 is full").arg(QDir::toNativeSeparators(lw::dataFolder()));
    EXPECT_TRUE(read->answers[0].startsWith(expected)) << read->answers[0].toStdString();
    EXPECT_TRUE(LWTypeLibrary::IsDiskFullError(read->answers[0].mid(6)));
}

} // namespace
