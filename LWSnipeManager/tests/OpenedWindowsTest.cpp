// Windows the user asks for, on a desktop as a user has one: a 1600x1000 X server with the
// openbox window manager (scripts/xvfb-test.sh --wm), the program started in this process
// against the fake site. What only a real window manager shows: which window is active once
// the snipe editor's question is answered in a real message box, and how large the auctions
// window's lists and a data view open.
#include "LayoutCheck.h"
#include "ProgramRun.h"

#include "LWEditManager/ui/cEditManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cForm.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "LWViewManager/ui/frmDataView.h"
#include "LWViewManager/ui/tests/ViewRecords.h"
#include "platform/ado/Connection.h"
#include "platform/ui/WidgetPrompter.h"
#include "tests/support/DesktopStacking.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace {

using lw::test::waitFor;
using LWSnipeManager::frmBrowser;

constexpr int XEventWaitMs = 30000;

bool exposed(const QWidget* window) {
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// A picture of the window as the desktop shows it, title bar and frame included, kept beside
// the test (copies for the record are in docs/screenshots/).
void saveScreenshot(QWidget* window, const QString& file) {
    QCoreApplication::processEvents();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file))
        << file.toStdString();
}

void execute(const QString& sql) {
    LWSnipeManager::Context().Connection()->Execute(sql, {}, nullptr, lw::ado::adCmdText);
}

// An auction the user watches, with a description long enough to need its column.
void addWatchedAuction(const QString& item) {
    execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Seller, WAuc_EndTime, "
                           "WAuc_Price, WAuc_Bids) VALUES ('%1', 'Brass desk lamp with a green shade', 'seller1', "
                           "'2030-01-01 12:00:00', 12.5, 3)")
                .arg(item));
}

QString activeName() {
    QWidget* active = QApplication::activeWindow();
    return active ? active->objectName() : QStringLiteral("none");
}

// Questions are asked in real message boxes, as the user sees them; each is answered with
// its Yes button once it shows, the way a click ends it.
class RealBoxesAnsweredYes {
public:
    RealBoxesAnsweredYes() : m_before(&lw::Prompter::instance()) {
        lw::Prompter::setInstance(&m_prompter);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !exposed(box))
                return;
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                ++answered;
                yes->click();
            }
        });
        m_timer.start(100);
    }
    ~RealBoxesAnsweredYes() { lw::Prompter::setInstance(m_before); }
    int answered = 0;

private:
    lw::Prompter* m_before;
    lw::WidgetPrompter m_prompter;
    QTimer m_timer;
};

// The snipe editor, shown and then active, and still active a moment later (a window that
// the desktop activates and then takes back from is behind the one it was asked from).
void expectTheSnipeEditorActive() {
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            editor = LWEditManager::EditorForms::Window(QStringLiteral("frmSnipeEdit"));
            return exposed(editor);
        },
        XEventWaitMs));
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == editor; }, 10000))
        << "active: " << activeName().toStdString();
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(QApplication::activeWindow(), editor) << "active: " << activeName().toStdString();
    editor->close();
}

using lw::test::stackedAbove;

using OpenedWindows = LWSnipeManager::test::ProgramRun;

// After a bid its answer comes to the main window unasked. A window over the one the user
// works in would leave the keys going to a window the user cannot see (Delete, then Enter,
// deleting an auction out of sight): the window that rises is the active one, or none rises.
TEST_F(OpenedWindows, ABidsAnswerRaisesNoWindowOverTheOneTheUserWorksInWithoutItsKeys) {
    runProgram([&](frmBrowser& window) {
        addWatchedAuction(QStringLiteral("1001"));
        ASSERT_TRUE(waitFor([&] { return exposed(&window); }, XEventWaitMs));
        LWSnipeManager::shellCommands().showAuctionWindow(QStringLiteral("1001"));
        LWViewManager::frmAuctions* auctions = LWViewManager::frmAuctions::Existing();
        ASSERT_TRUE(auctions);
        ASSERT_TRUE(waitFor([&] { return exposed(auctions) && auctions->isActiveWindow(); }, XEventWaitMs));
        ASSERT_TRUE(waitFor([&] { return stackedAbove(auctions, &window); }, XEventWaitMs));

        // As the bid sender hands the site's answer over.
        ASSERT_TRUE(LWSnipeManager::Context().Linker());
        LWSnipeManager::Context().Linker()->NavigateText(
            QStringLiteral("<h2>Congratulations!</h2><p>You are the current high bidder on item 1001.</p>"));
        // What the window manager makes of it, once it has done anything.
        waitFor([&] { return window.isActiveWindow() || stackedAbove(&window, auctions); }, 3000);
        if (stackedAbove(&window, auctions)) {
            EXPECT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 5000))
                << "the main window rose over the auctions window, the keys still going to "
                << activeName().toStdString();
        } else {
            EXPECT_TRUE(auctions->isActiveWindow()) << "active: " << activeName().toStdString();
        }
        saveScreenshot(auctions, QStringLiteral("auctions-window-after-a-bid.png"));
        auctions->close();

        // With no window of the program in use, the answer shows in the main window, brought
        // back from where the user put it, with the keys.
        window.showMinimized();
        ASSERT_TRUE(waitFor([&] { return window.isMinimized() && !window.isActiveWindow(); }, XEventWaitMs));
        LWSnipeManager::Context().Linker()->NavigateText(QStringLiteral("<h2>Congratulations!</h2>"));
        EXPECT_TRUE(waitFor([&] { return !window.isMinimized() && window.isActiveWindow(); }, XEventWaitMs))
            << "active: " << activeName().toStdString();
    });
}

