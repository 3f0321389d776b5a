/*
 * Tests the browser window's life over a real Engine, with a fake web browser, a fixed site clock
 * and a sound recorder. It covers loading the data, which starts the scheduler and the clock, and
 * the first show, which slides the panes in and stores their splitter fractions. It also covers
 * the status line and clock row, the address bar, download progress, sleep, status window
 * settings, the pane commands and unloading. load() keeps the program's order: the engine starts,
 * the window is built, the engine takes the processes, then the window takes the displays.
 * Fractions under Preferences\MainDisplay written by one step are read by the next, so tests seed
 * or read them around ShowForm.
 */
#include "FakeWebBrowser.h"
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/SleepMode.h"
#include "LWTypeLibrary/ui/ElidedLabel.h"
#include "LWSnipeManager/ui/SizeBar.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "LWSnipeManager/ui/cProgressBar.h"
#include "LWSnipeManager/ui/dBar.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestLocale.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// A clock fixed at one wall time, so the clock label can be compared exactly; TimeLeft is left
// empty.
class SiteClock : public LWTypeLibrary::IClock {
public:
    QDateTime Time() override { return lw::wallTime(2026, 5, 4, 21, 30, 15); }
    QString TimeLeft(const QDateTime&) override { return {}; }
};

class SoundLog : public SoundPlayer {
public:
    void play(const QString& path) override { sounds << QFileInfo(path).fileName(); }
    QStringList sounds;
};

class frmBrowserTest : public ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        SoundPlayer::setInstance(&sound);
    }
    void TearDown() override {
        window.reset();
        SoundPlayer::setInstance(nullptr);
        ShellFixture::TearDown();
    }
    // As the program does: the engine starts, the window is made over it, the engine takes
    // the processes and the window the rest.
    frmBrowser& load(LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes = {}) {
        engine.Start();
        window = std::make_unique<frmBrowser>(
            engine, frmBrowser::Parts{FakeWebBrowser::factory(browser), std::make_shared<SiteClock>()});
        // Processes go to the engine after the window exists and before its displays are loaded.
        engine.LoadProcesses(processes);
        window->LoadData(displays, {});
        return *window;
    }
    template <class T> T* find(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QString statusText() const { return find<QLabel>("StatusText")->text(); }

    lw::test::ScopedFakeClock clock;
    SoundLog sound;
    Engine engine;
    LWTypeLibrary::cLinker& linker = engine.Linker();
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> displays;
    FakeWebBrowser* browser = nullptr;
    std::unique_ptr<frmBrowser> window;
};

} // namespace

TEST_F(frmBrowserTest, LoadingItsDataStartsTheSchedulerTheRelayAndTheClock) {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    auto primary = std::make_shared<FakeProcess>("CHECKSNIPESTOSEND");
    processes.Add(primary, "CHECKSNIPESTOSEND");
    // A second process under the system subject; both count in the scheduler's total of 2.
    processes.Add(std::make_shared<FakeProcess>("REFRESHSNIPES", LWTypeLibrary::SystemProcessesSubject));
    displays.Add(std::make_shared<FakeDisplay>("AlertViewer"), "AlertViewer");
    load(processes);

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Scheduler()->AllProcesses().Count(), 2);
    EXPECT_TRUE(window->Scheduler()->IsTicking());
    EXPECT_EQ(window->Displays().Count(), 1);
    // One scheduler tick of fake time is enough for the first process to run once while the window
    // is still hidden.
    clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
    EXPECT_EQ(primary->runs, 1); // the scheduler runs while the window is hidden

    EXPECT_EQ(find<QLabel>("Clock")->text(),
              QLocale().toString(lw::wallTime(2026, 5, 4, 21, 30, 15), QLocale::ShortFormat));

    linker.StatusChange("Snipe sent.", 1);
    EXPECT_EQ(statusText(), "Snipe sent.");
    // The status window keeps each message followed by CR LF.
    EXPECT_EQ(window->StatusWindow()->Status(), "Snipe sent.\r\n");

    // Page text sent through the linker makes the hidden window visible and is loaded as HTML with
    // a base address.
    linker.NavigateText("<b>Bid</b>");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(browser->log, QStringList({"html <b>Bid</b> at https://cgi.ebay.com/"}));
}

