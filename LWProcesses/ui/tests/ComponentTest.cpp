// The component's entry object and its settings page "Standard Processes".
#include "LWProcesses/cSnipe.h"
#include "LWProcesses/mMain.h"
#include "LWProcesses/ui/cSharer.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Connection.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSlider>
#include <gtest/gtest.h>

using namespace LWProcesses;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// The settings section that holds both keys of the page.
const QString kSection = QStringLiteral("GenProcesses");

// Resets mMain's shared state before and after each test and records, in order, every status text
// the linker raises.
class StandardProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        mMain::ResetForTesting();
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                         [this](QString& s, short&) { statuses << s; });
    }
    void TearDown() override { mMain::ResetForTesting(); }

    lw::test::TempHome home;
    LWTypeLibrary::cLinker linker;
    QStringList statuses;
};

// Checks the sharer's name and its empty description, that the linker and connection reach mMain's
// context, the order and subjects of the three processes, the single settings page, and the update
// address.
TEST_F(StandardProcesses, SharesItsThreeProcessesInOrderAndKeepsWhatItIsHanded) {
    cSharer sharer;
    EXPECT_EQ(sharer.Name(), QStringLiteral("Standard Processes"));
    EXPECT_EQ(sharer.Description(), QString(""));
    sharer.SetLinker(&linker);
    auto connection = lw::ado::Connection::create();
    sharer.SetConnection(connection);
    EXPECT_EQ(mMain::Context().Linker(), &linker);
    EXPECT_EQ(mMain::Context().Connection(), connection);
    // A second connection must replace the first one in the context, not be ignored.
    auto renewed = lw::ado::Connection::create();
    sharer.SetConnection(renewed); // every 25 minutes
    EXPECT_EQ(mMain::Context().Connection(), renewed);

    const auto processes = sharer.GetProcesses();
    QStringList keys, subjects;
    for (const auto& p : processes) {
        keys << p->Key();
        subjects << p->Subject();
        EXPECT_TRUE(processes.KeyAt(keys.size() - 1).isEmpty()); // the host keys them
    }
    EXPECT_EQ(keys, QStringList({"WATCHAUCTIONUPDATE", "CHECKSNIPESTOSEND", "REFRESHSNIPES"}));
    EXPECT_EQ(subjects, QStringList({"Auction Processes", "Primary Processes", "System Processes"}));
    EXPECT_EQ(processes.At(1)->Name(), QStringLiteral("Check Snipes"));
    EXPECT_EQ(processes.At(0)->Name(), QStringLiteral("Update Watch Auctions"));
    EXPECT_NE(sharer.GetProcesses().At(1), processes.At(1)); // new objects each time

    EXPECT_EQ(sharer.GetConfigs().Count(), 1);
    EXPECT_EQ(sharer.GetConfigs().At(0)->Name(), QStringLiteral("Standard Processes"));
    EXPECT_EQ(sharer.GetDisplays().Count(), 0);
    EXPECT_EQ(sharer.GetViewMenus().Count(), 0);

    // UpdateSource reads this setting at call time, so setting it after the sharer exists still
    // counts.
    LWSetSetting(QStringLiteral("Launcher"), QStringLiteral("ProductSite"), QStringLiteral("http://products.test"));
    EXPECT_EQ(sharer.UpdateSource(),
              QStringLiteral("http://products.test/download/components/version1/genprocessdata.xml"));
}

TEST_F(StandardProcesses, ShowsTheSnipeSummaryOnlyForTheExactMessage) {
    cSharer sharer;
    sharer.SetLinker(&linker);
    // Near misses: lower case, a trailing space, another word and an empty message. None of them
    // may raise any status.
    for (const char* other : {"showsnipes", "SHOWSNIPES ", "REFRESH", ""})
        sharer.ReceiveMessage(QLatin1String(other));
    EXPECT_TRUE(statuses.isEmpty());
    sharer.ReceiveMessage(QStringLiteral("SHOWSNIPES"));
    // The snipe summary raises these four lines. mMain was reset and holds no snipes, so each
    // count is 0.
    EXPECT_EQ(statuses, QStringList({"0 Snipes to Send within the hour.", "0 Snipes are Busy.",
                                     "0 Snipes nearing completion.", "0 Snipes completed."}));
}

