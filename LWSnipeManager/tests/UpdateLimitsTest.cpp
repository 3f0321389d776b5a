// The update's downloads cut at their limits, and the ends of a cycle: a component started
// at once, and a check whose lists could not be read.
#include "UpdateCycleFixture.h"

#include "LWSnipeManager/SignatureGetter.h"
#include "LWSnipeManager/cComponentGetter.h"
#include "tests/support/RecordingProgramStarter.h"

#include <QFileInfo>
#include <algorithm>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

// This process's resident memory in bytes; 0 when it cannot be read.
qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

class UpdateLimitsTest : public UpdateCycleTest {
protected:
    QString temp() const { return lw::dataPath("TEMP"); }
    // The largest download file in TEMP/ and the most memory, seen while answers are sent.
    void watch() {
        for (const QFileInfo& f : QDir(temp()).entryInfoList({"download-*"}, QDir::Files | QDir::Hidden))
            largestTemp = std::max(largestTemp, f.size());
        mostResident = std::max(mostResident, residentBytes());
    }
    bool told(const QString& text) const {
        return (window.statuses + notices).join('\n').contains(text);
    }
    qint64 largestTemp = 0, mostResident = 0;
};

TEST_F(UpdateLimitsTest, EachDownloadStopsAtItsLimitKeepsNothingInstallsNothingAndSaysWhy) {
    whileSending = [this] { watch(); };
    const qint64 listLimit = cComponentGetter::MaxListBytes;
    const struct {
        const char* name;
        QByteArray path;
        qint64 length;
        bool chunked;
        qint64 limit;
    } cases[] = {
        {"a list of 6 GiB", "/download/components/version1/genprocessdata.xml", qint64(6) << 30, false, listLimit},
        {"a list in chunks without a length", "/download/components/version1/genprocessdata.xml", qint64(64) << 20,
         true, listLimit},
        {"an oversized signature", "/download/components/widget.zip.sig", qint64(64) << 20, false,
         MaxSignatureBytes},
        {"a package larger than listed", "/download/components/widget.zip", package.size() + (qint64(64) << 20), true,
         package.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lazy.clear();
        lazy.insert(c.path, {c.length, c.chunked});
        window.statuses.clear();
        notices.clear();
        largestTemp = 0;
        const qint64 residentBefore = residentBytes();
        mostResident = residentBefore;
        const qint64 sentBefore = server.lazySent();
        const QString refusal = QStringLiteral("larger than its limit of %1 bytes").arg(c.limit);

        updater.Execute();
        ASSERT_TRUE(lw::test::waitFor([&] { return told(refusal); }, 30000))
            << (window.statuses + notices).join('\n').toStdString();
        settle();

        // The transfer stopped (what the network buffers held already aside).
        EXPECT_LT(server.lazySent() - sentBefore, c.limit + (qint64(64) << 20));
        EXPECT_LE(largestTemp, c.limit);                                        // TEMP/ kept no more
        EXPECT_LT(mostResident - residentBefore, qint64(64) << 20);             // nor did memory
        EXPECT_TRUE(QDir(temp()).entryList({"download-*"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(QFile::exists(record()));
        EXPECT_EQ(UpdateSettings::InstalledVersion("Widget").text(), "0.0.0");
    }
}

TEST_F(UpdateLimitsTest, ACheckWhoseListsCouldNotBeReadSaysItFailed) {
    files.remove("/download/components/version1/genprocessdata.xml");
    auto second = std::make_shared<FakeUpdateableSharer>("Application", server.url("/missing/coredata.xml"));
    gUpdateables.Add(second, second->source);
    updater.Execute();
    ASSERT_TRUE(lw::test::waitFor([&] { return told("The Check for Updates failed"); }));
    settle();
    EXPECT_FALSE(window.statuses.contains("No New Components Available."));
    EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateLimitsTest, AComponentStartedAtOnceIsMarkedStartedAndNotFetchedAgain) {
    lw::test::ScopedProgramStarter starter;
    widget.Execute = true;
    serveList({widget});
    updater.Execute();
    ASSERT_TRUE(lw::test::waitFor([&] { return !starter.starter.starts.empty(); }));
    settle();
    ASSERT_EQ(starter.starter.starts.size(), 1u);
    EXPECT_TRUE(starter.starter.starts[0].path.endsWith("/Widget.so"));
    EXPECT_FALSE(QFile::exists(record()));
    EXPECT_EQ(restarts, 0); // nothing for the launcher to install
    // The start is marked apart from the version the component reports of itself.
    EXPECT_TRUE(WasStarted(widget));
    EXPECT_EQ(UpdateSettings::InstalledVersion("Widget").text(), "0.0.0");

    // The next check finds nothing newer: nothing is fetched, started or restarted again.
    const int restartsBefore = restarts;
    const auto fetched = server.paths().count("/download/components/widget.zip");
    window.statuses.clear();
    updater.Execute();
    ASSERT_TRUE(lw::test::waitFor([&] { return told("No New Components Available."); }));
    settle();
    EXPECT_EQ(starter.starter.starts.size(), 1u);
    EXPECT_EQ(restarts, restartsBefore);
    EXPECT_EQ(server.paths().count("/download/components/widget.zip"), fetched);
}

} // namespace
