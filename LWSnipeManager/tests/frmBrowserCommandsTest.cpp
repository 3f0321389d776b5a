/*
 * Tests the main browser window's commands: the menu bar, the toolbar, the display lists, the
 * Navigate menu of favorites, Add Auction, New Snipe and the hide and show pane commands. The
 * fixture replaces each shell command with a lambda that appends a tag to `calls`, and
 * ShownDisplay writes into the same list. Each test triggers an action and compares `calls`,
 * joined with the fake browser's `log`, against the expected entries. Displays must be added
 * before load(), because LoadData reads the collection when it runs, and a test that loads twice
 * resets `window` first.
 */
#include "FakeWebBrowser.h"
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/PaneLayout.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/SizeBar.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "tests/support/FakeClock.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

// Item page whose item number, 1234567, is what the Add Auction cases expect to be stored and
// opened.
const QString ItemPage = QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=1234567&rd=1");

// Display that logs "show <key>" into the list it is given, so showing a display lands in the same
// ordered log as the shell commands; that list must outlive the display.
class ShownDisplay : public FakeDisplay {
public:
    ShownDisplay(QString key, QString name, QStringList& log) : FakeDisplay(key), m_name(std::move(name)), m_log(log) {}
    QString Name() const override { return m_name; }
    void Show() override { m_log << "show " + Key(); }

private:
    QString m_name;
    QStringList& m_log;
};

// Keeps only the file name of each sound played, so expectations do not depend on where the sound
// files live.
class SoundLog : public SoundPlayer {
public:
    void play(const QString& path) override { sounds << QFileInfo(path).fileName(); }
    QStringList sounds;
};

// The main window over the engine, with every command of other parts replaced by an entry
// in `calls`.
class frmBrowserCommandsTest : public ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        // Installed before any window is built, so every sound the window plays is recorded.
        SoundPlayer::setInstance(&sound);
        ShellCommands& c = shellCommands();
        // `logged` returns a command that appends its own tag, so each command's entry is the tag
        // it was given here.
        const auto logged = [this](const char* call) { return [this, call] { calls << call; }; };
        c.showFavorites = logged("favorites");
        c.showSearch = logged("search");
        c.showSettings = logged("settings");
        c.showComponents = logged("components");
        c.showAbout = logged("about");
        c.backupDatabase = logged("backup");
        c.restoreDatabase = logged("restore");
        c.emergencyReset = logged("reset");
        c.sleep = logged("sleep");
        // Reads the fixture's vector each time it is called, so a test can change `favorites`
        // after load() and the next menu rebuild sees it.
        c.favorites = [this] { return favorites; };
        c.showAuctionWindow = [this](const QString& item) { calls << "auctions " + item; };
        // No space is inserted after "snipes": the expected "snipes WHERE ..." shows the clause
        // arrives with its own leading space.
        c.editSnipes = [this](const QString& where) { calls << "snipes" + where; };
        // Logs the item and page text it was handed and returns `storeSucceeds`, so each case
        // picks whether storing works.
        c.storeWatchAuction = [this](const QString& item, QString& page) {
            calls << "store " + item + " " + page;
            return storeSucceeds;
        };
        // A synchronized clock by default means New Snipe does not start the SYNCHCLOCK process;
        // the snipe test overrides this before load().
        c.clockSynchronized = [] { return true; };
    }
    void TearDown() override {
        // The window goes first, so while it is destroyed the shell commands and the sound player
        // it may call are still in place.
        window.reset();
        ResetShellCommands();
        SoundPlayer::setInstance(nullptr);
        ShellFixture::TearDown();
    }
    frmBrowser& load() {
        engine.Start();
        // The factory stores the fake browser it creates in `browser`, which stays null until this
        // line.
        window = std::make_unique<frmBrowser>(engine, frmBrowser::Parts{FakeWebBrowser::factory(browser), nullptr});
        window->LoadData(displays, {});
        // Connected after LoadData, so only statuses and processes raised by the test's own
        // actions are recorded.
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange, window.get(),
                         [this](QString& text, short&) { statuses << text; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess, window.get(),
                         [this](QString& key) { calls << "process " + key; });
        return *window;
    }
    void addDisplay(const char* key, const char* name) {
        displays.Add(std::make_shared<ShownDisplay>(key, name, calls), key);
    }
    template <class T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // Several actions share one object name; only the visible ones are returned, so hidden entries
    // of that name count as absent.
    QList<QAction*> visibleItems(const char* name) const {
        QList<QAction*> items;
        for (QAction* a : window->findChildren<QAction*>(QLatin1String(name)))
            if (a->isVisible())
                items << a;
        return items;
    }
    // The browser shows `url` as a completed page.
    void complete(const QString& url) {
        // The location is set before the signal, so handlers that read the browser's current
        // address see `url`.
        browser->location = url;
        emit browser->DocumentComplete(url);
    }

    lw::test::ScopedFakeClock clock;
    SoundLog sound;
    Engine engine;
    LWTypeLibrary::cLinker& linker = engine.Linker();
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> displays;
    QVector<FavoriteLink> favorites;
    bool storeSucceeds = true;
    QStringList calls, statuses;
    FakeWebBrowser* browser = nullptr;
    std::unique_ptr<frmBrowser> window;
};

} // namespace

