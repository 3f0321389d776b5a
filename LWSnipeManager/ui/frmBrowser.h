#pragma once

#include "LWSnipeManager/PaneLayout.h"
#include "LWSnipeManager/RequestRelay.h"
#include "LWSnipeManager/ui/WebBrowser.h"
#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IClock.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/IViewMenu.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace lw {
class Timer;
}
namespace LWTypeLibrary {
class cLinker;
}
namespace LWProcessManager {
class DownloadManager;
class DownloadManagerCore;
class ProcessManager;
class ProcessManagerCore;
} // namespace LWProcessManager

namespace LWViewManager {
class RecordViewer;
}

namespace LWSnipeManager {

class Engine;
class PictureBox;
class SizeBar;
class StatusBarPanel;
class StatusManager;
class TraySeam;
class frmSleep;
class SleepWindowHost;
class cProgressBar;
class dBar;

// The main window: the embedded browser in the middle, the record viewer on the left, the
// scheduler above the downloads on the right and the status window below the browser, each
// behind a splitter bar whose place is kept as a fraction of the window's size.
//
// It is also what the relay's requests reach (ShellWindow): status texts, navigation, pages
// from text, showing the window and unloading it. The scheduler and the downloads it shows
// are the engine's, which runs on when the window is hidden or gone.
class frmBrowser : public QMainWindow, public ShellWindow {
    Q_OBJECT
public:
    static constexpr int StatusBarHeight = 255;     // twips
    static constexpr int ProgressPanelWidth = 1500; // twips

    struct Parts {
        WebBrowserFactory browser;      // the embedded browser
        LWTypeLibrary::IClockPtr clock; // the site clock of the clock panel; none: no panel text
    };

    // Loads the window (placement restored from "BROWSERWINDOW") without showing it. The
    // engine outlives the window.
    frmBrowser(Engine& engine, Parts parts, QWidget* parent = nullptr);
    ~frmBrowser() override;

    // The embedded browser, for the windows that navigate it.
    WebBrowser& Browser() { return *m_browser; }

    // Hands the window what the components offer and starts serving the engine's relay:
    // shows the scheduler's processes and starts the clock panel.
    void LoadData(const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays,
                  const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& viewMenus);
    // Shows the window with the home page and slides the panes in from the edges.
    void ShowForm();
    // Applies the status window's font and colours from the settings.
    void RefreshStatusManager();

    // Adds a pane beside the browser by its key ("RecordViewer", "ProcessManager",
    // "DownloadManager", "StatusManager"): makes the pane's splitter bar, keeps the bar's
    // place in the pane's fraction setting, and gives the pane its open-or-close action for
    // the View menu. An unknown key raises lw::Error 5.
    void AddPane(const QString& key, QWidget* pane);
    // The View menu's action of the pane with that key; nullptr when it has none.
    QAction* PaneAction(const QString& key) const;

    // ShellWindow
    void ShowStatusText(const QString& text) override;
    void Navigate(const QString& url) override;
    void ShowPage(const QString& html, const QUrl& baseUrl) override;
    void ShowWindow() override;
    void Unload() override;