// The desktop's short form writes two digits of the year on most desktops ("04.05.26"): the
// site's clock shows all four.
TEST_F(frmBrowserTest, TheSiteClockShowsTheWholeYear) {
    // The German short format would write "04.05.26"; the clock must show "04.05.2026 21:30".
    const lw::test::ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    load();
    // One second of fake time lets the clock label update.
    clock.clock.advance(1000);
    EXPECT_EQ(find<QLabel>("Clock")->text(), "04.05.2026 21:30");
}

// The window is built by hand here, to pass view menus to LoadData; the viewer shows one "Records"
// node with 14 children.
TEST_F(frmBrowserTest, TheRecordViewerShowsTheRecordViewsWithTheComponentsViewMenus) {
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> menus;
    menus.Add(std::make_shared<FakeViewMenu>("RECORDEDITOR"));
    menus.Add(std::make_shared<FakeViewMenu>("SENDNOW"));
    engine.Start();
    window = std::make_unique<frmBrowser>(
        engine, frmBrowser::Parts{FakeWebBrowser::factory(browser), std::make_shared<SiteClock>()});
    window->LoadData(displays, menus);
    auto* viewer = find<LWViewManager::RecordViewer>("RecordViewer");
    ASSERT_TRUE(viewer);
    ASSERT_EQ(viewer->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(viewer->Tree()->topLevelItem(0)->text(0), "Records");
    EXPECT_EQ(viewer->Tree()->topLevelItem(0)->childCount(), 14);
    auto& offered = LWViewManager::mMain::ComponentViewMenus();
    EXPECT_EQ(offered.Count(), 2);
    EXPECT_TRUE(offered.Contains("RECORDEDITOR"));
    EXPECT_TRUE(offered.Contains("SENDNOW"));
    // The offered menus live in a shared registry, so the test empties it for the tests that
    // follow.
    offered.Clear();
}

// The first show navigates to the home page, plays four swish and click pairs (one per pane) and
// stores the four default fractions.
TEST_F(frmBrowserTest, TheFirstShowSlidesThePanesInAndStoresTheirPlaces) {
    load();
    window->ShowForm();

    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(browser->log.first(), "navigate https://www.lotwise.example/home/");
    EXPECT_EQ(sound.sounds, QStringList({"swish.wav", "click.wav", "swish.wav", "click.wav", "swish.wav", "click.wav",
                                         "swish.wav", "click.wav"}));
    const struct {
        const char* key;
        double expected;
    } stored[] = {
        {"ProcessSplitter", 0.74}, {"RecordSplitter", 0.2}, {"StatusSplitter", 0.8}, {"DownloadSplitter", 0.5}};
    for (const auto& s : stored)
        EXPECT_NEAR(LWGetSetting("Preferences\\MainDisplay", s.key, "").toDouble(), s.expected, 0.005) << s.key;
    for (const char* pane : {"WebBrowser", "RecordViewer", "ProcessManager", "DownloadManager", "StatusManager"})
        EXPECT_TRUE(find<QWidget>(pane)->isVisible()) << pane;
}

// A stored 0.3 is below what the processes bar may reach, so the slide stops at MinLeft and
// overwrites the setting with MinLeft / W.
TEST_F(frmBrowserTest, AStoredFractionIsUsedByResizesButTheSlideStopsAtTheLimit) {
    LWSetSetting("Preferences\\MainDisplay", "ProcessSplitter", "0.3");
    LWSetSetting("Preferences\\MainDisplay", "RecordSplitter", "abc");
    load();
    window->ShowForm();
    const int W = window->ScaleWidth();
    auto* processes = find<SizeBar>("sBarProcesses");
    EXPECT_EQ(processes->Left(), processes->MinLeft);
    EXPECT_NEAR(LWGetSetting("Preferences\\MainDisplay", "ProcessSplitter", "").toDouble(),
                double(processes->MinLeft) / W, 0.0001);

    // Stored again, 0.3 is used as is by a resize; "abc" does not read as a number, so the records
    // bar falls back to 0.2.
    LWSetSetting("Preferences\\MainDisplay", "ProcessSplitter", "0.3");
    window->resize(window->width() + 30, window->height());
    EXPECT_EQ(processes->Left(), PositionOf(0.3, window->ScaleWidth()));
    // A fraction that is not a number counts as its default.
    EXPECT_EQ(find<SizeBar>("sBarRecords")->Left(), PositionOf(0.2, window->ScaleWidth()));
}

// As a window manager does when it maximises a window as it maps it: the window grows while
// its panes slide in.
TEST_F(frmBrowserTest, AWindowResizedWhileItsPanesSlideInStoresTheFractionsTheySlidTo) {
    // The records bar's MoveBegin grows the window from 800 by 500 to 1400 by 900 halfway through
    // the slide; std::exchange makes that happen once.
    load();
    window->resize(800, 500);
    bool grown = false;
    QObject::connect(find<SizeBar>("sBarRecords"), &SizeBar::MoveBegin, window.get(), [&] {
        if (!std::exchange(grown, true))
            window->resize(1400, 900);
    });
    window->ShowForm();
    ASSERT_TRUE(grown);

    const struct {
        const char* key;
        const char* bar;
        double expected;
        bool sideways;
    } stored[] = {{"ProcessSplitter", "sBarProcesses", 0.74, true},
                  {"RecordSplitter", "sBarRecords", 0.2, true},
                  {"StatusSplitter", "sBarStatus", 0.8, false},
                  {"DownloadSplitter", "sBarDownloads", 0.5, false}};
    for (const auto& s : stored) {
        SCOPED_TRACE(s.key);
        const double fraction = LWGetSetting("Preferences\\MainDisplay", s.key, "").toDouble();
        EXPECT_NEAR(fraction, s.expected, 0.005);
        auto* bar = find<SizeBar>(s.bar);
        // At the final size each bar must stand where its stored fraction puts it, so fraction and
        // position agree.
        if (s.sideways)
            EXPECT_EQ(bar->Left(), PositionOf(fraction, window->ScaleWidth()));
        else
            EXPECT_EQ(bar->Top(), PositionOf(fraction, window->ScaleHeight()));
    }
    for (const char* pane : {"WebBrowser", "RecordViewer", "ProcessManager", "DownloadManager", "StatusManager"})
        EXPECT_TRUE(find<QWidget>(pane)->isVisible()) << pane;
}

// The status line's message and the clock share one row: a message longer than its section is
// cut there with "…", whole in its tooltip, and never drawn under the clock.
TEST_F(frmBrowserTest, ALongStatusMessageIsCutBeforeTheClockAndAShortOneShowsWhole) {
    // The 700-wide window leaves the long message too little room; the short one fits.
    load();
    window->resize(700, 500);
    window->show();
    const QString address = QStringLiteral("https://www.lotwise.example/download/components/version1/coredata.xml");
    const struct {
        QString text;
        bool whole;
    } cases[] = {
        {QStringLiteral("Snipe sent."), true},
        {QStringLiteral("The update check failed: the list of components could not be read from %1 (%1.sig)")
             .arg(address),
         false},
    };
    // The clock label needs its text, and so its width, before the status line is measured against
    // it.
    clock.clock.advance(1000); // the clock shows the site's time
    auto* line = find<LWTypeLibrary::ElidedLabel>("StatusText");
    auto* siteTime = find<QLabel>("Clock");
    ASSERT_TRUE(line && siteTime);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        linker.StatusChange(c.text, 1);
        // Lets the layout settle before the widths are checked.
        QApplication::processEvents();
        // text() always keeps the whole message; only ShownText() may be cut.
        EXPECT_EQ(line->text(), c.text);
        EXPECT_LE(line->geometry().right(), siteTime->geometry().left()) << "the message runs under the clock";
        // A section narrower than its text shows the text cut off at its edge, against the
        // clock, without a mark.
        EXPECT_LE(line->minimumSizeHint().width(), line->width()) << "the message is cut off without a mark";
        // The drawn text must fit the label's contents, so nothing is painted past its edge.
        EXPECT_TRUE(line->fontMetrics().horizontalAdvance(line->ShownText()) <= line->contentsRect().width());
        if (c.whole)
            EXPECT_EQ(line->ShownText(), c.text);
        else
            EXPECT_TRUE(line->ShownText().endsWith(QChar(0x2026))) << line->ShownText().toStdString();
    }
}