TEST_F(OpenedWindows, TheSnipeEditorAskedFromTheAuctionsWindowIsTheActiveWindow) {
    runProgram([&](frmBrowser&) {
        addWatchedAuction(QStringLiteral("1001"));
        LWSnipeManager::shellCommands().showAuctionWindow(QStringLiteral("1001"));
        LWViewManager::frmAuctions* auctions = LWViewManager::frmAuctions::Existing();
        ASSERT_TRUE(auctions);
        ASSERT_TRUE(waitFor([&] { return exposed(auctions) && auctions->isActiveWindow(); }, XEventWaitMs));
        auctions->SelectKeys(QStringLiteral("WatchAuction"), {{QStringLiteral("1001"), QString()}});
        ASSERT_TRUE(auctions->ChosenRow(QStringLiteral("WatchAuction")));
        RealBoxesAnsweredYes boxes;
        auctions->mnuAuctionViewSnipe_Click(); // Auction > View / Create Snipe, then Yes
        EXPECT_EQ(boxes.answered, 1);
        expectTheSnipeEditorActive();
        auctions->close();
    });
}

TEST_F(OpenedWindows, TheSnipeEditorAskedFromTheBrowserIsTheActiveWindow) {
    lw::test::FakeAuction auction;
    auction.item = QStringLiteral("1002");
    site.addAuction(auction);
    runProgram([&](frmBrowser& window) {
        ASSERT_TRUE(waitFor([&] { return exposed(&window) && window.isActiveWindow(); }, XEventWaitMs));
        const QString page = QStringLiteral("https://%1/ws/eBayISAPI.dll?ViewItem&item=1002").arg(site.hostAndPort());
        browser->Navigate(page);
        emit browser->DocumentComplete(page);
        auto* newSnipe = window.findChild<QAction*>(QStringLiteral("snipe"));
        ASSERT_TRUE(newSnipe && newSnipe->isEnabled());
        RealBoxesAnsweredYes boxes;
        newSnipe->trigger(); // Add Auction > New Snipe, then Yes
        ASSERT_EQ(browser->answerPageText(site.itemPage(*site.auction(QStringLiteral("1002")))), 1);
        EXPECT_EQ(boxes.answered, 1);
        expectTheSnipeEditorActive();
        if (LWViewManager::frmAuctions* auctions = LWViewManager::frmAuctions::Existing())
            auctions->close();
    });
}