// Opens the sharer's only settings page and finds its three controls by the object names the
// widget's constructor gives them.
class SettingsPage : public StandardProcesses {
protected:
    struct Controls {
        QGroupBox* frame;
        QSlider* slider;
        QCheckBox* box;
    };
    Controls open() {
        // The page is kept in a member so that it outlives the temporary cSharer that made it.
        // Load builds the widget and reads the settings.
        page = cSharer().GetConfigs().At(0);
        page->Load();
        QWidget* w = page->hWnd();
        Controls c{w->findChild<QGroupBox*>("Frame(0)"), w->findChild<QSlider*>("sldSnipeWarning"),
                   w->findChild<QCheckBox*>("chkAutoConnect")};
        // This is EXPECT because the helper returns a value. Callers ASSERT on the slider before
        // using the controls.
        EXPECT_TRUE(c.frame && c.slider && c.box);
        return c;
    }
    LWTypeLibrary::IConfigurationPtr page;
};

TEST_F(SettingsPage, ShowsTheStoredMinutesAndConnectChoice) {
    // Traced results: nothing stored or "abc" gives 3, "45" is clamped to 30, and "0" stays 0.
    // "True", "TRUE" and "true" tick the box; "FALSE" and "maybe" leave it clear.
    const struct {
        const char* minutes; // nullptr: nothing stored
        const char* autoConnect;
        int shown;
        bool ticked;
    } cases[] = {
        {nullptr, nullptr, 3, false}, {"10", "True", 10, true},   {"0", "TRUE", 0, true},
        {"45", "true", 30, true},     {"abc", "FALSE", 3, false}, {"7", "maybe", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes ? c.minutes : "(none)");
        LWSetSetting(kSection, QStringLiteral("SnipeMinutesWarning"), c.minutes ? QLatin1String(c.minutes) : QString());
        LWSetSetting(kSection, QStringLiteral("AutoConnect"), c.autoConnect ? QLatin1String(c.autoConnect) : QString());
        const Controls w = open();
        ASSERT_TRUE(w.slider);
        EXPECT_EQ(w.slider->value(), c.shown);
        EXPECT_EQ(w.box->isChecked(), c.ticked);
        EXPECT_EQ(w.frame->title(),
                  QStringLiteral("Monitor network connection %1 minutes before time to send snipe").arg(c.shown));
        // Unload deletes the widget, so the next open() builds a new one that reads the settings
        // just stored.
        page->Unload();
    }
}

// Checks the slider's range and steps, that the title follows the slider, and that Save stores
// both values as the texts mMain reads.
TEST_F(SettingsPage, FollowsTheSliderAndSavesBothSettings) {
    const Controls w = open();
    ASSERT_TRUE(w.slider);
    EXPECT_EQ(w.slider->minimum(), 0);
    EXPECT_EQ(w.slider->maximum(), 30);
    EXPECT_EQ(w.slider->singleStep(), 1);
    EXPECT_EQ(w.slider->pageStep(), 2);
    EXPECT_EQ(w.box->text(), QStringLiteral("Connect if Internet not Detected."));

    w.slider->setValue(12);
    EXPECT_EQ(w.frame->title(), QStringLiteral("Monitor network connection 12 minutes before time to send snipe"));
    w.box->setChecked(true);
    page->Save();
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("SnipeMinutesWarning"), QString()), QStringLiteral("12"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AutoConnect"), QString()), QStringLiteral("True"));
    // The stored text feeds mMain at once, with no reload of the page.
    EXPECT_EQ(mMain::WarningMinutes(), 12); // the snipe check's window

    // 0, the lower end of the range, must be saved as "0".
    w.slider->setValue(0);
    w.box->setChecked(false);
    page->Save();
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("SnipeMinutesWarning"), QString()), QStringLiteral("0"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AutoConnect"), QString()), QStringLiteral("False"));
    EXPECT_FALSE(mMain::AutoConnect());
}

// Save on a page never loaded goes through page(), which loads the settings first. The stored 8 is
// written back unchanged, and an AutoConnect that was never set is saved as "False".
TEST_F(SettingsPage, SavingBeforeLoadingStoresWhatIsStored) {
    LWSetSetting(kSection, QStringLiteral("SnipeMinutesWarning"), QStringLiteral("8"));
    auto fresh = cSharer().GetConfigs().At(0);
    fresh->Save();
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("SnipeMinutesWarning"), QString()), QStringLiteral("8"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AutoConnect"), QString()), QStringLiteral("False"));
}

} // namespace
