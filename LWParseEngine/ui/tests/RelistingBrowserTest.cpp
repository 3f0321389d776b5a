// Relisting through a real web engine against the fake site's relisting pages, whose own
// script submits the first form. Runs on a virtual X server.
#include "LWParseEngine/cRelistingSender.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "LWParseEngine/ui/WebEngineHiddenBrowser.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace LWParseEngine;

namespace {

class RelistingBrowserTest : public lw::test::EngineFixture {
protected:
    // The fake site gets account bob and auction 1001, and the database gets matching Auctions and
    // Relistings rows; index keeps the new row's Rel_Index, the row the relisting updates.
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        site.setAccount(QStringLiteral("bob"), QStringLiteral("pw 1"));
        lw::test::FakeAuction a;
        a.item = QStringLiteral("1001");
        site.addAuction(a);
        run(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('1001')"));
        run(QStringLiteral("INSERT INTO Relistings (Rel_Auction) VALUES ('1001')"));
        index = rows(QStringLiteral("SELECT MAX(Rel_Index) FROM Relistings")).value(0).value(0).toInt();
    }
    // The hidden browser and its factory are cleared before the fixture ends, so no browser made
    // with a test's profile outlives the test.
    void TearDown() override {
        ReleaseHiddenBrowser();
        SetHiddenBrowserFactory({});
        EngineFixture::TearDown();
    }
    // Relists item 1001 in a hidden browser of `profile`; false when it never completed.
    bool relist(QWebEngineProfile* profile) {
        // The factory captures the profile pointer, so the sender's hidden browser uses that
        // profile's cookies.
        SetHiddenBrowserFactory([profile] { return std::make_unique<WebEngineHiddenBrowser>(profile); });
        cRelistingSender sender;
        int done = 0;
        sender.SetRelistingCompleteHandler([&] { ++done; });
        sender.SendRelisting(QStringLiteral("1001"), index);
        // Waits up to 60000 ms; done == 1 also fails the run when the completion handler fires
        // more than once.
        return lw::test::waitFor([&] { return done > 0; }, 60000) && done == 1;
    }
    QVariantList row() {
        return rows(QStringLiteral("SELECT Rel_Status, Rel_NewAuction FROM Relistings WHERE Rel_Index = ?"), {index})
            .value(0);
    }
    int index = 0;
};

TEST_F(RelistingBrowserTest, RelistsInTheSignedInSessionOfTheMainBrowsersProfile) {
    // The main browser signs in, in the default profile, which QWebEngineView uses.
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    {
        QWebEnginePage main(profile);
        bool loaded = false;
        QObject::connect(&main, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        main.load(QUrl(mMain::SiteUrl(
            mMain::SiteHost::SignIn, QStringLiteral("MfcISAPICommand=SignInWelcome"),
            {{QStringLiteral("userid"), QStringLiteral("bob")}, {QStringLiteral("pass"), QStringLiteral("pw 1")}})));
        ASSERT_TRUE(lw::test::waitFor([&] { return loaded; }, 60000));
    }
    ASSERT_TRUE(relist(profile));
    // The fake site gives the relisted item the number 1001001, and the row must record the same.
    EXPECT_EQ(site.relistedAs(QStringLiteral("1001")), QStringLiteral("1001001"));
    EXPECT_EQ(row(), (QVariantList{QStringLiteral("Successfully Executed"), QStringLiteral("1001001")}));
    // Each step's page is requested exactly once.
    EXPECT_EQ(site.requests(QStringLiteral("ListItemForSaleReview")).size(), 1);
    EXPECT_EQ(site.requests(QStringLiteral("ListItemForSaleConfirm")).size(), 1);
    for (const char* s : {"Reviewing Relisting...", "Confirming Relisting...", "Relisting Confirmed."})
        EXPECT_TRUE(sawStatus(QLatin1String(s))) << s;
}

TEST_F(RelistingBrowserTest, ABrowserWithoutTheSessionFailsAtTheFirstPage) {
    // A fresh profile has no signed-in session with the fake site.
    QWebEngineProfile other; // a profile of its own, never signed in
    // relist still returns true here because completion is reported on failure too.
    ASSERT_TRUE(relist(&other));
    ReleaseHiddenBrowser(); // before its profile goes
    // Rel_NewAuction holds "0" when no new auction was made.
    EXPECT_EQ(row(), (QVariantList{QStringLiteral("Error Executing"), QStringLiteral("0")}));
    EXPECT_EQ(statuses.count(QStringLiteral("Unexpected result from Relisting Request.")), 1);
    EXPECT_TRUE(site.requests(QStringLiteral("ListItemForSaleReview")).isEmpty());
    EXPECT_TRUE(site.relistedAs(QStringLiteral("1001")).isEmpty());
}

} // namespace
