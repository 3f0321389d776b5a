/*
 * Tests cForm's saved window placement in the per-user registry key made by WindowKey, with a
 * TempHome for each test. GetPosition fills Left, Top, Width and Height from storage, or uses the
 * default 3000, 2500, 8000, 5000 when nothing is stored or the stored size lacks a positive width
 * or height. Stored tells which of these happened. SetPosition's state argument decides what is
 * kept: 1 leaves the earlier rectangle, and 2 marks the window maximized. Visible flags read back
 * as true for any non-zero number.
 */
#include "LWTypeLibrary/cForm.h"
#include "platform/Registry.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using LWTypeLibrary::cForm;

namespace {

class cFormTest : public ::testing::Test {
protected:
    // Writes a raw DWORD under TESTWINDOW's key, bypassing SetPosition, to test how stored numbers
    // are read.
    void store(const char* name, quint32 value) {
        lw::Registry::setValue(lw::RegistryHive::CurrentUser, cForm::WindowKey(QStringLiteral("TESTWINDOW")),
                               QString::fromLatin1(name), lw::RegistryValue::dword(value));
    }
    cForm read() {
        // A fresh cForm is used each time, so nothing read earlier carries over.
        cForm f;
        f.GetPosition(QStringLiteral("TESTWINDOW"));
        return f;
    }
    lw::test::TempHome home;
};

struct Rect {
    int left, top, width, height;
};

} // namespace

TEST_F(cFormTest, FirstRunGivesTheDefaultRectangle) {
    const cForm f = read();
    EXPECT_EQ(f.Left, 3000);
    EXPECT_EQ(f.Top, 2500);
    EXPECT_EQ(f.Width, 8000);
    EXPECT_EQ(f.Height, 5000);
    EXPECT_FALSE(f.Maximized);
    EXPECT_FALSE(f.Minimized);
    EXPECT_FALSE(f.Stored);
}

TEST_F(cFormTest, StoredRectangleOrTheDefaultWhenItCannotBeShown) {
    struct Case {
        Rect stored;
        Rect read;
    };
    const Rect dflt{3000, 2500, 8000, 5000};
    const Case cases[] = {
        {{150, 300, 6000, 4500}, {150, 300, 6000, 4500}},
        {{0, 0, 0, 0}, dflt},
        {{-1500, -300, 6000, 4500}, {-1500, -300, 6000, 4500}}, // left of the first screen is allowed
        {{1500, 0, 0, 0}, dflt},                                // no width or height: not a window one can see
        {{1500, 300, -6000, 4500}, dflt},
        {{1500, 300, 6000, 0}, dflt},
    };
    for (const Case& c : cases) {
        cForm().SetPosition(c.stored.left, c.stored.top, c.stored.width, c.stored.height, 0,
                            QStringLiteral("TESTWINDOW"));
        const cForm f = read();
        EXPECT_EQ(f.Left, c.read.left) << c.stored.left << "," << c.stored.width << "," << c.stored.height;
        EXPECT_EQ(f.Top, c.read.top);
        EXPECT_EQ(f.Width, c.read.width);
        EXPECT_EQ(f.Height, c.read.height);
        // Stored is true exactly when the stored rectangle was used, which these cases show by the
        // width and height matching.
        EXPECT_EQ(f.Stored, c.stored.width == c.read.width && c.stored.height == c.read.height);
    }
}

TEST_F(cFormTest, MaximizedAndMinimizedStates) {
    cForm().SetPosition(150, 300, 6000, 4500, 0, QStringLiteral("TESTWINDOW"));
    cForm().SetPosition(0, 0, 99999, 99999, 1, QStringLiteral("TESTWINDOW"));
    cForm f = read();
    EXPECT_EQ(f.Width, 6000) << "a minimized window keeps the earlier placement";
    EXPECT_FALSE(f.Maximized);

    cForm().SetPosition(150, 300, 6000, 4500, 2, QStringLiteral("TESTWINDOW"));
    EXPECT_TRUE(read().Maximized);

    // Minimized is set here by a direct DWORD write, and reads back as true.
    store("Minimized", 1);
    EXPECT_TRUE(read().Minimized);
    const auto stored =
        lw::Registry::value(lw::RegistryHive::CurrentUser, QStringLiteral("Software\\Lotwise\\Windows\\TESTWINDOW"),
                            QStringLiteral("WindowState"));
    // WindowState, written by SetPosition, is stored as a DWORD.
    EXPECT_EQ(stored->type, quint32(lw::RegDword));
}

TEST_F(cFormTest, VisibleFlag) {
    cForm f;
    EXPECT_FALSE(f.Visible(QStringLiteral("ALERTWINDOW")));
    f.SetVisible(QStringLiteral("ALERTWINDOW"), true);
    EXPECT_TRUE(cForm().Visible(QStringLiteral("ALERTWINDOW")));
    // TESTWINDOW is a different window from ALERTWINDOW, so this checks the non-zero rule on its
    // own.
    store("Visible", 5);
    EXPECT_TRUE(cForm().Visible(QStringLiteral("TESTWINDOW"))) << "any non-zero number is visible";
    f.SetVisible(QStringLiteral("ALERTWINDOW"), false);
    EXPECT_FALSE(cForm().Visible(QStringLiteral("ALERTWINDOW")));
}