// Checks the menu titles in order, that each item sits in its menu under its caption, and that
// triggering it produces exactly one entry.
TEST_F(frmBrowserCommandsTest, TheMenuBarHoldsTheDesignsMenusAndEveryItemReachesItsCommand) {
    load();
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Window", "&Navigate", "&Help"}));

    using Page = WebBrowser::PageCommand;
    // Page commands show in the browser log as "page " followed by the numeric value of the
    // command.
    const auto page = [](Page p) { return "page " + QString::number(static_cast<int>(p)); };
    const struct {
        const char* menu;
        const char* name;
        const char* caption;
        QString reaches; // the entry in the calls or the browser's log
    } cases[] = {
        {"mnuFile", "mnuFileSave", "Save As", page(Page::SaveAs)},
        {"mnuFile", "mnuFilePageSetup", "Page Setup", page(Page::PageSetup)},
        {"mnuFile", "mnuFilePrint", "Print...", page(Page::Print)},
        {"mnuFile", "mnuFilePrintPreview", "Print Preview...", page(Page::PrintPreview)},
        {"mnuFile", "mnuBackup", "Backup Database...", "backup"},
        {"mnuFile", "mnuRestoreDatabase", "Restore Database Backup...", "restore"},
        {"mnuFile", "mnuReset", "Emergency Reset Database", "reset"},
        {"mnuFile", "mnuSleep", "Sleep Mode", "sleep"},
        {"mnuEdit", "mnuEditCopy", "Copy", page(Page::Copy)},
        {"mnuEdit", "mnuEditSelectAll", "Select All", page(Page::SelectAll)},
        {"mnuEdit", "mnuEditFind", "Find (On This Page)...", page(Page::Find)},
        {"mnuWindow", "mnuViewFavorites", "Favorites", "favorites"},
        {"mnuWindow", "mnuViewFind", "Find eBay Auctions", "search"},
        {"mnuWindow", "mnuViewConfig", "Configure Settings", "settings"},
        {"mnuWindow", "mnuViewComponents", "Components", "components"},
        {"mnuHelp", "mnuHelpInstructions", "Instructions", "navigate https://www.lotwise.example/lw/help/index.html"},
        {"mnuHelp", "mnuHelpAbout", "About Lotwise", "about"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* menu = find<QMenu>(c.menu);
        auto* action = find<QAction>(c.name);
        ASSERT_TRUE(menu && action);
        EXPECT_TRUE(menu->actions().contains(action));
        EXPECT_EQ(action->text(), c.caption);
        calls.clear();
        browser->log.clear();
        action->trigger();
        // Comparing the two logs joined means an action that reached both the shell and the
        // browser, or neither, fails.
        EXPECT_EQ(calls + browser->log, QStringList({c.reaches}));
    }
    // The pane commands are only checked to be in the View menu here; what they do is tested in
    // the last test and in frmBrowserTest.
    for (const char* pane : {"mnuViewProcesses", "mnuViewStatus", "mnuViewRecords", "mnuViewHideBrowserWindows",
                             "mnuViewShowBrowserWindows"})
        EXPECT_TRUE(find<QMenu>("mnuView")->actions().contains(find<QAction>(pane))) << pane;

    // A command whose window is not part of this build does nothing.
    shellCommands().restoreDatabase = {};
    find<QAction>("mnuRestoreDatabase")->trigger();

    find<QAction>("mnuCloseWindow")->trigger();
    EXPECT_TRUE(window->IsUnloaded());
}

// Every non-separator toolbar action carries a key in its data; the test records key and effect
// side by side, e.g. "find:search".
TEST_F(frmBrowserCommandsTest, EachToolbarButtonRunsTheActionOfItsKeyAndUnloadingStoresWhetherItIsShown) {
    addDisplay("WATCHAUCTIONWINDOW", "Auctions");
    addDisplay("AlertViewer", "Alerts");
    load();
    auto* toolbar = find<QToolBar>("Toolbar");
    ASSERT_TRUE(toolbar);
    QStringList reached;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        calls.clear();
        browser->log.clear();
        action->trigger();
        // Each button's key is joined with what it reached, the calls and browser entries
        // separated by commas.
        reached << action->data().toString() + ":" + (calls + browser->log).join(',');
    }
    EXPECT_EQ(reached,
              QStringList({"back:back", "forward:forward", "stop:stop", "refresh:refresh", "favorites:favorites",
                           "find:search", "configure:settings", "WATCHAUCTIONWINDOW:show WATCHAUCTIONWINDOW",
                           "AlertViewer:show AlertViewer", "components:components"}));

    // Hiding one button before closing makes unloading write NO for it and YES for the buttons
    // still shown.
    find<QAction>("favorites")->setVisible(false);
    window->close();
    const QString section = "Preferences\\WebBarButtonVisible";
    EXPECT_EQ(LWTypeLibrary::LWGetSetting(section, "components", ""), "YES");
    EXPECT_EQ(LWTypeLibrary::LWGetSetting(section, "favorites", ""), "NO");
    // Separators have no key, so their value is stored under the empty name.
    EXPECT_EQ(LWTypeLibrary::LWGetSetting(section, "", ""), "YES"); // the separators' unnamed value
}

