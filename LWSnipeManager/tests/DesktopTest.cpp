// The program on a desktop as a user has one: a 1600x1000 X server with the openbox window
// manager (scripts/xvfb-test.sh --wm), the program started in this process against the fake
// site. What only a real window manager and real key routing show: the main window's first
// size, a maximised window kept through sleep, Enter typed into the address bar, and the
// account editor opened from the settings window.
#include "LayoutCheck.h"
#include "ProgramRun.h"

#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cEditMaster.h"
#include "LWSnipeManager/PaneLayout.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/SleepMode.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/WebEngineBrowser.h"
#include "LWSnipeManager/ui/frmConfigMan.h"
#include "LWTypeLibrary/cForm.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/WaitFor.h"

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <optional>
#include <sqlite3.h>
#include <xcb/xcb.h>

namespace {

using lw::test::waitFor;
using LWSnipeManager::frmBrowser;

constexpr int XEventWaitMs = 30000;

bool exposed(const QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// A picture of the window as the desktop shows it, title bar and frame included, kept beside
// the test (copies for the record are in docs/screenshots/).
void saveScreenshot(QWidget* window, const QString& file) {
    QCoreApplication::processEvents();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file))
        << file.toStdString();
}

// A desktop with a tray: the icon itself is not what these tests look at.
struct TrayThere : LWSnipeManager::TraySeam {
    bool IsAvailable() const override { return true; }
    void ShowIcon(bool, const QString&, bool, bool) override {}
    void RemoveIcon() override {}
};

// The user names of the accounts, read from the database file through a connection of its own.
QStringList storedAccounts() {
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(LWSnipeManager::DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Usr_UserName FROM Users", -1, &query, nullptr) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
            sqlite3_finalize(query);
        }
    }
    sqlite3_close(db);
    return names;
}

using Desktop = LWSnipeManager::test::ProgramRun;

TEST_F(Desktop, TheMainWindowsFirstSizeShowsEveryToolbarButtonWhole) {
    runProgram([&](frmBrowser& window) {
        ASSERT_TRUE(waitFor([&] { return exposed(&window); }, XEventWaitMs));
        auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("Toolbar"));
        ASSERT_TRUE(toolbar);
        int buttons = 0;
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget* button = toolbar->widgetForAction(action);
            ASSERT_TRUE(button) << action->text().toStdString();
            EXPECT_TRUE(button->isVisible()) << action->text().toStdString() << " is hidden behind the toolbar's end";
            EXPECT_TRUE(toolbar->rect().contains(button->geometry())) << action->text().toStdString();
            ++buttons;
        }
        EXPECT_GE(buttons, 8);
        auto* more = toolbar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_FALSE(more && more->isVisible()) << "buttons are hidden behind the toolbar's extension";
        auto* addAuction = window.findChild<QToolButton*>(QStringLiteral("auction"));
        ASSERT_TRUE(addAuction);
        EXPECT_GE(addAuction->width(), addAuction->sizeHint().width()) << "\"Add Auction\" is cut";
        const QRect screen = window.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window.frameGeometry()));
        saveScreenshot(&window, QStringLiteral("first-start.png"));
    });
}

TEST_F(Desktop, TheAuctionsWindowOpensWholeOnTheScreen) {
    runProgram([&](frmBrowser&) {
        LWSnipeManager::shellCommands().showAuctionWindow(QString());
        QWidget* auctions = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("frmAuctions") && widget->isVisible())
                auctions = widget;
        ASSERT_TRUE(auctions);
        ASSERT_TRUE(waitFor([&] { return exposed(auctions); }, XEventWaitMs));
        // Its frame, title bar included, within the desktop's free area (its inside is
        // looked at by the table of every window).
        EXPECT_TRUE(auctions->screen()->availableGeometry().contains(auctions->frameGeometry()));
        EXPECT_GT(auctions->frameGeometry().height(), auctions->height());
        saveScreenshot(auctions, QStringLiteral("auctions-window-first-open.png"));
        auctions->close();
    });
}

std::string describe(const QWidget& window) {
    return std::to_string(window.width()) + "x" + std::to_string(window.height()) +
           (window.isMaximized() ? " maximised" : "");
}

// Leaves out the sizes the X server reports for a window until it reports one at least
// `width` wide: what Qt does when it reads several reports at once and keeps only the last,
// as a program busy (or starved of the processor) while its window was withdrawn, mapped
// and maximised does.
class ReportsReadAllAtOnce : public QAbstractNativeEventFilter {
public:
    ReportsReadAllAtOnce(WId window, int width) : m_window(static_cast<xcb_window_t>(window)), m_width(width) {
        qApp->installNativeEventFilter(this);
    }
    ~ReportsReadAllAtOnce() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (m_through || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window != m_window)
            return false;
        m_through = configure->width >= m_width;
        return !m_through;
    }

