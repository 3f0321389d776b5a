// The auctions display and the add-auction dialog: the dialog against the fake site through
// the real download manager, the display over a stand-in auctions window.
#include "../../tests/ViewFixture.h"
#include "LWEditManager/ui/IEditor.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/ui/AuctionsWindow.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "LWViewManager/ui/cAuctionWindow.h"
#include "LWViewManager/ui/frmAddAuction.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeSite.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"
#include "tests/support/SiteHosts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace LWViewManager;

namespace {

// A stand-in watched-auction editor that records how it was opened.
class RecordingEditor : public QWidget, public LWEditManager::IEditor {
public:
    static inline std::vector<std::pair<QString, int>> opened;
    void EditRecords(LWEditManager::RecordSelection selection, std::shared_ptr<LWEditManager::cFormEvents>,
                     int row) override {
        opened.emplace_back(selection.whereSort, row);
    }
};

class AddAuctionTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(site.listen());
        lw::test::PointSiteHostsAt(site);
        LWProcessManager::RouteLinker(linker, &downloads, nullptr);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                         [this](QString& s, short&) { statuses << s; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr&) { ++requested; });
        mMain::SetLinker(&linker);
        RecordingEditor::opened.clear();
        LWEditManager::EditorForms::Register(QStringLiteral("frmWatchAucEdit"), [] { return new RecordingEditor; });
        dialog = new frmAddAuction;
        dialog->show();
    }
    void TearDown() override {
        delete dialog;
        LWEditManager::EditorForms::CloseAll();
        mMain::SetLinker(nullptr);
        ViewFixture::TearDown();
    }
    void type(const QString& text) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtAuction"));
        ASSERT_NE(box, nullptr);
        box->setText(text);
    }
    void click(const char* button) {
        auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    QList<QVariantList> listed() {
        QList<QVariantList> out;
        auto rs = conn->Execute(QStringLiteral("SELECT WAuc_Item, WAuc_Description, WAuc_Seller FROM IWatchAuctions"));
        for (; !rs->Eof(); rs->MoveNext())
            out << QVariantList{rs->Collect(0), rs->Collect(1), rs->Collect(2)};
        return out;
    }

    lw::test::FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    QStringList statuses;
    int requested = 0;
    lw::test::ScopedPrompter prompts;
    QPointer<frmAddAuction> dialog;
};

} // namespace

TEST_F(AddAuctionTest, TheDialogShowsItsDesign) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add New Watch Auction"));
    EXPECT_FALSE(dialog->isModal());
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"cmdAutomatic", "Automatic"}, {"cmdManual", "Manual"}, {"cmdCancel", "Cancel"}};
    for (const auto& b : buttons) {
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QLatin1String(b.caption));
    }
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtAuction"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().isEmpty());
    click("cmdCancel");
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(requested, 0);
}