TEST_F(frmBrowserCommandsTest, TheDisplaysFillTheWindowMenuAndTheComponentsDropDown) {
    load();
    // With no displays, the Window menu has no visible display item and the Components drop-down
    // is empty.
    EXPECT_TRUE(visibleItems("mnuViewDisplay").isEmpty());
    EXPECT_TRUE(find<QMenu>("componentsMenu")->actions().isEmpty());
    EXPECT_EQ(window->GetDisplay("WATCHAUCTIONWINDOW"), nullptr);
    // Reset so the next load() builds a new window that reads the two displays added below.
    window.reset();

    addDisplay("WATCHAUCTIONWINDOW", "Auctions & Snipes");
    addDisplay("AlertViewer", "Alert Viewer");
    load();
    const QList<QAction*> items = visibleItems("mnuViewDisplay");
    ASSERT_EQ(items.size(), 2);
    // The ampersand is doubled in the menu text so it shows as a literal "&" and not as a shortcut
    // mark.
    EXPECT_EQ(items[0]->text(), "Auctions && Snipes");
    EXPECT_EQ(items[1]->text(), "Alert Viewer");
    const QList<QAction*> entries = find<QMenu>("componentsMenu")->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->data(), "WATCHAUCTIONWINDOW");
    EXPECT_EQ(entries[1]->data(), "AlertViewer");
    // The display items follow the separator at the end of the Window menu.
    const QList<QAction*> windowMenu = find<QMenu>("mnuWindow")->actions();
    // The first display item comes directly after the separator named mnuViewDash5.
    EXPECT_EQ(windowMenu.indexOf(items[0]), windowMenu.indexOf(find<QAction>("mnuViewDash5")) + 1);

    // The Window menu item and the drop-down entry both show their display, in the order
    // triggered.
    items[1]->trigger();
    entries[0]->trigger();
    EXPECT_EQ(calls, QStringList({"show AlertViewer", "show WATCHAUCTIONWINDOW"}));
}

TEST_F(frmBrowserCommandsTest, TheNavigateMenuListsTheFavoritesEachTimeTheWindowIsActivated) {
    load();
    auto* navigate = find<QMenu>("mnuNavigates");
    ASSERT_TRUE(navigate);
    // No favorites at load, so the Navigate menu's title is hidden.
    EXPECT_FALSE(navigate->menuAction()->isVisible());

    // Trailing spaces are cut from the caption but kept in the address held in the item's data.
    favorites = {{"Auction Search   ", "http://search.example/?q=x   "},
                 {"Home", "http://home.example/"},
                 {"News", "http://news.example/"}};
    window->show();
    window->activateWindow();
    // The window must really become active, since activation is what rebuilds the menu from the
    // new favorites.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(navigate->menuAction()->isVisible());
    QList<QAction*> items = navigate->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Auction Search");
    EXPECT_EQ(items[0]->data(), "http://search.example/?q=x   ");
    items[2]->trigger();
    EXPECT_EQ(browser->log.last(), "navigate http://news.example/");

    // Three favorites become two, so LoadFavoritesMenu replaces the items rather than appending.
    favorites.removeLast();
    window->LoadFavoritesMenu();
    EXPECT_EQ(navigate->actions().size(), 2);

    // Favorites that cannot be read leave the menu hidden and the window working.
    shellCommands().favorites = []() -> QVector<FavoriteLink> { throw lw::Error(53, "File not found", "cFavorites"); };
    window->LoadFavoritesMenu();
    EXPECT_FALSE(navigate->menuAction()->isVisible());
}

