/*
 * Tests the "Internet Parsing Engine" settings page and the "Parsing Engine" component, both
 * reached through cSharer. Each test owns a TempHome, so the settings store starts empty. The
 * first test checks the defaults shown and that nothing is stored until Save. The second reads
 * stored texts back, saves a click, and expects an unreadable value to throw. The third checks the
 * component's name, version, processes and the linker it keeps.
 */
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cSharer.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "tests/support/TempHome.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QWidget>
#include <gtest/gtest.h>

using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

const QString kSection = QStringLiteral("ProcessManager");

// ASSERT_* cannot be used in a function that returns a value, so a missing box is reported by name
// with EXPECT_NE.
QAbstractButton* box(QWidget* page, const char* name) {
    auto* b = page->findChild<QAbstractButton*>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

class ConfigPageTest : public ::testing::Test {
protected:
    // Each call makes a new cSharer and takes the one config its GetConfigs adds, so each call
    // gives a fresh page.
    LWTypeLibrary::IConfigurationPtr page() { return LWParseEngine::cSharer().GetConfigs().At(0); }
    lw::test::TempHome home;
};

TEST_F(ConfigPageTest, OpensWithTheDefaultsAndSavesThemExplicitly) {
    auto config = page();
    EXPECT_EQ(config->Name(), QStringLiteral("Internet Parsing Engine"));
    config->Load();
    QWidget* w = config->hWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(box(w, "chkAutoDial")->isChecked());
    EXPECT_FALSE(box(w, "chkAlwaysConnected")->isChecked());
    EXPECT_TRUE(box(w, "chkErrReports")->isChecked());
    EXPECT_EQ(box(w, "chkAlwaysConnected")->text(), QStringLiteral("Always assume internet is connected."));
    // Each switch shows on and off as a tick, which a pressed-looking button hardly does.
    for (const char* name : {"chkAutoDial", "chkAlwaysConnected", "chkErrReports"})
        EXPECT_TRUE(qobject_cast<QCheckBox*>(box(w, name))) << name;
    // Showing the page writes nothing: the key is still absent, so the fallback "unset" comes
    // back.
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AutoConnect"), QStringLiteral("unset")), QStringLiteral("unset"));

    config->Save();
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AutoConnect"), QString()), QStringLiteral("True"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AlwaysConnected"), QString()), QStringLiteral("False"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("ErrReporting"), QString()), QStringLiteral("True"));
}

TEST_F(ConfigPageTest, ChangesAreSavedAndReadBack) {
    // "TRUE" and "0" are stored so the page is expected to read them as on and off.
    LWSetSetting(kSection, QStringLiteral("AlwaysConnected"), QStringLiteral("TRUE"));
    LWSetSetting(kSection, QStringLiteral("ErrReporting"), QStringLiteral("0"));
    auto config = page();
    // Here hWnd is taken without Load, and the stored values are still expected to show.
    QWidget* w = config->hWnd();
    EXPECT_TRUE(box(w, "chkAlwaysConnected")->isChecked());
    EXPECT_FALSE(box(w, "chkErrReports")->isChecked());
    // The click turns AutoConnect from its default on to off, which Save then writes as "False".
    box(w, "chkAutoDial")->click();
    config->Save();
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AutoConnect"), QString()), QStringLiteral("False"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("AlwaysConnected"), QString()), QStringLiteral("True"));
    EXPECT_EQ(LWGetSetting(kSection, QStringLiteral("ErrReporting"), QString()), QStringLiteral("False"));
    config->Unload();

    // "maybe" is no truth value, so loading a new page throws lw::Error.
    LWSetSetting(kSection, QStringLiteral("AutoConnect"), QStringLiteral("maybe"));
    EXPECT_THROW(page()->Load(), lw::Error);
}

TEST(ParsingEngineComponent, OffersTheClockAndTheBasketLimitsAndKeepsWhatItIsHanded) {
    lw::test::TempHome home;
    LWParseEngine::cSharer sharer;
    EXPECT_EQ(sharer.Name(), QStringLiteral("Parsing Engine"));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(sharer.Major()).arg(sharer.Minor()).arg(sharer.Revision()),
              QStringLiteral("1.2.4"));
    const auto first = sharer.GetProcesses();
    const auto second = sharer.GetProcesses();
    ASSERT_EQ(first.Count(), 2);
    // The clock comes first and the basket process second, the order GetProcesses adds them;
    // "SNIPEBASKETUPDATE" is the key checkBaskets asks the host to run.
    EXPECT_EQ(first.At(0)->Key(), QStringLiteral("SYNCHCLOCK"));
    EXPECT_EQ(first.At(1)->Key(), QStringLiteral("SNIPEBASKETUPDATE"));
    EXPECT_EQ(first.At(1)->Subject(), QStringLiteral("System Processes"));
    EXPECT_NE(first.At(0), second.At(0)); // new objects, one shared offset
    EXPECT_EQ(sharer.GetDisplays().Count(), 0);
    EXPECT_EQ(sharer.GetViewMenus().Count(), 0);

    LWTypeLibrary::cLinker linker;
    // The linker goes into mMain's shared context; it is set back to nullptr so that context holds
    // no pointer to this linker once it leaves scope.
    sharer.SetLinker(&linker);
    EXPECT_EQ(LWParseEngine::mMain::Context().Linker(), &linker);
    sharer.SetLinker(nullptr);
}

} // namespace
