// The favorites and search windows: what they read, keep and write.
#include "LWSnipeManager/ui/frmEBaySearch.h"
#include "LWSnipeManager/ui/frmFavorites.h"
#include "platform/Registry.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestLocale.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace LWSnipeManager;

namespace {

// Looks up a named child widget and records a failure when it is missing. It still returns nullptr
// so the caller can stop with ASSERT.
template <class W> W* child(QWidget* form, const char* name) {
    auto* w = form->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class SearchFavoritesWindowTest : public ::testing::Test {
protected:
    // The three callbacks give the shown page's description, the shown page's URL, and a
    // navigation that is recorded in navigated. The order matters: the form fills txtDescription
    // from the first and txtUrl from the second.
    BrowserLink browser() {
        return {[] { return QStringLiteral("Shown page"); }, [] { return QStringLiteral("http://shown.example/"); },
                [this](const QString& url) { navigated << url; }};
    }
    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    QStringList navigated;
};

TEST_F(SearchFavoritesWindowTest, FavoritesAddTheShownPageOnceAndAreWrittenOnClose) {
    const QString file = home.file(QStringLiteral("webfavorites.xml"));
    {
        frmFavorites form(browser(), cFavorites(file));
        auto* tree = child<QTreeWidget>(&form, "tvwFavs");
        auto* add = child<QPushButton>(&form, "cmdAdd");
        auto* launch = child<QPushButton>(&form, "cmdLaunch");
        auto* remove = child<QPushButton>(&form, "cmdDelete");
        ASSERT_TRUE(tree && add && launch && remove);
        EXPECT_EQ(child<QLineEdit>(&form, "txtUrl")->text(), QStringLiteral("http://shown.example/"));
        EXPECT_EQ(child<QLineEdit>(&form, "txtDescription")->text(), QStringLiteral("Shown page"));
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        // Launch stays disabled until a favorite is selected.
        EXPECT_FALSE(launch->isEnabled());
        add->click();
        // A second Add with the same URL adds no second item.
        add->click();
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        child<QLineEdit>(&form, "txtUrl")->setText(QStringLiteral("http://other.example/"));
        // A 300-character description is kept in full. The list read back from the file compares
        // it unshortened.
        child<QLineEdit>(&form, "txtDescription")->setText(QString(300, u'd'));
        add->click();
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_TRUE(launch->isEnabled());
        // Launch navigates to the selected favorite's URL, not to the text in the URL field.
        launch->click();
        EXPECT_EQ(navigated, QStringList{QStringLiteral("http://shown.example/")});
        // Delete removes the selected first favorite, leaving only the other.example entry.
        remove->click();
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        form.close();
    }
    // The menus open one window, brought to the front when asked again.
    auto* shown = frmFavorites::ShowWindow(browser());
    // A second ShowWindow returns the same window rather than opening another.
    EXPECT_EQ(frmFavorites::ShowWindow(browser()), shown);
    shown->close();

    const QList<Favorite> expected{{QStringLiteral("http://other.example/"), QString(300, u'd')}};
    // A fresh cFavorites reads the file again. Only the surviving favorite shows that the window
    // wrote the file when it closed.
    EXPECT_EQ(cFavorites(file).List(), expected);
}

TEST_F(SearchFavoritesWindowTest, SavedSearchesComeBackInTheirOrderWithTheirNames) {
    auto search = [](const char* name, const char* text, int sort) {
        SearchFields f;
        f.Name = QLatin1String(name);
        f.Text = QLatin1String(text);
        f.Sort = sort;
        return f;
    };
    const QList<SearchFields> stored{search("A", "lamp", 0), search("B", "brass", 2), search("C", "clock", -1)};
    StoreSavedSearches(stored);
    {
        frmEBaySearch form(browser());
        auto* grid = child<QTableWidget>(&form, "msfGrid");
        ASSERT_NE(grid, nullptr);
        // The grid has one row per stored search plus an empty last row, so three searches give
        // four rows.
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("A"));
        EXPECT_EQ(grid->item(3, 0)->text(), QString());

        // A click loads the row's fields; the name field follows the search text.
        grid->setCurrentCell(1, 0);
        // setCurrentCell does not emit cellClicked, so the signal is emitted by hand to run the
        // row-loading handler.
        emit grid->cellClicked(1, 0);
        EXPECT_EQ(child<QLineEdit>(&form, "txtSearch")->text(), QStringLiteral("brass"));
        EXPECT_EQ(child<QComboBox>(&form, "cboSortOption")->currentIndex(), 2);
        // The save name takes the search text "brass", not the stored name "B".
        EXPECT_EQ(child<QLineEdit>(&form, "txtSearchSaveName")->text(), QStringLiteral("brass"));

        // Enter in the search text searches.
        QTest::keyClick(child<QLineEdit>(&form, "txtSearch"), Qt::Key_Return);
        ASSERT_EQ(navigated.size(), 1);
        // Sort index 2 is expected as SortProperty=MetaLowestPriceSort, and empty prices as empty
        // parameters.
        EXPECT_TRUE(navigated[0].endsWith(QStringLiteral("&query=brass&minPrice=&maxPrice=&SortProperty="
                                                         "MetaLowestPriceSort")))
            << navigated[0].toStdString();

        // The empty last row cannot be deleted; a new search goes on top.
        grid->setCurrentCell(3, 0);
        child<QPushButton>(&form, "cmdDelete")->click();
        // Deleting the empty last row leaves the row count at four.
        EXPECT_EQ(grid->rowCount(), 4);
        child<QLineEdit>(&form, "txtSearch")->setText(QStringLiteral("vase"));
        child<QLineEdit>(&form, "txtSearchSaveName")->setText(QStringLiteral("Vases"));
        child<QPushButton>(&form, "cmdAdd")->click();
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Vases"));
        // The new search at row 0 pushed B from row 1 to row 2.
        grid->setCurrentCell(2, 0); // B
        child<QPushButton>(&form, "cmdDelete")->click();
        form.close();
    }
    const QList<SearchFields> back = LoadSavedSearches();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].Name, QStringLiteral("Vases"));
    // The searches are written on close in grid order: the new one first, then A and C, with C's
    // Sort of -1 kept.
    EXPECT_EQ(back[1], stored[0]);
    EXPECT_EQ(back[2], stored[2]);
}

