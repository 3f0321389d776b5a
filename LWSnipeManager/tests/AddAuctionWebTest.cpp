// "Add Auction" in the real web engine: the window browses an item page of the fake site,
// and the auction it shows is stored and handed to the auctions window; "New Snipe" stores
// it too and opens the snipe editor on it. Runs under a virtual X server; where none can
// start, the test is skipped.
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/mMain.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/WebEngineBrowser.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeSite.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/SiteHosts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace LWSnipeManager;
namespace pe = LWParseEngine;

namespace {

// The main window on the fake site's page of one auction, with the program's connection
// and relay handed to the parse engine and the edit manager as at start-up.
class AddAuctionInTheBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        pe::cEBayClock::ResetForTesting();
        ASSERT_TRUE(site.listen());
        lw::test::PointSiteHostsAt(site);
        auction.item = QStringLiteral("2041735573");
        auction.title = QStringLiteral("Sony Walkman WM-D6C cassette recorder");
        auction.price = 123.5;
        site.addAuction(auction);
        db = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
        ASSERT_TRUE(db);
        pe::mMain::Context().SetConnection(db);
        Context().SetConnection(db);

        shellCommands().showAuctionWindow = [this](const QString& item) { listed << item; };
        engine = std::make_unique<Engine>();
        engine->Start();
        LWEditManager::mMain::SetLinker(&engine->Linker());
        window = std::make_unique<frmBrowser>(*engine, frmBrowser::Parts{&WebEngineBrowser::create, nullptr});
        window->LoadData({}, {});
        QObject::connect(engine->Linker().events(), &LWTypeLibrary::cLinkerEvents::StatusChange, window.get(),
                         [this](QString& text, short&) { statuses << text; });
        window->show();
        window->findChild<QWidget*>(QStringLiteral("WebBrowser"))->setVisible(true);
        button = window->findChild<QToolButton*>(QStringLiteral("auction"));
        ASSERT_TRUE(button);

        window->Navigate(pe::mMain::SiteUrl(pe::mMain::SiteHost::Item, QStringLiteral("ViewItem"),
                                            {{QStringLiteral("item"), auction.item}}));
        ASSERT_TRUE(lw::test::waitFor([&] { return button->isEnabled(); }, 60000)) << "the item page did not load";
    }
    void TearDown() override {
        LWEditManager::EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        LWEditManager::mMain::ResetForTesting();
        engine.reset();
        ResetShellCommands();
        pe::mMain::Context().Reset();
        pe::cEBayClock::ResetForTesting();
        ResetProgramState();
    }

    // Waits for the command's outcome, then checks the auction was stored from its page
    // and handed to the auctions window.
    void expectStoredAndListed() {
        ASSERT_TRUE(lw::test::waitFor([&] { return !statuses.isEmpty(); }, 30000));
        EXPECT_EQ(statuses.first(), "Watch Auction Updated.");
        EXPECT_EQ(listed, QStringList({auction.item}));
        lw::ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT WAuc_Description, WAuc_Price FROM WatchAuctions WHERE WAuc_Item = ?"), db,
                lw::ado::adOpenForwardOnly, lw::ado::adLockReadOnly, lw::ado::adCmdText, {auction.item});
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Collect(QStringLiteral("WAuc_Description")).toString(), auction.title);
        EXPECT_DOUBLE_EQ(rs.Collect(QStringLiteral("WAuc_Price")).toDouble(), 123.5);
        rs.Close();
    }
    static LWEditManager::frmSnipeEdit* snipeEditor() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<LWEditManager::frmSnipeEdit*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }

    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    lw::test::FakeSite site;
    lw::test::FakeAuction auction;
    lw::ado::ConnectionPtr db;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<frmBrowser> window;
    QToolButton* button = nullptr;
    QStringList listed, statuses;
};

TEST_F(AddAuctionInTheBrowser, AnItemPageOfTheSiteIsStoredAndListed) {
    button->click();
    expectStoredAndListed();
    // For the record: the window with its menu bar and toolbars on the site's item page.
    window->grab().save(QStringLiteral("main-window.png"));
}

TEST_F(AddAuctionInTheBrowser, NewSnipeStoresTheAuctionAndOpensTheSnipeEditorOnIt) {
    QAction* newSnipe = button->menu() ? button->menu()->findChild<QAction*>(QStringLiteral("snipe")) : nullptr;
    ASSERT_TRUE(newSnipe);
    EXPECT_EQ(newSnipe->text(), "New Snipe");
    prompts.prompter.answer(lw::PromptAnswer::Yes); // the auction has no snipe yet: add one
    newSnipe->trigger();
    expectStoredAndListed();
    ASSERT_TRUE(lw::test::waitFor([] { return snipeEditor() != nullptr; }, 30000)) << "no snipe editor opened";
    ASSERT_FALSE(prompts.prompter.asked().empty());
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    auto* auctionField = snipeEditor()->findChild<QLineEdit*>(QStringLiteral("txtFields_3"));
    ASSERT_TRUE(auctionField);
    EXPECT_EQ(auctionField->text(), auction.item);
}

} // namespace

namespace {

TEST_F(AddAuctionInTheBrowser, PrintPreviewShowsTheBusyCursorWhileThePagesArePrepared) {
    // Looked at from inside the preview's own event loop: busy while the pages are laid out,
    // then the dialog is there with the cursor back, and is closed.
    bool busy = false;
    bool previewSeen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) {
            busy = true;
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) {
                previewSeen = true;
                preview->reject();
            }
    });
    look.start(5);
    window->Browser().ExecWB(WebBrowser::PageCommand::PrintPreview);
    look.stop();
    EXPECT_TRUE(previewSeen);
    EXPECT_TRUE(busy) << "no busy cursor while the preview was prepared";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