// A fails in Terminate and B must still be ended; the failure is reported once, in a prompt with
// the program's title.
TEST_F(frmBrowserTest, UnloadingEndsEveryComponentWhateverFailsAndStoresThePlacement) {
    auto a = std::make_shared<FakeSharer>("A");
    a->failIn = {"Terminate"};
    auto b = std::make_shared<FakeSharer>("B");
    gSharers.Add(a, "A");
    gSharers.Add(b, "B");
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    processes.Add(std::make_shared<FakeProcess>("ALERTCHECK"), "ALERTCHECK");
    load(processes);
    window->ShowForm();
    QSignalSpy unloaded(window.get(), &frmBrowser::unloaded);
    // The prompt is answered in advance, so the failure report does not wait for a user.
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    window->close();

    EXPECT_EQ(a->terminated, 1);
    EXPECT_EQ(b->terminated, 1);
    EXPECT_EQ(prompts.prompter.last().text, "A failed in Terminate A");
    EXPECT_EQ(prompts.prompter.last().title, "Lotwise Summit");
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_EQ(window->Scheduler()->AllProcesses().Count(), 0);
    EXPECT_EQ(LWGetSetting("Preferences\\WebBarButtonVisible", "back", ""), "YES");
    EXPECT_FALSE(LWGetSetting("Windows\\BROWSERWINDOW", "Width", "").isEmpty());
    // After unloading, status changes from the linker no longer reach the status line.
    linker.StatusChange("too late", 1);
    EXPECT_NE(statusText(), "too late");
    EXPECT_FALSE(window->RestartRequested());
}