private:
    xcb_window_t m_window;
    int m_width;
    bool m_through = false;
};

TEST_F(Desktop, SleepAndRestoreFromTheTrayKeepAMaximisedWindowMaximised) {
    for (const bool allAtOnce : {false, true}) {
        SCOPED_TRACE(allAtOnce ? "the desktop's reports read all at once" : "the desktop's reports read as they come");
        runProgram([&](frmBrowser& window) {
            window.SetTray(std::make_unique<TrayThere>());
            // Maximised as a user does it, once the window manager shows the window.
            ASSERT_TRUE(waitFor([&] { return exposed(&window); }, XEventWaitMs));
            const QSize normal = window.size();
            window.showMaximized();
            const QRect screen = window.screen()->availableGeometry();
            const auto fillsTheScreen = [&] {
                return exposed(&window) && window.isMaximized() && window.width() >= screen.width() - 16;
            };
            ASSERT_TRUE(waitFor(fillsTheScreen, XEventWaitMs));

            std::optional<ReportsReadAllAtOnce> busy;
            if (allAtOnce)
                busy.emplace(window.winId(), screen.width() - 16);
            window.mnuSleep_Click();
            ASSERT_EQ(window.Sleeper().state(), LWSnipeManager::frmSleep::State::InTray);
            ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }, XEventWaitMs));

            window.Sleeper().mnuRestore_Click();
            EXPECT_TRUE(waitFor(fillsTheScreen, XEventWaitMs)) << "came back " << describe(window);
            EXPECT_EQ(window.Sleeper().state(), LWSnipeManager::frmSleep::State::Awake);
            busy.reset();
            window.showNormal();
            EXPECT_TRUE(waitFor([&] { return !window.isMaximized() && window.size() == normal; }, XEventWaitMs))
                << "un-maximised to " << describe(window);
        });
    }
}

// The main window's placement as stored, in pixels, and whether it was stored maximised.
std::pair<QRect, bool> storedPlacement() {
    LWTypeLibrary::cForm form;
    form.GetPosition(QStringLiteral("BROWSERWINDOW"));
    using LWTypeLibrary::TwipsPerPixel;
    return {QRect(form.Left / TwipsPerPixel, form.Top / TwipsPerPixel, form.Width / TwipsPerPixel,
                  form.Height / TwipsPerPixel),
            form.Maximized};
}

enum DesktopAction { Maximise, Close };

// What the user does through the window manager: a double click on the title bar, or Alt+F4
// on the active window; without xdotool, as the window manager would ask it of the program.
void byTheDesktop(QWidget& window, DesktopAction action) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        if (action == Maximise)
            window.showMaximized();
        else
            window.close();
        return;
    }
    if (action == Maximise) {
        const QRect frame = window.frameGeometry();
        const QPoint title(frame.center().x(), frame.top() + (window.geometry().top() - frame.top()) / 2);
        // Both clicks in one burst: the window manager tells a double-click by the X server's
        // times of the two presses, and a pause between them (xdotool's 100 ms by default),
        // stretched on a loaded machine past its 500 ms, makes two single clicks that maximise
        // nothing.
        QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
                                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                    QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("1")});
    } else {
        window.activateWindow();
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, XEventWaitMs));
        QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("alt+F4")});
    }
}