TEST_F(AddAuctionTest, AutomaticFetchesTheItemFromTheSiteAndTheAuctionIsListed) {
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    a.title = QStringLiteral("Pocket watch");
    a.seller = QStringLiteral("sam");
    site.addAuction(a);
    type(QStringLiteral(" 1001 "));
    click("cmdAutomatic");
    // The dialog closes at once; nothing waits for the page.
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(requested, 1);

    ASSERT_TRUE(lw::test::waitFor([&] { return !statuses.isEmpty(); }));
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Auction 1001 updated.")});
    ASSERT_EQ(site.requests().size(), 1);
    EXPECT_EQ(site.requests()[0].rawQuery, QStringLiteral("ViewItem&item=1001"));
    EXPECT_EQ(listed(),
              (QList<QVariantList>{{QStringLiteral("1001"), QStringLiteral("Pocket watch"), QStringLiteral("sam")}}));
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(AddAuctionTest, AnAuctionFetchedForTheUserShowsInTheOpenListWithoutAClick) {
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    a.title = QStringLiteral("Pocket watch");
    site.addAuction(a);
    QPointer<frmAuctions> window = frmAuctions::Instance();
    window->show();
    window->Activate();
    auto* count = window->findChild<QLabel*>(QStringLiteral("Panel2"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("0 Auctions."));

    type(QStringLiteral("1001"));
    click("cmdAutomatic");
    ASSERT_TRUE(lw::test::waitFor([&] { return !statuses.isEmpty(); }));
    EXPECT_TRUE(lw::test::waitFor([&] { return window->AuctionRows()->rowCount() == 1; }));
    EXPECT_EQ(count->text(), QStringLiteral("1 Auctions."));
    EXPECT_EQ(window->AuctionRows()->RowOf({QStringLiteral("1001"), QString()}), 0);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AddAuctionTest, ManualOpensTheWatchedAuctionEditorOnThatItem) {
    type(QStringLiteral("0042"));
    click("cmdManual");
    EXPECT_FALSE(dialog && dialog->isVisible());
    ASSERT_EQ(RecordingEditor::opened.size(), 1u);
    EXPECT_EQ(RecordingEditor::opened[0].first, QStringLiteral(" WHERE WAuc_Item='42'"));
    EXPECT_EQ(RecordingEditor::opened[0].second, -1);
    EXPECT_EQ(requested, 0);
}

TEST_F(AddAuctionTest, AnythingButDigitsIsRefusedOnBothPaths) {
    const char* refused[] = {"abc",
                             "12a4",
                             "   ",
                             "",
                             "12345678901234567890", // more than an item number holds
                             "99999999999999999999999",
                             "-5",
                             "0",
                             "12 34",
                             "1001' OR '1'='1",
                             "1001&rd=1",
                             "\xef\xbc\x91\xef\xbc\x92"}; // full-width digits
    for (const char* text : refused) {
        for (const char* button : {"cmdAutomatic", "cmdManual"}) {
            SCOPED_TRACE(testing::Message() << button << " \"" << text << '"');
            prompts.prompter.answer(lw::PromptAnswer::Ok);
            type(QString::fromUtf8(text));
            click(button);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_FALSE(prompts.prompter.asked().empty());
            EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Add New Watch Auction"));
            prompts.prompter.clear();
        }
    }
    EXPECT_EQ(requested, 0);
    EXPECT_TRUE(site.requests().isEmpty());
    EXPECT_TRUE(RecordingEditor::opened.empty());
}

namespace {

// A stand-in for the auctions window that records what the display asks of it.
class FakeAuctionsWindow : public QWidget, public IAuctionsWindow {
public:
    static inline int made = 0;
    static inline QStringList calls;
    FakeAuctionsWindow() { ++made; }
    QWidget* Widget() override { return this; }
    void ShowAllAuctions() override { calls << QStringLiteral("all"); }
    void FindAuction(const QString& auction) override { calls << QStringLiteral("find ") + auction; }
};

class AuctionDisplayTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        FakeAuctionsWindow::made = 0;
        FakeAuctionsWindow::calls.clear();
        AuctionsWindowRegistry::SetMaker([] { return new FakeAuctionsWindow; });
    }
    void TearDown() override {
        cAuctionWindow().Unload();
        AuctionsWindowRegistry::SetMaker(nullptr);
        ViewFixture::TearDown();
    }
    lw::test::ScopedPrompter prompts;
};

} // namespace

TEST_F(AuctionDisplayTest, EveryInstanceActsOnTheOneWindow) {
    cAuctionWindow host, viewer;
    EXPECT_EQ(host.Key(), QStringLiteral("WATCHAUCTIONWINDOW"));
    EXPECT_EQ(host.Name(), QStringLiteral("Auctions"));
    EXPECT_EQ(host.Icon(), QStringLiteral("auctions"));
    EXPECT_FALSE(viewer.IsVisible());
    EXPECT_EQ(FakeAuctionsWindow::made, 0); // nothing is loaded before it is shown

    host.Show();
    EXPECT_TRUE(viewer.IsVisible());
    ASSERT_NE(AuctionsWindowRegistry::Existing(), nullptr);
    QWidget* window = AuctionsWindowRegistry::Existing()->Widget();
    EXPECT_EQ(window->parentWidget(), nullptr);
    viewer.Move(1500, 3000, 9000, 6000);
    EXPECT_EQ(window->geometry(), QRect(100, 200, 600, 400));
    viewer.Hide();
    EXPECT_FALSE(host.IsVisible());
    EXPECT_EQ(AuctionsWindowRegistry::Existing()->Widget(), window); // hidden, still loaded
    host.Show();
    EXPECT_EQ(FakeAuctionsWindow::made, 1);

    QPointer<QWidget> closed = window;
    viewer.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(host.IsVisible());
    host.Show(); // a new window
    EXPECT_EQ(FakeAuctionsWindow::made, 2);
}

