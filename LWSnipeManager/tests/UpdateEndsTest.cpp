// Every way an update check can go ends it with a last status: a list that is refused leaves
// the other lists to go on, a list whose server stops sending is given up with the reason,
// and a package whose size the list leaves unknown is held to the fixed limit.
#include "UpdateCycleFixture.h"

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

class UpdateEndsTest : public UpdateCycleTest {
protected:
    bool told(const QString& text) const { return (window.statuses + notices).join('\n').contains(text); }
    QString failedStatus() const {
        for (const QString& s : window.statuses)
            if (s.startsWith("The Check for Updates failed: "))
                return s;
        return {};
    }
};

TEST_F(UpdateEndsTest, ARefusedListIsReportedTheOtherListsUpdateInstallsAndTheCheckSaysItsEnd) {
    const QByteArray path = "/download/components/version1/coredata.xml";
    ListedComponent core = widget;
    core.Name = "Application";
    core.FileSize = 424242; // marks the row below
    const QByteArray coreList = componentListXml({core});
    const struct {
        const char* name;
        QByteArray list;
        QByteArray signature; // empty: none served
        const char* refusal;
    } cases[] = {
        {"unsigned", coreList, {}, "is not signed by the maker of Lotwise"},
        {"signed with another key", coreList, MakerKeys(false).sign(coreList), "is not signed by the maker of Lotwise"},
        {"not a list", "<html>down for maintenance</html>", keys.sign("<html>down for maintenance</html>"), ""},
        {"a row that does not read", QByteArray(coreList).replace("424242", "42x242"),
         keys.sign(QByteArray(coreList).replace("424242", "42x242")), "Type mismatch: Com_FileSize"},
    };
    auto application = std::make_shared<FakeUpdateableSharer>("Application", server.url(QString::fromLatin1(path)));
    gUpdateables.Add(application, application->source);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(path, c.list);
        if (c.signature.isEmpty())
            files.remove(path + ".sig");
        else
            serve(path + ".sig", c.signature);
        UpdateSettings::SetInstalledVersion("Widget", {});
        QFile::remove(record());
        window.statuses.clear();
        notices.clear();
        restarts = 0;

        ASSERT_TRUE(runCycle()) << window.statuses.join('\n').toStdString();
        settle();
        EXPECT_TRUE(QFile::exists(record())); // the other list's update was prepared
        EXPECT_EQ(restarts, 1);
        EXPECT_TRUE(told(QString::fromLatin1(c.refusal))) << window.statuses.join('\n').toStdString();
        // The last word names what failed, so the check is not taken for a clean one.
        EXPECT_TRUE(failedStatus().contains(application->source)) << window.statuses.join('\n').toStdString();
        EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""), "");
    }
}

TEST_F(UpdateEndsTest, AListWhoseServerStopsSendingIsGivenUpWithTheReasonAndFetchedAtTheNextCheck) {
    lw::test::ScopedFakeClock time(lw::Clock::instance().now());
    const QByteArray path = "/download/components/version1/genprocessdata.xml";
    held.insert(path); // headers, then nothing
    updater.Execute();
    ASSERT_TRUE(lw::test::waitFor([&] { return server.heldCount() == 1; }));
    lw::test::waitFor([] { return false; }, 100);
    time.clock.advance(59 * 1000);
    EXPECT_TRUE(failedStatus().isEmpty());
    time.clock.advance(1000);
    ASSERT_TRUE(lw::test::waitFor([&] { return !failedStatus().isEmpty(); }));
    EXPECT_TRUE(failedStatus().contains("No data arrived for 60 seconds")) << failedStatus().toStdString();
    EXPECT_FALSE(window.statuses.contains("No New Components Available."));
    EXPECT_EQ(restarts, 0);

    // The list's key was freed: the next check reads it and installs.
    held.clear();
    server.releaseAll();
    ASSERT_TRUE(runCycle());
    settle();
    EXPECT_TRUE(QFile::exists(record()));
}

TEST_F(UpdateEndsTest, APackageOfUnknownSizeIsTakenUpToTheFixedLimitAndNoFurther) {
    LWSetSetting("GenProcesses", "MaxPackageMegabytes", "1");
    for (const char* listed : {"0", ""}) {
        SCOPED_TRACE(listed);
        widget.FileSize = 0;
        QByteArray list = componentListXml({widget});
        if (!*listed) {
            list.replace("Com_FileSize='0'", "");
            ASSERT_FALSE(list.contains("Com_FileSize='"));
        }
        serve("/download/components/version1/genprocessdata.xml", list);
        serve("/download/components/version1/genprocessdata.xml.sig", keys.sign(list));

        // Within the limit and signed: installed.
        UpdateSettings::SetInstalledVersion("Widget", {});
        QFile::remove(record());
        restarts = 0;
        ASSERT_TRUE(runCycle()) << window.statuses.join('\n').toStdString();
        settle();
        EXPECT_TRUE(QFile::exists(record()));

        // Past the limit: stopped there.
        UpdateSettings::SetInstalledVersion("Widget", {});
        QFile::remove(record());
        restarts = 0;
        window.statuses.clear();
        lazy.insert("/download/components/widget.zip", {qint64(64) << 20, true});
        const qint64 sentBefore = server.lazySent();
        updater.Execute();
        ASSERT_TRUE(lw::test::waitFor([&] { return !failedStatus().isEmpty(); }, 30000))
            << window.statuses.join('\n').toStdString();
        settle();
        EXPECT_TRUE(told("larger than its limit of 1048576 bytes")) << window.statuses.join('\n').toStdString();
        EXPECT_LT(server.lazySent() - sentBefore, qint64(32) << 20);
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(QFile::exists(record()));
        lazy.clear();
    }
}

} // namespace