TEST_F(Desktop, AWindowThatEndedMaximisedComesBackMaximisedAndUnmaximisesToItsNormalSize) {
    lw::test::ScopedProgramStarter starter;
    // The web view itself: its first page makes Qt create the window's native window anew.
    browserFactory = &LWSnipeManager::WebEngineBrowser::create;
    const QRect normal(120, 90, 900, 600); // the window's inside
    struct End {
        const char* what;
        std::function<void(frmBrowser&)> end;
    };
    const End ends[] = {
        {"closed", [](frmBrowser& window) { byTheDesktop(window, Close); }},
        {"restarted",
         [](frmBrowser&) {
             ASSERT_TRUE(LWSnipeManager::Context().Linker());
             LWSnipeManager::Context().Linker()->RestartRequested();
         }},
        {"closed from the tray while asleep",
         [](frmBrowser& window) {
             window.SetTray(std::make_unique<TrayThere>());
             window.mnuSleep_Click();
             ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }, XEventWaitMs));
             window.Sleeper().mnuClose_Click();
         }},
    };
    // The program restarts only where its launcher is (a tree built in part, or one whose
    // launcher a build is linking anew, has none): said here, not as a window that never closed.
    ASSERT_TRUE(QFile::exists(LWSnipeManager::LauncherPath()))
        << LWSnipeManager::LauncherPath().toStdString() << " is not built";
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        LWTypeLibrary::cForm().SetPosition(normal.x() * 15, normal.y() * 15, normal.width() * 15, normal.height() * 15,
                                           0, QStringLiteral("BROWSERWINDOW"));
        runProgram([&](frmBrowser& window) {
            ASSERT_TRUE(waitFor([&] { return exposed(&window); }, XEventWaitMs));
            ASSERT_EQ(window.size(), normal.size());
            byTheDesktop(window, Maximise);
            const QRect screen = window.screen()->availableGeometry();
            ASSERT_TRUE(
                waitFor([&] { return window.isMaximized() && window.width() >= screen.width() - 16; }, XEventWaitMs))
                << describe(window);
            e.end(window);
            ASSERT_TRUE(waitFor([&] { return window.IsUnloaded(); }, XEventWaitMs));
        });
        const auto [stored, maximised] = storedPlacement();
        EXPECT_TRUE(maximised);
        EXPECT_EQ(stored.size(), normal.size());
        forgetRun();

        runProgram([&](frmBrowser& window) {
            const QRect screen = window.screen()->availableGeometry();
            const auto fillsTheScreen = [&] {
                return exposed(&window) && window.isMaximized() && window.width() >= screen.width() - 16;
            };
            EXPECT_TRUE(waitFor(fillsTheScreen, XEventWaitMs)) << "came back " << describe(window);
            window.showNormal();
            EXPECT_TRUE(waitFor([&] { return !window.isMaximized() && window.size() == normal.size(); }, XEventWaitMs))
                << "un-maximised to " << describe(window);
        });
        forgetRun();
    }
}

// The four stored bar places, as fractions of the window's inside, by their settings.
struct PaneFractions {
    double values[4] = {};
    bool operator==(const PaneFractions& other) const {
        for (int i = 0; i < 4; ++i)
            if (std::abs(values[i] - other.values[i]) > 0.002)
                return false;
        return true;
    }
};

PaneFractions storedPaneFractions() {
    PaneFractions f;
    int i = 0;
    for (const LWSnipeManager::PaneDesign& design : LWSnipeManager::PaneDesigns())
        f.values[i++] = LWSnipeManager::FractionSetting(QStringLiteral("Preferences\\MainDisplay"),
                                                        QLatin1String(design.fractionSetting), -1);
    return f;
}

std::ostream& operator<<(std::ostream& out, const PaneFractions& f) {
    int i = 0;
    for (const LWSnipeManager::PaneDesign& design : LWSnipeManager::PaneDesigns())
        out << design.fractionSetting << " " << f.values[i++] << "  ";
    return out;
}

// What the window shows of the record tree once its layout has followed the window's size:
// the tree's width, with its bar where the stored fraction puts it.
int recordTreeWidth(frmBrowser& window) {
    auto* tree = window.findChild<LWViewManager::RecordViewer*>(QStringLiteral("RecordViewer"));
    auto* bar = window.findChild<QWidget*>(QStringLiteral("sBarRecords"));
    if (!tree || !bar)
        return -1;
    const auto placed = [&] {
        const double fraction = LWSnipeManager::FractionSetting(QStringLiteral("Preferences\\MainDisplay"),
                                                                QStringLiteral("RecordSplitter"), 0.2);
        return std::abs(bar->x() - fraction * bar->parentWidget()->width()) <= 1.5;
    };
    EXPECT_TRUE(waitFor(placed, XEventWaitMs))
        << "the bar is at " << bar->x() << " of " << bar->parentWidget()->width();
    return tree->width();
}