TEST_F(AuctionDisplayTest, ShowingAnAuctionSwitchesAVisibleWindowToAllAuctions) {
    cAuctionWindow display;
    // Loads and shows, and lists the rows then: the activation may come after the search.
    display.Show(QStringLiteral("1001"));
    EXPECT_EQ(FakeAuctionsWindow::calls, (QStringList{QStringLiteral("all"), QStringLiteral("find 1001")}));
    FakeAuctionsWindow::calls.clear();
    cAuctionWindow().Show(QStringLiteral("1002"));
    EXPECT_EQ(FakeAuctionsWindow::calls, (QStringList{QStringLiteral("all"), QStringLiteral("find 1002")}));
    EXPECT_EQ(FakeAuctionsWindow::made, 1);
}

namespace {

// The display over the component's own auctions window.
class RealAuctionsWindowTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        run(QStringLiteral("INSERT INTO Categories (Cat_Index, Cat_Name, Cat_WatchCategory) VALUES (3, 'Lamps', 1)"));
        addAuction(QStringLiteral("100"), QStringLiteral("Brass lamp"), 12.5, lw::wallTime(2026, 1, 15, 12, 5, 30));
        addAuction(QStringLiteral("1001"), QStringLiteral("Old map"), 3.25, lw::wallTime(2026, 1, 16, 11, 0, 0));
        addAuction(QStringLiteral("1002"), QStringLiteral("Mantel clock"), 80, lw::wallTime(2026, 1, 16, 14, 0, 0));
        run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Category = 3 WHERE WAuc_Item = '100'"));
    }
    void TearDown() override {
        cAuctionWindow().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ViewFixture::TearDown();
    }
    // The item numbers of the auctions list's selected rows.
    static QStringList selected(frmAuctions* window) {
        QStringList items;
        for (const AuctionRowKey& key : window->SelectedKeys(QStringLiteral("WatchAuction")))
            items << key.auction;
        return items;
    }
    lw::test::ScopedPrompter prompts;
};

} // namespace

TEST_F(RealAuctionsWindowTest, AnAuctionIsFoundAmongAllAuctionsByItsWholeNumber) {
    cAuctionWindow display;
    display.Show(QStringLiteral("1002"));
    frmAuctions* window = frmAuctions::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(selected(window), QStringList{QStringLiteral("1002")});

    // Showing a category, the window is switched back to all watched auctions.
    window->CurrentAuctionFolder = QStringLiteral("3CAT");
    window->RefreshRecords();
    ASSERT_EQ(window->AuctionRows()->rowCount(), 1);
    cAuctionWindow().Show(QStringLiteral("1001"));
    EXPECT_EQ(frmAuctions::Existing(), window);
    EXPECT_EQ(window->CurrentAuctionFolder, QStringLiteral("AllAuctions"));
    EXPECT_EQ(window->AuctionRows()->rowCount(), 3);
    EXPECT_EQ(selected(window), QStringList{QStringLiteral("1001")});

    display.Show(QStringLiteral("10")); // part of every number, the whole of none
    EXPECT_TRUE(selected(window).isEmpty());
    display.Show(QStringLiteral("100"));
    EXPECT_EQ(selected(window), QStringList{QStringLiteral("100")});
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(RealAuctionsWindowTest, TheWindowShownOnAnAuctionComesInFrontOfTheWindowInUse) {
    cAuctionWindow display;
    display.Show(QStringLiteral("1001"));
    frmAuctions* window = frmAuctions::Existing();
    ASSERT_NE(window, nullptr);
    // The user works in the main window (its browser) while the auctions window is open.
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_FALSE(window->isActiveWindow());

    display.Show(QStringLiteral("1002"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 1000));
    EXPECT_EQ(selected(window), QStringList{QStringLiteral("1002")});
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(RealAuctionsWindowTest, TheRecordViewersNodeOpensTheWindowOnItsFirstRow) {
    RecordViewer viewer;
    viewer.ShowRecords();
    EXPECT_EQ(viewer.OpenNode(QStringLiteral("AUCTIONWINDOW")), nullptr);
    EXPECT_TRUE(cAuctionWindow().IsVisible());
    frmAuctions* window = frmAuctions::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(selected(window).size(), 1);
    EXPECT_TRUE(prompts.prompter.asked().empty());

    // Closed by the user: unloaded, and the next Show loads a new window.
    window->close();
    EXPECT_FALSE(cAuctionWindow().IsVisible());
    EXPECT_EQ(frmAuctions::Existing(), nullptr);
    cAuctionWindow().Show();
    EXPECT_NE(frmAuctions::Existing(), nullptr);
}