    bool IsUnloaded() const { return m_unloaded; }
    // Whether a user's own end (the window's close, the tray's exit) may go on now: while
    // memory alone holds what a placed bid did, or a bid's answer is still to come, the user
    // is told and may choose to wait, and the window then closes once it is saved, the status
    // line saying what it waits for. A question whose subject changed while it was open (the
    // answer came) is put anew as things stand then. An end asked by a signal always goes on.
    bool MayEnd();
    // Whether the window was unloaded for a restart through the launcher.
    bool RestartRequested() const { return m_restartLauncher || (m_relay && m_relay->RestartRequested()); }
    // A restart the user was told waits for a snipe to go out.
    bool RestartPostponed() const { return m_restartPostponed || (m_relay && m_relay->RestartPostponed()); }
    bool IsShown() const { return m_shown; }
    LWProcessManager::ProcessManagerCore* Scheduler() const;
    LWProcessManager::DownloadManagerCore* Downloader() const;
    StatusManager* StatusWindow() const { return m_statusManager; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& Displays() const { return m_displays; }
    // The display with that key; nullptr when there is none.
    LWTypeLibrary::IDisplayPtr GetDisplay(const QString& key) const;
    // Rebuilds the Navigate menu from the favorites; runs whenever the window becomes active.
    void LoadFavoritesMenu();

    // The window's inner size in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;

    // Sleep mode of the window (frmBrowserCommands.cpp), in the desktop's tray unless
    // another tray was set before its first use.
    frmSleep& Sleeper();
    // Notes the window's state (maximised or not) and the rectangle it returns to from it
    // before it is hidden or minimised for sleep: a window manager may drop the state from a
    // window that is withdrawn.
    void RememberStateForSleep();
    // Whether the window, as it is mapped, leaves the keys with the window the user works in.
    // The window manager reads it at each mapping, also of the native window Qt makes anew on
    // the web view's first page, so it holds until the window is shown for the user or the
    // user comes to it.
    void SetShownWithoutKeys(bool on);
    // Shows the window in the state it had before it was minimised or hidden (maximised or
    // not), no longer minimised, with the normal rectangle it had.
    void ShowUnminimized();
    // Runs `then` once the window manager has finished withdrawing the hidden window (at
    // once where it has, or the window is shown), or after a bounded wait.
    static constexpr int WithdrawalPollMs = 20;
    void AfterWithdrawal(std::function<void()> then, int triesLeft = 2000 / WithdrawalPollMs);
    void SetTray(std::unique_ptr<TraySeam> tray);

public slots:
    // Sleep mode (frmBrowserCommands.cpp); the menus' other commands are the shell's commands.
    void mnuSleep_Click();

signals:
    // The window has been unloaded: its components are terminated.
    void unloaded();

public:
    // The first size, with no stored placement (frmBrowserLayout.cpp).
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Sleep mode's part of a change of the window's state (frmBrowserCommands.cpp).
    void onWindowStateChange();
    // Slides the panes in from the edges and shows the browser: the first show's work,
    // after ShowForm's home page or when a page brings a sleeping window back.
    void slidePanesIn();

private:
    void buildControls();
    // Toolbars (frmBrowserToolbar.cpp)
    void buildToolbars();
    void onToolbarAction(const QString& key);
    void SaveToolbarButtonVisible(const QString& key, bool visible);
    // Menus (frmBrowserMenus.cpp)
    void buildMenus();
    void LoadDisplays(const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays);
    void ShowDisplay(const QString& key);
    void SetAllPanesOpen(bool open);
    // The browsed auction (frmBrowserAuction.cpp)
    QString ItemNumberFromURL() const;
    // Adds or updates the browsed auction as a watched auction; `done` learns whether it
    // was stored. The page text is read without blocking the window.
    void AddWatchAuction(std::function<void(bool stored)> done);
    void NewWatchAuction();
    void NewSnipe();
    void ShowAuctionWindow(const QString& item);
    // Layout (frmBrowserLayout.cpp)
    void ResizeHandling();
    void ArrangePanes();
    bool PlaceControl(QWidget* control, const TwipRect& rect);
    void onMoveComplete(PaneId id);
    SplitterFractions StoredFractions() const;
    Splitters currentBars() const;
    int statusBarHeight() const;
    // The View menu's pane command: slides the pane's bar open or closed.
    void TogglePane(PaneId id);
    // Slides the pane's bar open (to the design's place less `openOffset` twips) or closed.
    void SlidePane(PaneId id, bool open, int openOffset = 0);
    // Glides a pane's bar towards (toX, toY), both taken against the window's present size,
    // against which the bar's place is also stored when the glide ends.
    void GlideBar(SizeBar* bar, float toX, float toY);
    void UpdateViewMenuChecks();
    // Browser and address bar (frmBrowserNavigation.cpp)
    void connectBrowser();
    void onDocumentComplete(const QString& url);
    void onProgressChange(int progress, int progressMax);
    void onClockTick();

    Engine& m_engine;
    Parts m_parts;
    QWidget* m_client = nullptr;
    std::unique_ptr<WebBrowser> m_browser;
    QToolBar* m_toolbar = nullptr;
    QToolBar* m_tbAnimate = nullptr;
    QToolButton* m_addAuction = nullptr;
    QMenu* m_componentsMenu = nullptr; // the "components" button's drop-down: one entry per display
    QMenu* m_windowMenu = nullptr;
    QAction* m_displaySeparator = nullptr; // mnuViewDash5
    QList<QAction*> m_displayItems;        // mnuViewDisplay(0..)
    QMenu* m_navigateMenu = nullptr;       // mnuNavigates
    QList<QAction*> m_favoriteItems;       // mnuNavigate(0..)
    QWidget* m_fraURL = nullptr;
    QComboBox* m_navigateBar = nullptr;
    QPushButton* m_go = nullptr;
    dBar* m_dBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusText = nullptr;
    StatusBarPanel* m_progressPanel = nullptr;
    PictureBox* m_picProgress = nullptr;
    // Made on the browser's first progress report.
    std::unique_ptr<cProgressBar> m_progressBar;
    QLabel* m_clockPanel = nullptr;
    LWViewManager::RecordViewer* m_recordViewer = nullptr;
    LWProcessManager::ProcessManager* m_processPane = nullptr;
    StatusManager* m_statusManager = nullptr;
    // The panes as added, by their PaneId.
    struct Pane {
        const PaneDesign* design = nullptr;
        QWidget* widget = nullptr;
        SizeBar* bar = nullptr;
        QAction* action = nullptr;
    };
    std::array<Pane, 4> m_panes;
    Pane& pane(PaneId id) { return m_panes[static_cast<size_t>(id)]; }
    const Pane& pane(PaneId id) const { return m_panes[static_cast<size_t>(id)]; }
    std::unique_ptr<lw::Timer> m_clockTimer;
    std::unique_ptr<lw::Timer> m_endWhenSaved; // a close the user let wait for bids' outcomes
    std::unique_ptr<RequestRelay> m_relay;
    bool m_restartPostponed = false; // as the relay had it when the window unloaded
    LWTypeLibrary::cLinker* m_linker = nullptr;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> m_displays;
    bool m_shown = false;
    bool m_unloaded = false;
    // The window's inner size (twips) as the glide under way began.
    std::optional<QSize> m_glideBasis;
    bool m_restartLauncher = false;
    std::unique_ptr<TraySeam> m_tray;
    std::unique_ptr<SleepWindowHost> m_sleepHost;
    // Maximised or full screen, and the normal rectangle: what a withdrawn or remade native
    // window is given back (frmBrowserCommands.cpp).
    struct KeptState {
        Qt::WindowStates state;
        QRect normal;
    };
    KeptState keptState() const;
    KeptState m_stateBeforeSleep;   // as it went to sleep
    KeptState m_stateAcrossSurface; // while Qt makes its native window anew
    // Gives the window its native window's size once that is no longer `normal`, for a
    // bounded time (frmBrowserCommands.cpp).
    static constexpr int FollowSizeMs = 10000;
    void FollowNativeSize(QSize normal);
    // Runs `then` once `waiting` says no more (polled), or after a bounded wait.
    void WhenSettled(std::function<bool()> waiting, std::function<void()> then,
                     int triesLeft = 2000 / WithdrawalPollMs);
    // Keeps the window just below `keys`, the window that keeps the keys, once the window
    // manager holds it (frmBrowserCommands.cpp).
    void StayBelow(QPointer<QWidget> keys);
    std::unique_ptr<frmSleep> m_sleep;
};

} // namespace LWSnipeManager
