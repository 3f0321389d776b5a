/*
 * Tests of the General Settings page as loaded through cConfigurations. They check the defaults a
 * fresh installation shows, how Save writes choices as "True"/"False" words and colours as decimal
 * numbers, and which stored update key selects which option. They also check that the accounts
 * label follows the account count without reading any password, and how the colour swatches and
 * the font button use the prompter's queued answers. The fixture counts status-window refreshes
 * and puts the default locale back after each test.
 */
#include "ShellFixture.h"

#include "LWSnipeManager/GeneralSettings.h"
#include "LWSnipeManager/ui/cConfigurations.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FreshDatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <sqlite3.h>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

class GeneralSettingsTest : public ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        // Counts the refreshes Save asks for; TearDown clears these actions since the lambda
        // captures this fixture.
        generalSettingsActions().refreshStatusWindow = [this] { ++refreshes; };
    }
    void TearDown() override {
        generalSettingsActions() = {};
        // The font test switches to German; without this reset, later tests would run in that
        // locale.
        QLocale::setDefault(QLocale::c());
        ShellFixture::TearDown();
    }
    // Gives nullptr when the page's widget is not a frmConfig, which the tests assert against.
    frmConfig* load() {
        page.Load();
        return qobject_cast<frmConfig*>(page.hWnd());
    }
    template <class T> T* find(const char* name) const {
        return page_widget ? page_widget->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // "<missing>" marks a key that was never written, so a test can tell "not stored" from
    // "False".
    QString setting(const char* section, const char* key) const {
        return LWGetSetting(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"));
    }
    // The swatch keeps its colour as a number in the "Color" property, e.g. white as 0x00FFFFFF,
    // stored by Save as "16777215".
    long swatch(const char* name) const {
        return static_cast<long>(find<QWidget>(name)->property("Color").toLongLong());
    }

    cConfigurations page;
    QWidget* page_widget = nullptr;
    int refreshes = 0;
};

} // namespace

TEST_F(GeneralSettingsTest, AFreshInstallationShowsTheDefaultsAndSubmitStoresWordsAndDecimalColours) {
    EXPECT_EQ(page.Name(), QStringLiteral("General Settings"));
    page_widget = load();
    ASSERT_NE(page_widget, nullptr);
    EXPECT_EQ(swatch("picStatusBackColor"), 0x00FFFFFF);
    EXPECT_EQ(swatch("picStatusForeColor"), 0);
    EXPECT_TRUE(find<QCheckBox>("chkSounds")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("chkCheckAlerts")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("optUpdateWeekly")->isChecked());

    page.Save();
    EXPECT_EQ(setting("Application\\StatusWindow", "BackColor"), "16777215");
    EXPECT_EQ(setting("Application\\StatusWindow", "ForeColor"), "0");
    EXPECT_EQ(setting("Lotwise\\ViewManager\\AlertChecker", "Execute"), "True");
    EXPECT_EQ(setting("Application", "Sounds"), "True");
    EXPECT_EQ(setting("GenProcesses", "UpdateOnStart"), "False");
    EXPECT_EQ(setting("GenProcesses", "UpdateDaily"), "False");
    EXPECT_EQ(setting("GenProcesses", "UpdateWeekly"), "True");
    EXPECT_EQ(setting("GenProcesses", "UpdateNone"), "False");
    // One Save asks the status window to refresh once.
    EXPECT_EQ(refreshes, 1);
    // Nothing of the font is written by Submit.
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Size"), "<missing>");
}