TEST_F(frmBrowserTest, ARestartRequestUnloadsTheWindowForTheLauncher) {
    // An empty file is created at the launcher path before the restart is requested.
    QFile launcher(LauncherPath());
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    load();
    linker.RestartRequested();
    EXPECT_TRUE(window->IsUnloaded());
    EXPECT_TRUE(window->RestartRequested());
}

// A completed page is added to the address bar only if its address is longer than 10 characters;
// Add Auction is enabled only on item pages.
TEST_F(frmBrowserTest, CompletedPagesFillTheAddressBarAndEnableAddAuctionOnItemPages) {
    load();
    auto* bar = find<QComboBox>("cboNavigateBar");
    auto* auction = find<QToolButton>("auction");
    const struct {
        QString url;
        bool listed;
        bool auctionEnabled;
    } cases[] = {
        {"http://ab/", false, false}, // exactly 10 characters
        {"http://abc/", true, false},
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?viewitem&ITEM=1234567", true, true},
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&rd=1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const int before = bar->count();
        browser->location = c.url + "#shown";
        emit browser->DocumentComplete(c.url);
        EXPECT_EQ(bar->count(), before + (c.listed ? 1 : 0));
        EXPECT_EQ(auction->isEnabled(), c.auctionEnabled);
        // The bar shows the browser's current location, with "#shown", and not the address the
        // signal carried.
        EXPECT_EQ(bar->currentText(), c.url + "#shown");
    }
}

// 250 of 1000 shows 25%; 999 of 1000 shows 100%, so the percentage is rounded rather than cut
// down.
TEST_F(frmBrowserTest, DownloadProgressShowsInItsPanel) {
    load();
    auto* panel = find<QLabel>("progressbar");
    const struct {
        int progress, max;
        bool visible;
        QString text;
    } cases[] = {
        {250, 1000, true, "25%"},
        {-1, 100, true, "25%"}, // the end of a download changes nothing
        {0, 0, false, "0%"},
        {999, 1000, true, "100%"},
        {21474837, 100000000, false, "0%"}, // progress times 100 does not fit 32 bits
    };
    window->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        emit browser->ProgressChange(c.progress, c.max);
        EXPECT_EQ(panel->isVisible(), c.visible);
        EXPECT_EQ(panel->text(), c.text);
    }
}

