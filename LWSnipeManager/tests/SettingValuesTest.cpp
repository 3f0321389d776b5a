/*
 * Checks how setting text is read back as a fraction, a boolean or a number, each falling back to
 * its default when the text cannot be read. It also checks that fractions are written with a point
 * in any locale and that rounding takes halves to even.
 */
#include "ShellFixture.h"

#include "LWSnipeManager/SettingValues.h"
#include "LWTypeLibrary/cLWGetSetting.h"

#include <QLocale>

using namespace LWSnipeManager;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {
class SettingValuesTest : public test::ShellFixture {};
} // namespace

TEST_F(SettingValuesTest, AFractionThatDoesNotStartWithANumberFallsBackToItsDefault) {
    const struct {
        const char* stored;
        double expected;
    } cases[] = {{"0.74", 0.74}, {"0.3abc", 0.3}, {" .5", 0.5}, {"1e-1", 0.1}, {"abc", 0.2}, {"", 0.2}, {"-", 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LWSetSetting("Preferences\\MainDisplay", "RecordSplitter", c.stored);
        EXPECT_DOUBLE_EQ(FractionSetting("Preferences\\MainDisplay", "RecordSplitter", 0.2), c.expected);
    }
}

TEST_F(SettingValuesTest, FractionsAreWrittenWithAPointWhateverTheLocale) {
    // The previous locale is restored before any check. Later tests then run in it even when a
    // check fails.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The float 0.74f is written as "0.74", not as its longer float expansion, and reads back
    // equal as a float.
    SetFractionSetting("Preferences\\MainDisplay", "ProcessSplitter", 0.74f);
    SetFractionSetting("Preferences\\MainDisplay", "StatusSplitter", 0.8125f);
    QLocale::setDefault(previous);
    EXPECT_EQ(LWGetSetting("Preferences\\MainDisplay", "ProcessSplitter", ""), "0.74");
    EXPECT_EQ(LWGetSetting("Preferences\\MainDisplay", "StatusSplitter", ""), "0.8125");
    EXPECT_FLOAT_EQ(static_cast<float>(FractionSetting("Preferences\\MainDisplay", "ProcessSplitter", 0)), 0.74f);
}

TEST_F(SettingValuesTest, BooleansAndNumbersReadTheWaysTheyAreWrittenAndFallBackOtherwise) {
    const struct {
        const char* stored;
        bool boolean; // default "TRUE"
    } booleans[] = {{"True", true}, {"FALSE", false}, {"false", false}, {"0", false}, {"-1", true}, {"yes", true}};
    for (const auto& c : booleans) {
        SCOPED_TRACE(c.stored);
        LWSetSetting("Application", "Flag", c.stored);
        EXPECT_EQ(BooleanSetting("Application", "Flag", "TRUE"), c.boolean);
    }
    const struct {
        const char* stored;
        double number; // default "&H00FFFFFF"
    } numbers[] = {{"&H00FFFFFF", 16777215}, {"&HFFFFFFFF", -1},  {"255", 255},
                   {"10.5", 10.5},           {"&HXYZ", 16777215}, {"blue", 16777215},
                   {"&H123456789", 16777215}};
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.stored);
        LWSetSetting("Application\\StatusWindow", "BackColor", c.stored);
        EXPECT_DOUBLE_EQ(NumberSetting("Application\\StatusWindow", "BackColor", "&H00FFFFFF"), c.number);
    }
    // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12, and -2.5 gives -2.
    EXPECT_EQ(RoundHalfEven(10.5), 10);
    EXPECT_EQ(RoundHalfEven(11.5), 12);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}
