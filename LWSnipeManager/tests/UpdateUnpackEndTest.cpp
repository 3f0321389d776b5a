// The program ends (a close, a logout) while a component's package is checked and unpacked on
// the worker: before the unpack, between two of its entries, once it is through, and once its
// result waits for an event loop that never runs again. None of them leaves a folder in
// TEMP/Updates that nothing names.
#include "UpdateCycleFixture.h"

#include "LWSnipeManager/PackagePreparer.h"

#include <QSemaphore>

#include <atomic>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

class UpdateUnpackEndTest : public UpdateCycleTest {
protected:
    void TearDown() override {
        SetPreparationHookForTesting({});
        UpdateCycleTest::TearDown();
    }
    static QStringList foldersInUpdates() {
        return QDir(lw::dataPath("TEMP/Updates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(UpdateUnpackEndTest, TheEndBeforeDuringOrAfterAnUnpackLeavesNoFolderNothingNames) {
    // A package of many entries, as a large one is; the wanted file comes last.
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.emplace_back(QStringLiteral("data/part%1.bin").arg(i), QByteArray(64 * 1024, char('a' + i % 26)));
    entries.emplace_back("build/Widget.so", "the new widget");
    ASSERT_TRUE(writeZip(home.file("large.zip"), entries));
    const QByteArray large = readAll(home.file("large.zip"));
    widget.FileSize = static_cast<qint32>(large.size());
    serveList({widget});
    serve("/download/components/widget.zip", large);
    serve("/download/components/widget.zip.sig", keys.sign(large));

    const struct {
        const char* what;
        const char* step; // where the worker waits for the end to begin
        int count;        // at the how-manieth time that step comes
        bool endAfterThePost;
    } cases[] = {
        {"before the unpack", "verified", 1, false},
        {"between two entries", "entry", 12, false},
        {"once the unpack is through", "unpacked", 1, false},
        {"with the result posted to the event loop", "unpacked", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateSettings::SetInstalledVersion("Widget", {});
        QFile::remove(record());
        QSemaphore reached, goOn;
        std::atomic<int> seen = 0;
        std::atomic<int> entriesAfterTheEnd = 0;
        SetPreparationHookForTesting([&](const QString& step) {
            if (step == QLatin1String("entry") && lw::WorkEnding())
                ++entriesAfterTheEnd;
            if (step == QLatin1String(c.step) && ++seen == c.count) {
                reached.release();
                goOn.acquire();
            }
        });
        updater.Execute();
        ASSERT_TRUE(lw::test::waitFor([&] { return reached.available() > 0; }, 30000))
            << window.statuses.join('\n').toStdString();
        // From here on the event loop does not run: the program is ending.
        reached.acquire();
        if (c.endAfterThePost) {
            goOn.release();
            lw::WorkerPool().waitForDone();
            lw::StopBackgroundWork(); // as the end's signal does
        } else {
            lw::StopBackgroundWork();
            goOn.release();
        }
        ASSERT_TRUE(lw::EndBackgroundWork());
        // The unpack goes no further than the entry it was at: a large one would outlast the
        // end's bound, and the program would leave with its folder half written.
        EXPECT_EQ(entriesAfterTheEnd.load(), 0);
        EXPECT_EQ(foldersInUpdates(), QStringList());
        EXPECT_FALSE(QFile::exists(record()));

        // A result the event loop still gets (a later run in the same process) changes nothing.
        SetPreparationHookForTesting({});
        lw::test::waitFor([] { return false; }, 200);
        EXPECT_EQ(foldersInUpdates(), QStringList());
        EXPECT_FALSE(QFile::exists(record()));
        EXPECT_EQ(restarts, 0);
        UpdateCycle::Begin(); // the next cycle, as the next start's check begins it
    }
}

} // namespace
