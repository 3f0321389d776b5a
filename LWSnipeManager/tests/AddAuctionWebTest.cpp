// "Add Auction" in the real web engine: the window browses an item page of the fake site,
// and the auction it shows is stored and handed to the auctions window. Runs under a
// virtual X server; where none can start, the test is skipped.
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

#include <QDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace LWSnipeManager;
namespace pe = LWParseEngine;

TEST(AddAuctionInTheBrowser, AnItemPageOfTheSiteIsStoredAndListed) {
    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    ResetProgramState();
    pe::cEBayClock::ResetForTesting();
    lw::test::FakeSite site;
    ASSERT_TRUE(site.listen());
    for (auto host : pe::mMain::AllSiteHosts)
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), pe::mMain::SiteHostSetting(host),
                                    site.hostAndPort());
    lw::test::FakeAuction auction;
    auction.item = QStringLiteral("2041735573");
    auction.title = QStringLiteral("Sony Walkman WM-D6C cassette recorder");
    auction.price = 123.5;
    site.addAuction(auction);
    auto db = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
    ASSERT_TRUE(db);
    pe::mMain::Context().SetConnection(db);

    QStringList listed, statuses;
    shellCommands().showAuctionWindow = [&listed](const QString& item) { listed << item; };
    Engine engine;
    engine.Start();
    auto window = std::make_unique<frmBrowser>(engine, frmBrowser::Parts{&WebEngineBrowser::create, nullptr});
    window->LoadData({}, {});
    QObject::connect(engine.Linker().events(), &LWTypeLibrary::cLinkerEvents::StatusChange, window.get(),
                     [&statuses](QString& text, short&) { statuses << text; });
    window->show();
    window->findChild<QWidget*>(QStringLiteral("WebBrowser"))->setVisible(true);
    auto* button = window->findChild<QToolButton*>(QStringLiteral("auction"));
    ASSERT_TRUE(button);

    window->Navigate(pe::mMain::SiteUrl(pe::mMain::SiteHost::Item, QStringLiteral("ViewItem"),
                                        {{QStringLiteral("item"), auction.item}}));
    ASSERT_TRUE(lw::test::waitFor([&] { return button->isEnabled(); }, 60000)) << "the item page did not load";
    button->click();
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
    // For the record: the window with its menu bar and toolbars on the site's item page.
    window->grab().save(QStringLiteral("main-window.png"));

    window.reset();
    ResetShellCommands();
    pe::mMain::Context().Reset();
    pe::cEBayClock::ResetForTesting();
    ResetProgramState();
}