TEST_F(OpenedWindows, TheAuctionsWindowsFirstOpenShowsItsRowsFirstFieldAtTheListsLeftEdge) {
    runProgram([&](frmBrowser&) {
        addWatchedAuction(QStringLiteral("1001"));
        addWatchedAuction(QStringLiteral("1002"));
        LWSnipeManager::shellCommands().showAuctionWindow(QString());
        LWViewManager::frmAuctions* auctions = LWViewManager::frmAuctions::Existing();
        ASSERT_TRUE(auctions);
        ASSERT_TRUE(waitFor([&] { return exposed(auctions); }, XEventWaitMs));
        auto* list = auctions->findChild<QTableView*>(QStringLiteral("lvwAuctions"));
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() >= 2; }, XEventWaitMs)); // filled
        waitFor([] { return false; }, 300);
        for (const char* name : {"lvwAuctions", "lvwSnipes"}) {
            SCOPED_TRACE(name);
            auto* shown = auctions->findChild<QTableView*>(QLatin1String(name));
            ASSERT_TRUE(shown);
            for (int icon = 0; icon < LWViewManager::AuctionListModel::kIconColumns; ++icon)
                EXPECT_EQ(shown->horizontalHeader()->sectionSize(icon), 16) << "icon column " << icon;
        }
        int first = LWViewManager::AuctionListModel::kIconColumns;
        while (first < list->model()->columnCount() && list->isColumnHidden(first))
            ++first;
        const QRect cell = list->visualRect(list->model()->index(0, first));
        const int fromLeftEdge = list->viewport()->mapTo(list, cell.topLeft()).x();
        EXPECT_LE(fromLeftEdge, 70) << "the first field starts " << fromLeftEdge << " px into the list";
        saveScreenshot(auctions, QStringLiteral("auctions-window-first-open-rows.png"));
        auctions->close();
    });
}

TEST_F(OpenedWindows, ADataViewOpensAsLargeAsItsTabsAndColumnsNeedInFrontAndKeepsTheSizeTheUserGaveIt) {
    QSize kept;
    runProgram([&](frmBrowser& window) {
        addWatchedAuction(QStringLiteral("1001"));
        execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', 'x')"));
        execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('1001', 'dave', "
                               "42.5)"));
        ASSERT_TRUE(waitFor([&] { return exposed(&window) && window.isActiveWindow(); }, XEventWaitMs));
        auto* viewer = window.findChild<LWViewManager::RecordViewer*>();
        ASSERT_TRUE(viewer);
        QPointer<LWViewManager::frmDataView> view = viewer->OpenNode(QStringLiteral("SNIPESALL"));
        ASSERT_TRUE(view);
        ASSERT_TRUE(lw::test::waitForRecords(view)); // it is placed once they are there
        ASSERT_TRUE(waitFor([&] { return exposed(view); }, XEventWaitMs));
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == view; }, 10000))
            << "active: " << activeName().toStdString();
        QTabBar* tabs = view->Tabs();
        QTableView* grid = view->Grid();
        const int columns = grid->verticalHeader()->width() + grid->horizontalHeader()->length();
        // Records read on a worker (a loaded machine) place the window once it is shown: the
        // window manager takes its new size a little later.
        waitFor([&] { return grid->viewport()->width() + grid->verticalHeader()->width() >= columns; }, XEventWaitMs);
        EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "the tabs are cut";
        EXPECT_GE(grid->viewport()->width() + grid->verticalHeader()->width(), columns)
            << "the column headers need " << columns << " px, the grid shows "
            << grid->viewport()->width() + grid->verticalHeader()->width();
        EXPECT_GE(grid->viewport()->height(), grid->model()->rowCount() * grid->verticalHeader()->defaultSectionSize())
            << "the records are cut";
        // Within the screen, nothing over another, the record count and every caption whole.
        const QStringList faults = LWSnipeManager::test::LayoutFaults(view);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        saveScreenshot(view, QStringLiteral("data-view-first-open.png"));

        // A size the user gives it is where the next one opens (read from the stored
        // placement, as at the next start).
        const QSize userSize = view->size() - QSize(120, 60);
        view->resize(userSize);
        ASSERT_TRUE(waitFor([&] { return view->size() == userSize; }, XEventWaitMs));
        view->close();
        QPointer<LWViewManager::frmDataView> next = viewer->OpenNode(QStringLiteral("SNIPESALL"));
        ASSERT_TRUE(next);
        ASSERT_TRUE(lw::test::waitForRecords(next));
        ASSERT_TRUE(waitFor([&] { return exposed(next); }, XEventWaitMs));
        waitFor([] { return false; }, 500);
        EXPECT_EQ(next->size(), userSize);
        // Left open as the program ends: its size is kept for the next start all the same.
        next->resize(userSize - QSize(20, 10));
        ASSERT_TRUE(waitFor([&] { return next->size() == userSize - QSize(20, 10); }, XEventWaitMs));
        kept = next->size();
    });
    LWTypeLibrary::cForm stored;
    stored.GetPosition(QStringLiteral("DATAVIEWWINDOW"));
    EXPECT_TRUE(stored.Stored);
    EXPECT_EQ(QSize(stored.Width, stored.Height) / LWTypeLibrary::TwipsPerPixel, kept);
}

} // namespace
