/*
 * Tests of the view manager's configuration page. One builds a fresh page and checks the refresh
 * and hot-bid labels it shows, then the decimal value Save writes for every colour, the timer and
 * the hot-bid count. The other stores values first, one colour written in hexadecimal, and checks
 * that they load and that the hot slider stops at 1. It then checks that a colour chosen in the
 * scripted dialog changes only the clicked swatch, while a cancelled dialog leaves its swatch as
 * it was.
 */
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWViewManager/ui/cConfigurations.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

using namespace LWViewManager;

namespace {

QString stored(const char* key) {
    return LWTypeLibrary::LWGetSetting(QStringLiteral("ViewManager"), QString::fromLatin1(key),
                                       QStringLiteral("<none>"));
}

} // namespace

TEST(ViewConfigPage, DefaultsShowAndSaveInDecimal) {
    // The page is built under a temporary home, so the labels and values checked below are the
    // ones it shows with nothing stored.
    lw::test::TempHome home;
    cConfigurations page;
    EXPECT_EQ(page.Name(), QStringLiteral("Record Viewer"));
    QWidget* form = page.hWnd();
    ASSERT_TRUE(form);
    auto* refreshText = form->findChild<QLabel*>(QStringLiteral("lblRefreshAucs"));
    auto* hotText = form->findChild<QLabel*>(QStringLiteral("lblHot"));
    ASSERT_TRUE(refreshText && hotText);
    EXPECT_EQ(refreshText->text(), QStringLiteral("Every 5 Seconds"));
    EXPECT_EQ(hotText->text(), QStringLiteral("Auctions with 10 bids are Hot."));
    // Save writes every key, the untouched defaults included, so each entry below must be present.
    page.Save();
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"AucEvenColor", "65535"},
                    {"AucOddColor", "16777215"},
                    {"Completed", "8421504"},
                    {"NearlyCompleted", "255"},
                    {"CompletedToday", "128"},
                    {"StandardColor", "0"},
                    {"EvenColor", "65535"},
                    {"OddColor", "16777215"},
                    {"SnipeCancelColor", "16777152"},
                    {"SnipeWatchColor", "65535"},
                    {"SnipeFailedColor", "12632319"},
                    {"SnipeSuccessColor", "12648384"},
                    {"AWCompletedColor", "8421504"},
                    {"AWNearlyCompletedColor", "255"},
                    {"AWTodayCompletedColor", "128"},
                    {"AWStandardColor", "0"},
                    {"AucBackColor", "16777215"},
                    {"SniBackColor", "16777215"},
                    {"AWTimer", "5"},
                    {"HotAuctions", "10"}};
    // The key is streamed into the failure message so a mismatch names the setting.
    for (const auto& e : expected)
        EXPECT_EQ(stored(e.key), QString::fromLatin1(e.value)) << e.key;
}

TEST(ViewConfigPage, StoredValuesLoadAndTheColourDialogChangesOnlyTheClickedSwatch) {
    lw::test::TempHome home;
    // "&HFFFFC0" is 0xFFFFC0, the same colour as the decimal 16777152 stored next, so swatches 8
    // and 9 must match; after Save it reads back in decimal.
    LWTypeLibrary::LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("SnipeCancelColor"),
                                QStringLiteral("&HFFFFC0"));
    LWTypeLibrary::LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("SnipeWatchColor"),
                                QStringLiteral("16777152"));
    // A timer of 0 shows "Do Not Refresh Window" and is saved back unchanged.
    LWTypeLibrary::LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("AWTimer"), QStringLiteral("0"));
    LWTypeLibrary::LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("HotAuctions"), QStringLiteral("1"));
    lw::test::ScopedPrompter prompts;
    cConfigurations page;
    auto* form = static_cast<frmConfig*>(page.hWnd());
    EXPECT_EQ(form->SwatchColor(8), form->SwatchColor(9)); // hexadecimal and decimal alike
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblRefreshAucs"))->text(),
              QStringLiteral("Do Not Refresh Window"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblHot"))->text(),
              QStringLiteral("Auctions with 1 bids are Hot."));
    auto* hot = form->findChild<QSlider*>(QStringLiteral("sldHotAuctions"));
    ASSERT_TRUE(hot);
    // 0 is below the slider's range, so the value is clamped up to 1.
    hot->setValue(0);
    EXPECT_EQ(hot->value(), 1);

    auto* swatch = form->findChild<QAbstractButton*>(QStringLiteral("picSnipeTableColor2"));
    ASSERT_TRUE(swatch);
    // Answers are consumed in order: 0x112233 for the first click, then a cancel for the second.
    prompts.prompter.answerColor(0x112233).answerColor(std::nullopt);
    swatch->click();
    form->findChild<QAbstractButton*>(QStringLiteral("picAWColor0"))->click(); // cancelled
    EXPECT_EQ(prompts.prompter.asked().at(0).initialRgb, 0u);                  // black preselected
    page.Save();
    // 0x112233 is saved as 0x332211, that is 3342336 + 8704 + 17 = 3351057.
    EXPECT_EQ(stored("SnipeFailedColor"), QString::number(0x332211)); // red in the lowest byte
    // The cancelled dialog of picAWColor0 left its default in place.
    EXPECT_EQ(stored("AWCompletedColor"), QStringLiteral("8421504"));
    EXPECT_EQ(stored("AWTimer"), QStringLiteral("0"));
    EXPECT_EQ(stored("SnipeCancelColor"), QStringLiteral("16777152"));
}