TEST_F(Desktop, PanesOfAWindowThatEndedMaximisedComeBackAsTheyWereAtEveryStart) {
    const QRect normal(120, 90, 900, 600); // the window's inside
    LWTypeLibrary::cForm().SetPosition(normal.x() * 15, normal.y() * 15, normal.width() * 15, normal.height() * 15, 0,
                                       QStringLiteral("BROWSERWINDOW"));
    const auto fillsTheScreen = [](frmBrowser& window) {
        const QRect screen = window.screen()->availableGeometry();
        return exposed(&window) && window.isMaximized() && window.width() >= screen.width() - 16;
    };
    // The first start, at the normal size, which the user maximises and ends so.
    PaneFractions first;
    int firstTree = 0;
    runProgram([&](frmBrowser& window) {
        ASSERT_TRUE(waitFor([&] { return exposed(&window); }, XEventWaitMs));
        byTheDesktop(window, Maximise);
        ASSERT_TRUE(waitFor([&] { return fillsTheScreen(window); }, XEventWaitMs)) << describe(window);
        firstTree = recordTreeWidth(window);
        first = storedPaneFractions();
        byTheDesktop(window, Close);
        ASSERT_TRUE(waitFor([&] { return window.IsUnloaded(); }, XEventWaitMs));
    });
    forgetRun();
    EXPECT_NEAR(first.values[1], 0.2, 0.01) << first; // as the first start slid them in
    EXPECT_GT(firstTree, 0.18 * 1600);

    // Two more starts, each maximised from the start and ended so: nothing moves.
    for (const int start : {2, 3}) {
        SCOPED_TRACE("start " + std::to_string(start));
        runProgram([&](frmBrowser& window) {
            ASSERT_TRUE(waitFor([&] { return fillsTheScreen(window); }, XEventWaitMs)) << describe(window);
            EXPECT_EQ(storedPaneFractions(), first);
            EXPECT_NEAR(recordTreeWidth(window), firstTree, 2);
            if (start == 3) {
                // Un-maximised, the tree takes its fraction of the normal width.
                window.showNormal();
                ASSERT_TRUE(
                    waitFor([&] { return !window.isMaximized() && window.size() == normal.size(); }, XEventWaitMs));
                EXPECT_NEAR(recordTreeWidth(window), first.values[1] * normal.width() - 3, 3);
                EXPECT_EQ(storedPaneFractions(), first);
            }
            saveScreenshot(&window, QStringLiteral("panes-after-maximised-start-%1.png").arg(start));
        });
        forgetRun();
    }
}

TEST_F(Desktop, EnterTypedIntoTheAddressBarNavigates) {
    runProgram([&](frmBrowser& window) {
        ASSERT_TRUE(waitFor([&] { return exposed(&window); }, XEventWaitMs));
        auto* bar = window.findChild<QComboBox*>(QStringLiteral("cboNavigateBar"));
        ASSERT_TRUE(bar && browser);
        window.activateWindow();
        bar->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow() && bar->hasFocus(); }, XEventWaitMs));
        bar->setEditText(QStringLiteral("http://example.invalid/typed"));
        browser->log.clear();

        // The key as the X server delivers it to the focused window, where xdotool is there;
        // otherwise to the widget that has the focus, as the X key event would reach it.
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (!xdotool.isEmpty())
            QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("Return")});
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(
            waitFor([&] { return browser->log.contains(QStringLiteral("navigate http://example.invalid/typed")); },
                    XEventWaitMs))
            << browser->log.join(u'\n').toStdString();
    });
}

TEST_F(Desktop, CreateNewAccountOpensTheAccountEditorAndTheSavedAccountShowsOnThePage) {
    runProgram([&](frmBrowser&) {
        LWSnipeManager::shellCommands().showSettings();
        auto* settings = dynamic_cast<LWSnipeManager::frmConfigMan*>(LWSnipeManager::gConfigManager.get());
        ASSERT_TRUE(settings && settings->Window());
        QWidget* window = settings->Window();
        ASSERT_TRUE(waitFor([&] { return exposed(window); }, XEventWaitMs));
        auto* create = window->findChild<QPushButton*>(QStringLiteral("cmdCreateUser"));
        auto* none = window->findChild<QLabel*>(QStringLiteral("lblNoAccts"));
        auto* one = window->findChild<QLabel*>(QStringLiteral("lblOneAcct"));
        ASSERT_TRUE(create && none && one);
        EXPECT_TRUE(none->isVisible());
        ASSERT_TRUE(create->isEnabled());
        // Owned by the main window, with a title bar of its own.
        EXPECT_EQ(window->parentWidget(), LWSnipeManager::test::MainWindow());
        EXPECT_GT(window->frameGeometry().height(), window->height());
        saveScreenshot(window, QStringLiteral("general-settings.png"));

        QTest::mouseClick(create, Qt::LeftButton);
        auto* editor = qobject_cast<LWEditManager::EditorForm*>(
            LWEditManager::EditorForms::Window(QStringLiteral("frmUsersEdit")));
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitFor([&] { return exposed(editor); }, XEventWaitMs));
        ASSERT_TRUE(editor->Engine() && editor->Engine()->Adding());
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("txtFields_7"));
        auto* password = editor->findChild<QLineEdit*>(QStringLiteral("txtFields_8"));
        ASSERT_TRUE(name && password);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("dave"));
        password->clear();
        QTest::keyClicks(password, QStringLiteral("d-pass"));
        editor->NavButton(LWEditManager::cEditMaster::Save)->click();
        EXPECT_EQ(storedAccounts(), QStringList{QStringLiteral("dave")});

        // Back on the settings window, the page counts the accounts again.
        editor->close();
        window->activateWindow();
        EXPECT_TRUE(waitFor([&] { return one->isVisible() && !none->isVisible(); }, XEventWaitMs))
            << "active: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    });
}

} // namespace