// Where the decimal separator is a comma, "1.000" may be a thousand or one: it is not searched
// for. A price the desktop reads as one amount ("12,50") is searched for as that amount, in
// the point form the site reads.
TEST_F(SearchFavoritesWindowTest, APriceIsSearchedForAsTheAmountTheUserMeant) {
    // In the German locale the comma is the decimal separator and the point groups thousands.
    lw::test::ScopedDefaultLocale german{QLocale(QLocale::German, QLocale::Germany)};
    frmEBaySearch form(browser());
    auto* text = child<QLineEdit>(&form, "txtSearch");
    auto* min = child<QLineEdit>(&form, "txtMin");
    auto* max = child<QLineEdit>(&form, "txtMax");
    ASSERT_TRUE(text && min && max);
    text->setText(QStringLiteral("lamp"));
    struct Case {
        const char* min;
        const char* max;
        const char* says;  // empty: searched
        const char* query; // the prices searched for
    };
    // "1.000" and "2.500" are refused because both readings are possible. "12,50" is sent as 12.5.
    // "1.000,50" and " 2 000 " are read as grouped amounts and sent without separators. "12.50"
    // and "1.5" are sent as typed.
    const Case cases[] = {
        {"1.000", "", "The Minimum Price 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean.", ""},
        {"", "2.500", "The Maximum Price 2.500 can be read as 2500 or as 2,5", ""},
        {"", "12,50", "", "&minPrice=&maxPrice=12.5"},
        {"1.000,50", " 2 000 ", "", "&minPrice=1000.5&maxPrice=2000"},
        {"12.50", "1.5", "", "&minPrice=12.50&maxPrice=1.5"},
        {"", "", "", "&minPrice=&maxPrice="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " / " + c.max);
        navigated.clear();
        prompts.prompter.clear();
        min->setText(QLatin1String(c.min));
        max->setText(QLatin1String(c.max));
        // A non-empty says marks a case expected to be refused. The Ok answer is scripted only for
        // those cases.
        if (*c.says)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        QTest::keyClick(text, Qt::Key_Return);
        if (*c.says) {
            EXPECT_TRUE(navigated.isEmpty());
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Auction Search"));
            EXPECT_TRUE(prompts.prompter.last().text.contains(QLatin1String(c.says)))
                << prompts.prompter.last().text.toStdString();
        } else {
            ASSERT_EQ(navigated.size(), 1);
            // contains is used so that only the price parameters are checked, not the rest of the
            // URL.
            EXPECT_TRUE(navigated[0].contains(QLatin1String(c.query))) << navigated[0].toStdString();
            EXPECT_TRUE(prompts.prompter.asked().empty());
        }
    }
}

