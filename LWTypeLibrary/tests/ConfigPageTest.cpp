/*
 * Tests ConfigPage, which makes its page form only when first needed. CountingForm counts calls to
 * LoadSettings and Save in static counters that SetUp resets, and it can be told to throw from
 * LoadSettings. The tests check that a page is made and loaded once, made anew after its widget is
 * destroyed with a parent window or by Unload, and not kept when loading its settings fails.
 */
#include "LWTypeLibrary/ui/ConfigPage.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using LWTypeLibrary::ConfigPage;

namespace {

// A page form that counts what the wrapper asks of it.
class CountingForm : public QWidget {
public:
    static inline int loads = 0;
    static inline int saves = 0;
    static inline bool failLoad = false;
    void LoadSettings() {
        ++loads;
        if (failLoad)
            throw std::runtime_error("unreadable setting");
    }
    void Save() { ++saves; }
};

class ConfigPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountingForm::loads = CountingForm::saves = 0;
        CountingForm::failLoad = false;
    }
    ConfigPage<CountingForm> config{QStringLiteral("Test Page")};
};

TEST_F(ConfigPageTest, MakesAndFillsThePageOnceOnFirstUse) {
    EXPECT_EQ(config.Name(), QStringLiteral("Test Page"));
    config.Hide(); // nothing made yet: nothing to hide
    EXPECT_EQ(CountingForm::loads, 0);

    config.Load();
    QWidget* page = config.hWnd();
    ASSERT_NE(page, nullptr);
    config.Show();
    config.Save();
    // Twips convert to pixels at 15 per pixel: 150, 300, 1500, 3000 become 10, 20, 100, 200.
    config.Move(150, 300, 1500, 3000); // twips
    EXPECT_EQ(config.hWnd(), page);
    EXPECT_EQ(CountingForm::loads, 1);
    EXPECT_EQ(CountingForm::saves, 1);
    EXPECT_EQ(page->geometry(), QRect(10, 20, 100, 200));
    config.Hide();
    EXPECT_FALSE(page->isVisible());
}

TEST_F(ConfigPageTest, APageGoneWithItsWindowOrUnloadedIsMadeAnew) {
    QPointer<QWidget> page = config.hWnd();
    {
        QWidget window; // the settings window embeds the page and is closed
        // Destroying the parent deletes the page. QPointer sees that, and hWnd then makes and
        // loads a new page.
        page->setParent(&window);
    }
    EXPECT_TRUE(page.isNull());
    page = config.hWnd();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(CountingForm::loads, 2);

    config.Unload();
    EXPECT_TRUE(page.isNull());
    config.Unload(); // twice is harmless
    config.Load();
    EXPECT_EQ(CountingForm::loads, 3);
}

TEST_F(ConfigPageTest, APageWhoseSettingsCannotBeLoadedIsNotKept) {
    CountingForm::failLoad = true;
    EXPECT_THROW(config.Load(), std::runtime_error);
    // The failed page was not kept, so Save makes and loads it again and throws the same error.
    EXPECT_THROW(config.Save(), std::runtime_error); // no page with unloaded controls to save
    EXPECT_EQ(CountingForm::saves, 0);
    CountingForm::failLoad = false;
    config.Save();
    // Three loads in all: the failed Load, the failed Save's attempt, and the one that succeeded.
    EXPECT_EQ(CountingForm::loads, 3);
    EXPECT_EQ(CountingForm::saves, 1);
}

} // namespace
