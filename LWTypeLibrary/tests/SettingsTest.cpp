/*
 * Tests LWGetSetting and LWSetSetting against the per-user registry, with a TempHome held by the
 * fixture for each test. Sections map to keys under Software\Lotwise, section and value names
 * match without regard to case, and a missing or empty value gives the caller's default. Writes
 * choose between the plain and the expandable string type by whether a name stands between two
 * percent signs. Reads expand names that are set in the environment and turn numbers written by
 * other code into decimal text.
 */
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Registry.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // A new fixture object is made for every test, so each test gets its own TempHome.
    lw::test::TempHome home;
    const lw::RegistryHive hkcu = lw::RegistryHive::CurrentUser;
};

} // namespace

TEST_F(SettingsTest, MissingOrEmptyGivesTheDefault) {
    EXPECT_EQ(LWGetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), QStringLiteral("True")),
              QStringLiteral("True"));
    LWSetSetting(QStringLiteral("Application"), QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_EQ(LWGetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), QStringLiteral("True")),
              QStringLiteral("True"))
        << "section exists, value does not";
    // A stored empty string counts as missing, so the default still comes back.
    LWSetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), QString());
    EXPECT_EQ(LWGetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), QStringLiteral("True")),
              QStringLiteral("True"));
    LWSetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), QStringLiteral("False"));
    // A lower-case section and an upper-case name still find the value written as Application and
    // Sounds.
    EXPECT_EQ(LWGetSetting(QStringLiteral("application"), QStringLiteral("SOUNDS"), QStringLiteral("True")),
              QStringLiteral("False"));
}

TEST_F(SettingsTest, PercentRuleAndExpansion) {
    // Only this variable is set; the second expandable case uses a name that is left unset.
    qputenv("LW_SETTINGS_TMP", "/var/tmp/lw");
    struct Case {
        const char* value;
        quint32 stored;
        const char* read;
    };
    // A lone percent, or two with nothing between them, stays plain text. A name between percents
    // is stored as expandable; on reading, a set variable is replaced and an unset one stays as
    // written.
    const Case cases[] = {
        {"50%", lw::RegSz, "50%"},
        {"%%", lw::RegSz, "%%"},
        {"%LW_SETTINGS_TMP%\\log.txt", lw::RegExpandSz, "/var/tmp/lw\\log.txt"},
        {"%LW_SETTINGS_UNSET%\\log.txt", lw::RegExpandSz, "%LW_SETTINGS_UNSET%\\log.txt"},
    };
    for (const Case& c : cases) {
        LWSetSetting(QStringLiteral("Files"), QStringLiteral("Log"), QString::fromUtf8(c.value));
        EXPECT_EQ(lw::Registry::value(hkcu, QStringLiteral("Software\\Lotwise\\Files"), QStringLiteral("Log"))->type,
                  c.stored)
            << c.value;
        EXPECT_EQ(LWGetSetting(QStringLiteral("Files"), QStringLiteral("Log"), QString()), QString::fromUtf8(c.read))
            << c.value;
    }
}

TEST_F(SettingsTest, NumbersWrittenByOthersReadAsDecimalText) {
    const QString key = QStringLiteral("Software\\Lotwise\\ProcessManager\\");
    lw::Registry::setValue(hkcu, key, QStringLiteral("MaxDownloads"), lw::RegistryValue::dword(7));
    // 0xFFFFFFFF is read as a signed 32-bit number, so it comes back as -1 rather than 4294967295.
    lw::Registry::setValue(hkcu, key, QStringLiteral("Negative"), lw::RegistryValue::dword(0xFFFFFFFFu));
    // A big-endian DWORD is also read as decimal text, just as a plain DWORD is.
    lw::Registry::setValue(hkcu, key, QStringLiteral("Big"),
                           lw::RegistryValue::bytes(lw::RegDwordBigEndian, QByteArray("\x00\x00\x01\x02", 4)));
    EXPECT_EQ(LWGetSetting(QStringLiteral("ProcessManager"), QStringLiteral("MaxDownloads"), QStringLiteral("5")),
              QStringLiteral("7"));
    EXPECT_EQ(LWGetSetting(QStringLiteral("ProcessManager"), QStringLiteral("Negative"), QString()),
              QStringLiteral("-1"));
    EXPECT_EQ(LWGetSetting(QStringLiteral("ProcessManager"), QStringLiteral("Big"), QString()), QStringLiteral("258"));
}

TEST_F(SettingsTest, ThreeDeepSectionIsCreatedKeyInsideKey) {
    // Each backslash in a section opens one more nested key, so three levels are created, one
    // inside another.
    LWSetSetting(QStringLiteral("Application\\StatusWindow\\Font"), QStringLiteral("Name"), QStringLiteral("Arial"));
    EXPECT_EQ(lw::Registry::subKeys(hkcu, QStringLiteral("Software\\Lotwise")),
              QStringList{QStringLiteral("Application")});
    EXPECT_EQ(lw::Registry::subKeys(hkcu, QStringLiteral("Software\\Lotwise\\Application")),
              QStringList{QStringLiteral("StatusWindow")});
    EXPECT_EQ(lw::Registry::subKeys(hkcu, QStringLiteral("Software\\Lotwise\\Application\\StatusWindow")),
              QStringList{QStringLiteral("Font")});
    EXPECT_EQ(LWGetSetting(QStringLiteral("Application\\StatusWindow\\Font"), QStringLiteral("Name"), QString()),
              QStringLiteral("Arial"));
    // A section named after the product lies one level further down.
    LWSetSetting(QStringLiteral("Lotwise\\ViewManager\\AlertChecker"), QStringLiteral("On"), QStringLiteral("1"));
    // The section's first part is not matched against the root's own name; it becomes a new child
    // key.
    EXPECT_TRUE(lw::Registry::keyExists(hkcu, QStringLiteral("Software\\Lotwise\\Lotwise\\ViewManager\\AlertChecker")));
}