// Counts the times a file is replaced (renamed into place) in its folder from now on.
class ReplacementCounter {
public:
    // The folder is watched rather than the file, because a replacement renames a new file into
    // the folder. Only the file name is kept, to match against event names. IN_NONBLOCK makes read
    // return at once when no events are pending.
    explicit ReplacementCounter(const QString& file)
        : m_name(QFileInfo(file).fileName().toUtf8()), m_fd(inotify_init1(IN_NONBLOCK)) {
        // IN_MOVED_TO catches a file renamed into place, and IN_CLOSE_WRITE catches a file written
        // directly and closed.
        inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~ReplacementCounter() { ::close(m_fd); }
    int count() {
        // The buffer is aligned for inotify_event so the cast below reads a properly aligned
        // header.
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t n;
        // Reads until no events remain. On the non-blocking descriptor, read returns -1 then.
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // Only events about entries inside the watched folder carry a name (len > 0). The
                // name is compared as a NUL-terminated string.
                if (e->len > 0 && m_name == e->name)
                    ++m_count;
                // Each record is a fixed header followed by len bytes of padded name.
                p += sizeof(inotify_event) + e->len;
            }
        // The count accumulates across calls, counting every event since construction.
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd;
    int m_count = 0;
};

TEST_F(SearchFavoritesWindowTest, ClosingTheSearchWindowWritesTheSettingsOnceAndAStoredCountReadsOnlyWhatIsThere) {
    QList<SearchFields> stored;
    for (int i = 0; i < 30; ++i) {
        SearchFields f;
        f.Name = QStringLiteral("search %1").arg(i);
        stored << f;
    }
    StoreSavedSearches(stored);
    const QString hive = lw::Registry::hiveFile(lw::RegistryHive::CurrentUser);
    {
        frmEBaySearch form(browser());
        // The counter starts after the form is built, so only what closing writes is counted.
        ReplacementCounter writes(hive);
        form.close();
        // Both event kinds are counted, so at most two counted events allows one save of the
        // searches and one of the window placement.
        EXPECT_LE(writes.count(), 2); // the saved searches once, the window's placement once
    }
    EXPECT_EQ(LoadSavedSearches(), stored);

    // A count far above what is stored (edited by hand) lists what is stored.
    ASSERT_TRUE(lw::Registry::setValue(lw::RegistryHive::CurrentUser, SavedSearchesKey(), "Count",
                                       lw::RegistryValue::string("20000")));
    // A stored Count of 20000 still yields only the 30 searches that exist.
    EXPECT_EQ(LoadSavedSearches(), stored);
}

} // namespace