TEST_F(GeneralSettingsTest, TheLastStoredUpdateChoiceIsSelectedAndNoneStoredSelectsNothing) {
    struct Case {
        const char* every;
        const char* daily;
        const char* weekly;
        const char* none;
        const char* selected; // null: no option
    };
    // The cases expect case-insensitive words and "1" to count as true, and when several keys are
    // true, the later of OnStart, Daily, Weekly, None wins; all false selects nothing.
    const Case cases[] = {
        {"False", "False", "False", "False", nullptr},
        {"TRUE", "False", "true", "False", "optUpdateWeekly"},
        {"True", "True", "False", "False", "optUpdateDaily"},
        {"False", "False", "True", "1", "optUpdateNone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected ? c.selected : "none");
        LWSetSetting("GenProcesses", "UpdateOnStart", c.every);
        LWSetSetting("GenProcesses", "UpdateDaily", c.daily);
        LWSetSetting("GenProcesses", "UpdateWeekly", c.weekly);
        LWSetSetting("GenProcesses", "UpdateNone", c.none);
        // Unloading first makes the next load read the settings just written.
        page.Unload();
        page_widget = load();
        ASSERT_NE(page_widget, nullptr);
        for (const char* name : {"optUpdateEvery", "optUpdateDaily", "optUpdateWeekly", "optUpdateNone"})
            EXPECT_EQ(find<QRadioButton>(name)->isChecked(), c.selected && QLatin1String(name) == c.selected) << name;
        page.Save();
        // Exactly the key of the selected option reads "True"; with none selected, none.
        const std::pair<const char*, const char*> keys[] = {{"UpdateOnStart", "optUpdateEvery"},
                                                            {"UpdateDaily", "optUpdateDaily"},
                                                            {"UpdateWeekly", "optUpdateWeekly"},
                                                            {"UpdateNone", "optUpdateNone"}};
        for (const auto& [key, option] : keys)
            EXPECT_EQ(setting("GenProcesses", key), c.selected && QLatin1String(option) == c.selected ? "True" : "False")
                << key;
    }
}

namespace {

// Refuses every statement that reads an account's password.
int denyPasswords(void*, int action, const char* table, const char* column, const char*, const char*) {
    if (action == SQLITE_READ && table && column &&
        QLatin1String(table).compare(QLatin1String("Users"), Qt::CaseInsensitive) == 0 &&
        QLatin1String(column).compare(QLatin1String("Usr_Password"), Qt::CaseInsensitive) == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

} // namespace

TEST_F(GeneralSettingsTest, TheAccountsTextFollowsTheNumberOfAccountsWithoutReadingAPassword) {
    const auto connection = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
    ASSERT_TRUE(connection);
    Context().SetConnection(connection);
    ASSERT_EQ(sqlite3_set_authorizer(connection->handle(), denyPasswords, nullptr), SQLITE_OK);
    // SELECT * reads the password column, so its refusal shows the guard is active before the page
    // loads.
    EXPECT_ANY_THROW(connection->Execute(QStringLiteral("SELECT * FROM Users"))); // the guard works

    page_widget = load();
    ASSERT_NE(page_widget, nullptr);
    // The label each count should show: 0 none, 1 one, 2 and 3 many.
    const char* expected[] = {"lblNoAccts", "lblOneAcct", "lblManyAccts", "lblManyAccts"};
    for (int accounts = 0; accounts < 4; ++accounts) {
        SCOPED_TRACE(accounts);
        // The first pass adds nothing; each later pass inserts one row, so the count equals the
        // loop index. The INSERT reads no password, so the authorizer allows it.
        if (accounts > 0)
            connection->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES (?, ?)"),
                                {QStringLiteral("bidder%1").arg(accounts), QStringLiteral("secret")});
        EXPECT_EQ(CountAccounts(*connection), accounts);
        qobject_cast<frmConfig*>(page_widget)->RefreshAccounts();
        for (const char* label : {"lblNoAccts", "lblOneAcct", "lblManyAccts"})
            EXPECT_EQ(!find<QLabel>(label)->isHidden(), QLatin1String(label) == expected[accounts]) << label;
    }
}

TEST_F(GeneralSettingsTest, ASwatchTakesAConfirmedColourOnlyAndStoresItOnSubmit) {
    page_widget = load();
    ASSERT_NE(page_widget, nullptr);
    QWidget* back = find<QWidget>("picStatusBackColor");
    ASSERT_NE(back, nullptr);
    // Three queued answers are used in click order: cancel, then black for the back swatch, then
    // blue for the fore swatch.
    prompts.prompter.answerColor(std::nullopt).answerColor(0x000000u).answerColor(0x0000FFu);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(swatch("picStatusBackColor"), 0x00FFFFFF); // cancelled
    EXPECT_EQ(prompts.prompter.last().initialRgb, 0u);   // the chooser starts from black
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(swatch("picStatusBackColor"), 0); // black confirmed
    // Choosing a colour changes only the swatch; nothing is stored until Save.
    EXPECT_EQ(setting("Application\\StatusWindow", "BackColor"), "<missing>");
    QTest::mouseClick(find<QWidget>("picStatusForeColor"), Qt::LeftButton);
    page.Save();
    EXPECT_EQ(setting("Application\\StatusWindow", "BackColor"), "0");
    // The chooser's 0x0000FF comes back stored as 0xFF0000, which is 16711680.
    EXPECT_EQ(setting("Application\\StatusWindow", "ForeColor"), "16711680"); // blue as 0x00BBGGRR
}

TEST_F(GeneralSettingsTest, TheFontButtonWritesAtOnceTheSameInEveryLocaleAndACancelKeepsTheStoredFont) {
    LWSetSetting("Application\\StatusWindow\\Font", "Name", "DejaVu Sans");
    LWSetSetting("Application\\StatusWindow\\Font", "Size", "10");
    LWSetSetting("Application\\StatusWindow\\Font", "Bold", "TRUE");
    page_widget = load();
    ASSERT_NE(page_widget, nullptr);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(12.5);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    // The first font click gets a cancel, the second the chosen font as QFont::toString text.
    prompts.prompter.cancelText().answerText(chosen.toString());

    QTest::mouseClick(find<QWidget>("cmdStatusFont"), Qt::LeftButton);
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Name"), "DejaVu Sans");
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Size"), "10");
    // After the cancelled click, the stored font reads back in normalised words: "TRUE" as "True",
    // and the never-stored Underline as "False".
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Bold"), "True");
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Underline"), "False");
    // The chooser is offered the stored font, starting with its name and size.
    EXPECT_TRUE(prompts.prompter.last().defaultText.startsWith("DejaVu Sans,10"));

    // German writes decimals with a comma, yet the size must still be stored as "12.5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTest::mouseClick(find<QWidget>("cmdStatusFont"), Qt::LeftButton);
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Name"), "DejaVu Serif");
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Size"), "12.5");
    // The chosen font is not bold, so the stored "True" is replaced.
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Bold"), "False");
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Italic"), "True");
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Underline"), "True"); // kept from the chooser
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Strikethrough"), "False");
    // A third choice shows that underline and strikeout are both taken from each new answer.
    chosen.setUnderline(false);
    chosen.setStrikeOut(true);
    prompts.prompter.answerText(chosen.toString());
    QTest::mouseClick(find<QWidget>("cmdStatusFont"), Qt::LeftButton);
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Underline"), "False");
    EXPECT_EQ(setting("Application\\StatusWindow\\Font", "Strikethrough"), "True");
    // The font button stores at once but does not refresh; only Submit does.
    EXPECT_EQ(refreshes, 0);                                                     // the status window changes on Submit
    // Sizes are written without trailing zeros: 8 as "8", 10.25 as "10.25".
    EXPECT_EQ(FontSizeText(8), "8");
    EXPECT_EQ(FontSizeText(10.25), "10.25");
}
