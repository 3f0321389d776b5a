/*
 * Tests the prerequisite check. check builds an mMain over the fixture's folders with a probe that
 * records every prerequisite it is asked about and reports those in `missing` as absent, then runs
 * CheckPrerequisites. The setting Launcher/Confirmed in the user's hive decides whether any probe
 * runs at all.
 */
#include "launcher/Prerequisites.h"
#include "launcher/mMain.h"
#include "launcher/tests/FakeWindows.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QDir>
#include <set>

namespace lwlaunch::test {
namespace {

class Prerequisites : public LauncherFixture {
protected:
    bool check(std::set<Prerequisite> missing) {
        mMain::Options o;
        o.folders = folders;
        o.windows = &windows;
        // The set is captured by value, so the probe does not depend on the argument outliving the
        // call.
        o.probe = [this, missing](Prerequisite p) {
            probed.push_back(p);
            return missing.count(p) == 0;
        };
        mMain launcher(o);
        return launcher.CheckPrerequisites();
    }
    // The "<unset>" default tells a setting never written apart from one written as False.
    QString confirmed() const { return GetLauncherSetting("Launcher", "Confirmed", "<unset>"); }

    FakeWindows windows;
    std::vector<Prerequisite> probed;
};

TEST_F(Prerequisites, ConfirmedSkipsEveryCheck) {
    SaveLauncherSetting("Launcher", "Confirmed", "True");
    // Although SQLite is marked missing, the stored confirmation makes check succeed without a
    // single probe or window.
    EXPECT_TRUE(check({Prerequisite::SQLite}));
    EXPECT_TRUE(probed.empty());
    EXPECT_EQ(windows.prerequisitesShown, 0);
}

TEST_F(Prerequisites, AllFoundIsRememberedInTheUsersHive) {
    EXPECT_TRUE(check({}));
    // Four probes are made, and finding everything is stored as the text True under
    // Software\Lotwise\Launcher, Confirmed.
    EXPECT_EQ(probed.size(), 4u);
    EXPECT_EQ(windows.prerequisitesShown, 0);
    EXPECT_EQ(lw::Registry::value(lw::RegistryHive::CurrentUser, "Software\\Lotwise\\Launcher", "Confirmed")->text,
              "True");
}

TEST_F(Prerequisites, MissingOnesOpenTheWindowWithTheirRowsAndStopTheSequence) {
    // False means the start stops; the rows keep the order WEBENGINE then LIBZIP, each disabled
    // with the status "Not Detected", and Confirmed stays unwritten.
    EXPECT_FALSE(check({Prerequisite::WebEngine, Prerequisite::LibZip}));
    ASSERT_EQ(windows.rows.size(), 2u);
    EXPECT_EQ(windows.rows[0].Key, "WEBENGINE");
    EXPECT_EQ(windows.rows[0].Package, "libqt6webenginewidgets6");
    EXPECT_EQ(windows.rows[1].Key, "LIBZIP");
    EXPECT_TRUE(windows.rows[1].Description.contains("libzip4"));
    EXPECT_EQ(windows.rows[1].Status, "Not Detected");
    EXPECT_FALSE(windows.rows[1].Enabled);
    EXPECT_EQ(confirmed(), "<unset>");
}

TEST_F(Prerequisites, AProbeThatFailsCountsAsMissing) {
    // A probe that throws is treated like one that found nothing: its row is listed and the
    // exception goes no further.
    const auto rows = missingPrerequisites([](Prerequisite p) -> bool {
        if (p == Prerequisite::SQLite)
            throw std::runtime_error("probe failed");
        return true;
    });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Key, "SQLITE");
}

TEST_F(Prerequisites, ASettingThatCannotBeWrittenDoesNotStopTheStart) {
    // The user's hive cannot be written: a folder stands where its file belongs.
    QDir().mkpath(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser) + "/blocker");
    // Saving reports false, yet check with nothing missing still returns true.
    EXPECT_FALSE(SaveLauncherSetting("Launcher", "Confirmed", "True"));
    EXPECT_TRUE(check({}));
}

TEST_F(Prerequisites, SettingTextsReadAsBooleans) {
    // "-1" and "1" count as true alongside the case forms of True; any other text, including an
    // empty one, counts as false.
    for (const char* yes : {"True", "TRUE", "true", "-1", "1"})
        EXPECT_TRUE(settingIsTrue(yes)) << yes;
    for (const char* no : {"False", "FALSE", "0", "", "yes please"})
        EXPECT_FALSE(settingIsTrue(no)) << no;
}

// The build machine has everything the program needs, so each real probe must find its part.
TEST_F(Prerequisites, TheRealProbesFindWhatThisMachineHasInstalled) {
    // These call the real probes, not the fake, so they depend on what the machine running the
    // test has installed.
    EXPECT_TRUE(probePrerequisite(Prerequisite::SQLite));
    EXPECT_TRUE(probePrerequisite(Prerequisite::WebEngine));
    EXPECT_TRUE(probePrerequisite(Prerequisite::LibZip));
    EXPECT_TRUE(probePrerequisite(Prerequisite::Sodium));
}

} // namespace
} // namespace lwlaunch::test