// The button only requests the page text; storing happens when the text arrives, and only if the
// browser still shows the clicked item.
TEST_F(frmBrowserCommandsTest, AddAuctionStoresTheBrowsedItemOnlyWhenItsPageIsStillShown) {
    load();
    auto* button = find<QToolButton>("auction");
    ASSERT_TRUE(button);
    const struct {
        const char* name;
        QString clickedOn;
        QString answeredOn; // the address when the page text arrives
        bool stores;
        QStringList calls;
        const char* status;
        QStringList sounds;
    } cases[] = {
        {"stored",
         ItemPage,
         ItemPage,
         true,
         {"store 1234567 <title>", "auctions 1234567"},
         "Watch Auction Updated.",
         {"update.wav"}},
        {"the page moved on",
         ItemPage,
         "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=999",
         true,
         {},
         "Error Adding or Updating Auction.",
         {}},
        {"not parsed", ItemPage, ItemPage, false, {"store 1234567 <title>"}, "Error Adding or Updating Auction.", {}},
        {"no item number",
         "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=&rd=1",
         "",
         true,
         {},
         "Error Adding or Updating Auction.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Completing the page sets the address; the button is then enabled by hand, because the
        // address without an item number does not enable it.
        complete(c.clickedOn);
        calls.clear();
        statuses.clear();
        sound.sounds.clear();
        storeSucceeds = c.stores;
        button->setEnabled(true);
        button->click();
        // Nothing is stored at the click itself; the store waits for answerPageText.
        EXPECT_TRUE(calls.isEmpty()); // nothing waits for the page
        // Changing the location before answering mimics a navigation while the text is fetched; in
        // that case nothing is stored.
        browser->location = c.answeredOn;
        browser->answerPageText("<title>");
        EXPECT_EQ(calls, c.calls);
        // Each click ends with exactly one status message, whether it succeeds or fails.
        EXPECT_EQ(statuses, QStringList({c.status}));
        EXPECT_EQ(sound.sounds, c.sounds);
    }
}

TEST_F(frmBrowserCommandsTest, NewSnipeOpensTheEditorOnTheQuotedItemOnlyOnceTheAuctionIsStored) {
    // An unsynchronized clock makes each New Snipe start the SYNCHCLOCK process before anything
    // else.
    shellCommands().clockSynchronized = [] { return false; };
    load();
    auto* snipe = find<QAction>("snipe");
    ASSERT_TRUE(snipe);
    // The item number holds a quote, and the editor's clause doubles it: 12'3 becomes '12''3'.
    complete("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=12'3");
    snipe->trigger();
    browser->answerPageText("<title>");
    EXPECT_EQ(calls, QStringList({"process SYNCHCLOCK", "store 12'3 <title>", "auctions 12'3",
                                  "snipes WHERE Sni_Auction='12''3'"}));
    // Unlike Add Auction, a stored snipe plays no sound.
    EXPECT_TRUE(sound.sounds.isEmpty());

    calls.clear();
    // A failed store stops the chain: no auction window, no snipe editor, and an error status.
    storeSucceeds = false;
    snipe->trigger();
    browser->answerPageText("<title>");
    EXPECT_EQ(calls, QStringList({"process SYNCHCLOCK", "store 12'3 <title>"}));
    EXPECT_EQ(statuses.last(), "Error Adding or Updating Auction.");

    // A page text that arrives after the window has gone is dropped.
    calls.clear();
    snipe->trigger();
    FakeWebBrowser* gone = browser;
    // The pending callbacks are moved out before the window, and with it the fake browser, are
    // destroyed; calling them afterwards must store nothing.
    auto pending = std::move(gone->pendingText);
    window.reset();
    for (auto& done : pending)
        done("<title>");
    EXPECT_EQ(calls, QStringList({"process SYNCHCLOCK"}));
}

TEST_F(frmBrowserCommandsTest, HidingAndShowingTheBrowserWindowsSlidesTheThreePanes) {
    load();
    // ShowForm first slides the panes in; its sounds are cleared so only those of the hide command
    // are counted.
    window->ShowForm();
    sound.sounds.clear();
    find<QAction>("mnuViewHideBrowserWindows")->trigger();
    // The Download Manager is hidden too, yet only three swishes play, one per sliding pane.
    for (const char* pane : {"ProcessManager", "RecordViewer", "StatusManager", "DownloadManager"})
        EXPECT_TRUE(find<QWidget>(pane)->isHidden()) << pane;
    EXPECT_EQ(sound.sounds.count("swish.wav"), 3);
    for (const char* check : {"mnuViewProcesses", "mnuViewStatus", "mnuViewRecords"})
        EXPECT_FALSE(find<QAction>(check)->isChecked()) << check;

    find<QAction>("mnuViewShowBrowserWindows")->trigger();
    for (const char* pane : {"ProcessManager", "RecordViewer", "StatusManager"})
        EXPECT_FALSE(find<QWidget>(pane)->isHidden()) << pane;
    auto* status = find<SizeBar>("sBarStatus");
    ASSERT_TRUE(status);
    // Together they leave the status bar its own height above the place its own command uses.
    EXPECT_NEAR(status->Top(), 0.8 * window->ScaleHeight() - status->Rect().height, 16);
}