// The progress blocks are drawn on a hidden surface and copied to the panel as a picture of the
// same size, at least 4 narrower than the panel.
TEST_F(frmBrowserTest, TheProgressPanelShowsBlocksAndTheActivityBarRunsWhileTheBrowserDownloads) {
    load();
    window->show();
    auto* panel = find<StatusBarPanel>("progressbar");
    auto* surface = find<PictureBox>("picProgress");
    auto* activity = find<dBar>("dBar");
    ASSERT_TRUE(panel && surface && activity);

    emit browser->ProgressChange(500, 1000);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(surface->isVisible());
    ASSERT_FALSE(panel->Picture().isNull());
    EXPECT_EQ(panel->Picture().size(), surface->size());
    EXPECT_LE(surface->width(), panel->width() - 4);
    // A new picture has a new cache key, so the key shows whether the panel was redrawn at full
    // progress.
    const qint64 half = panel->Picture().cacheKey();
    emit browser->ProgressChange(1000, 1000);
    EXPECT_NE(panel->Picture().cacheKey(), half);

    EXPECT_EQ(activity->Style(), 3);
    EXPECT_FALSE(activity->IsRunning());
    emit browser->DownloadBegin();
    EXPECT_TRUE(activity->IsRunning());
    // The activity bar runs only between DownloadBegin and DownloadComplete: 100 ms moves its
    // block 400 from where it is parked, and completing puts it back.
    const int parked = activity->Slide().LeftStart();
    clock.clock.advance(100);
    EXPECT_EQ(activity->Slide().LeftBlock(), parked + 400);
    emit browser->DownloadComplete();
    EXPECT_FALSE(activity->IsRunning());
    EXPECT_EQ(activity->Slide().LeftBlock(), parked);
}

// The word "snipes" sends SHOWSNIPES to the Standard Processes sharer without navigating; any
// other text is navigated to as typed, by Return or by Go.
TEST_F(frmBrowserTest, TheAddressBarNavigatesAndTheWordSnipesAsksTheStandardProcesses) {
    auto processes = std::make_shared<FakeSharer>("Standard Processes");
    gSharers.Add(processes, "Standard Processes");
    load();
    auto* bar = find<QComboBox>("cboNavigateBar");
    bar->setEditText("snipes");
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(processes->messages, QStringList({"SHOWSNIPES"}));
    EXPECT_TRUE(browser->log.isEmpty());

    bar->setEditText("example.invalid/page");
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    find<QPushButton>("cmdGo")->click();
    EXPECT_EQ(browser->log, QStringList({"navigate example.invalid/page", "navigate example.invalid/page"}));
}

// Here the key goes to the combo box itself, which hands it to its line edit; the address must
// still run once.
TEST_F(frmBrowserTest, EnterAsTheKeyboardDeliversItToTheComboBoxRunsTheAddressBarOnce) {
    auto processes = std::make_shared<FakeSharer>("Standard Processes");
    gSharers.Add(processes, "Standard Processes");
    load();
    auto* bar = find<QComboBox>("cboNavigateBar");
    // The combo box has the keyboard focus and hands the key on to its line edit itself.
    bar->setEditText("snipes");
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(processes->messages, QStringList({"SHOWSNIPES"}));

    // An address already in the list is not also taken as choosing that entry.
    bar->addItem("http://example.invalid/page");
    bar->setEditText("http://example.invalid/page");
    // The typed address is already an entry of the list, yet Enter must navigate once, not twice.
    QTest::keyClick(bar, Qt::Key_Enter);
    EXPECT_EQ(browser->log, QStringList({"navigate http://example.invalid/page"}));
}

namespace {
// A desktop with or without a tray; the icon itself is not looked at.
struct Tray : TraySeam {
    // Whether the desktop has a tray decides how sleep hides the window in the two tests below.
    explicit Tray(bool available) : there(available) {}
    bool IsAvailable() const override { return there; }
    void ShowIcon(bool, const QString&, bool, bool) override {}
    void RemoveIcon() override {}
    bool there;
};
} // namespace

// With a tray, sleep hides the window; restoring from the sleeper's menu wakes it and brings it
// back maximised.
TEST_F(frmBrowserTest, AMaximisedWindowComesBackMaximisedFromSleepInTheTray) {
    load();
    window->SetTray(std::make_unique<Tray>(true));
    window->showMaximized();
    window->mnuSleep_Click();
    EXPECT_FALSE(window->isVisible());
    window->Sleeper().mnuRestore_Click();
    EXPECT_EQ(window->Sleeper().state(), frmSleep::State::Awake);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
}

// Without a tray, sleep minimises the window; WindowRestored wakes it maximised.
TEST_F(frmBrowserTest, AMaximisedWindowComesBackMaximisedFromMinimisedSleep) {
    load();
    window->SetTray(std::make_unique<Tray>(false));
    window->showMaximized();
    window->mnuSleep_Click();
    EXPECT_TRUE(window->isMinimized());
    window->Sleeper().WindowRestored(); // the user brought it back from the taskbar
    EXPECT_EQ(window->Sleeper().state(), frmSleep::State::Awake);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());
}

// Sizes 10.5 and 11.5 give 10 and 12, as rounding half to even would, and "big" gives 8; only
// "True" makes the font bold.
TEST_F(frmBrowserTest, TheStatusWindowTakesItsFontAndColoursFromTheSettingsWithDefaultsForBadValues) {
    const struct {
        const char* size;
        const char* bold;
        const char* back;
        int pointSize;
        bool isBold;
        QColor base;
    } cases[] = {
        {"10.5", "True", "255", 10, true, QColor(255, 0, 0)},
        {"11.5", "yes", "&H00FF0000", 12, false, QColor(0, 0, 255)},
        {"big", "0", "white", 8, false, QColor(255, 255, 255)},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LWSetSetting("Application\\StatusWindow\\Font", "Size", c.size);
        LWSetSetting("Application\\StatusWindow\\Font", "Bold", c.bold);
        LWSetSetting("Application\\StatusWindow", "BackColor", c.back);
        window->RefreshStatusManager();
        const QPlainTextEdit* text = window->StatusWindow()->TextWindow();
        EXPECT_EQ(text->font().pointSize(), c.pointSize);
        EXPECT_EQ(text->font().bold(), c.isBold);
        EXPECT_EQ(text->palette().color(QPalette::Base), c.base);
    }
}

// Each view command starts checked; triggering it slides its pane shut with a swish and a click,
// and triggering again reopens it at its default fraction.
TEST_F(frmBrowserTest, ThePanesAreAddedByKeyAndTheViewCommandsSlideThemClosedAndOpen) {
    load();
    window->ShowForm();
    // The Download Manager has no pane command, and AddPane rejects an unknown key with lw::Error.
    EXPECT_EQ(window->PaneAction("DownloadManager"), nullptr); // it opens and closes with the scheduler
    EXPECT_THROW(window->AddPane("Elsewhere", new QWidget(window.get())), lw::Error);
    const struct {
        const char* action;
        const char* caption;
        const char* pane;
        const char* bar;
        const char* setting;
        double opened;
        QStringList closedToo;
    } cases[] = {
        {"mnuViewProcesses",
         "Processes",
         "ProcessManager",
         "sBarProcesses",
         "ProcessSplitter",
         0.74,
         {"DownloadManager"}},
        {"mnuViewRecords", "Records / Reports", "RecordViewer", "sBarRecords", "RecordSplitter", 0.2, {}},
        {"mnuViewStatus", "Status Window", "StatusManager", "sBarStatus", "StatusSplitter", 0.8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* action = window->findChild<QAction*>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(window->PaneAction(c.pane), action);
        EXPECT_EQ(action->text(), c.caption);
        EXPECT_TRUE(action->isChecked());
        sound.sounds.clear();

        action->trigger();
        EXPECT_TRUE(find<QWidget>(c.pane)->isHidden());
        // Closing the processes pane also hides the Download Manager below it.
        for (const QString& other : c.closedToo)
            EXPECT_TRUE(window->findChild<QWidget*>(other)->isHidden()) << other.toStdString();
        EXPECT_FALSE(action->isChecked());
        EXPECT_EQ(sound.sounds, QStringList({"swish.wav", "click.wav"}));

        action->trigger();
        EXPECT_FALSE(find<QWidget>(c.pane)->isHidden());
        EXPECT_TRUE(action->isChecked());
        EXPECT_NEAR(LWGetSetting("Preferences\\MainDisplay", c.setting, "").toDouble(), c.opened, 0.005);
        EXPECT_NE(find<SizeBar>(c.bar), nullptr);
    }
}
