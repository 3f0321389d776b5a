// "Send Snipe NOW!" in the auctions window against the fake site, through the real download
// manager: the bid leaves with the amount its row holds, to the cent.
#include "AuctionsWindowFixture.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "tests/support/FakeSite.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SiteHosts.h"
#include "tests/support/WaitFor.h"

#include <QAction>

using namespace LWViewManager;

namespace {

// Fixture that brings up the fake site and routes the linker through a real download manager, so a
// sent snipe ends as requests the fake site records.
class AuctionsSendNow : public lw::test::AuctionsWindowFixture {
protected:
    // The order matters: the send guard is reset before anything can send, the site must be
    // listening before the site hosts are pointed at it, and the linker is routed to the download
    // manager before the main module is handed it. The user row and the site account both use
    // alice/x, so the program's login matches what the site accepts.
    void SetUp() override {
        AuctionsWindowFixture::SetUp();
        LWParseEngine::cSendGuard::ResetForTesting();
        ASSERT_TRUE(site.listen());
        lw::test::PointSiteHostsAt(site);
        LWProcessManager::RouteLinker(linker, &downloads, nullptr);
        mMain::SetLinker(&linker);
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('alice', 'x')"));
        site.setAccount(QStringLiteral("alice"), QStringLiteral("x"));
    }
    // Windows close first so nothing new is started; then the test waits until no download is
    // running, so no request is still under way when the linker is taken away and the guard reset.
    void TearDown() override {
        CloseWindows();
        lw::test::waitFor([&] { return downloads.RunningCount() == 0; });
        mMain::SetLinker(nullptr);
        LWParseEngine::cSendGuard::ResetForTesting();
        AuctionsWindowFixture::TearDown();
    }
    // The amount each of the bid's two requests carried, as "form|confirmation".
    QString sentAmounts(const QString& item) const {
        QStringList out;
        for (const char* command : {"MakeBid", "AcceptBid"})
            for (const lw::test::FakeRequest& r : site.requests(QLatin1String(command)))
                if (r.value(QStringLiteral("item")) == item)
                    out << r.value(QStringLiteral("maxbid"));
        return out.join(u'|');
    }

    lw::test::ScopedPrompter prompts;
    lw::test::FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
};

TEST_F(AuctionsSendNow, TheBidLeavesWithTheStoredAmountToTheCent) {
    // `sent` is the text expected on the wire, always with two decimals: the stored 12.5 must
    // leave as "12.50", and the large amounts must keep their last cent.
    const struct {
        const char* item;
        double maxBid;
        const char* sent;
    } cases[] = {
        {"1001", 150000.01, "150000.01"},
        {"1002", 1234567.89, "1234567.89"},
        {"1003", 99999999.99, "99999999.99"}, // the largest amount the program takes
        {"1004", 12.5, "12.50"},
    };
    // The successes add up past the default basket's money limit, which would cancel the last.
    run(QStringLiteral("UPDATE Baskets SET Bas_MaxExpense = 1000000000"));
    // Every case gets an auction row, a WATCHING snipe by alice at its amount, and an auction on
    // the fake site to bid on.
    for (const auto& c : cases) {
        const QString item = QLatin1String(c.item);
        addAuction(item, QStringLiteral("Lamp"), 10, lw::wallTime(2026, 1, 16, 12, 0, 0));
        addSnipe(item, QStringLiteral("alice"), c.maxBid, QStringLiteral("WATCHING"));
        lw::test::FakeAuction a;
        a.item = item;
        site.addAuction(a);
    }
    frmAuctions* w = OpenAuctionsWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString item = QLatin1String(c.item);
        w->SelectKeys(QStringLiteral("Snipe"), {{item, QStringLiteral("alice")}});
        // The Yes is queued before the action fires, because the confirmation is asked while the
        // action runs.
        prompts.prompter.answer(lw::PromptAnswer::Yes);
        auto* send = w->findChild<QAction*>(QStringLiteral("mnuSnipeSendSnipe"));
        ASSERT_TRUE(send);
        send->trigger();
        // Asserted, so a bid that never reaches SUCCESSFULLY SENT stops the loop instead of
        // comparing requests that were not made.
        ASSERT_TRUE(lw::test::waitFor([&] {
            return value(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = '%1'").arg(item)) ==
                   QStringLiteral("SUCCESSFULLY SENT");
        }));
        EXPECT_EQ(sentAmounts(item), QStringLiteral("%1|%1").arg(QLatin1String(c.sent)));
    }
    // One Yes was queued per case; none left over means each send asked exactly one question.
    EXPECT_EQ(prompts.prompter.pending(), 0);
}

// A snipe whose basket reached its limit is cancelled as the bid is asked for: the refusal
// names the status the row has now, not the one the window had loaded.
TEST_F(AuctionsSendNow, ASnipeItsBasketCancelsIsRefusedByItsStatusNow) {
    // Basket 5 allows a single item, so the already sent snipe 2001 fills it once both snipes are
    // put in it.
    run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense) "
                       "VALUES (5, 'Lamps', 1, 1000)"));
    for (const char* item : {"2001", "2002"}) {
        addAuction(QLatin1String(item), QStringLiteral("Lamp"), 10, lw::wallTime(2026, 1, 16, 12, 0, 0));
        lw::test::FakeAuction a;
        a.item = QLatin1String(item);
        site.addAuction(a);
    }
    addSnipe(QStringLiteral("2001"), QStringLiteral("alice"), 20, QStringLiteral("SUCCESSFULLY SENT"));
    addSnipe(QStringLiteral("2002"), QStringLiteral("alice"), 30, QStringLiteral("WATCHING"));
    run(QStringLiteral("UPDATE Snipes SET Sni_Basket = 5"));

    frmAuctions* w = OpenAuctionsWindow();
    w->SelectKeys(QStringLiteral("Snipe"), {{QStringLiteral("2002"), QStringLiteral("alice")}});
    // Two answers: Yes for the send confirmation, Ok for the refusal that follows.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    auto* send = w->findChild<QAction*>(QStringLiteral("mnuSnipeSendSnipe"));
    ASSERT_TRUE(send);
    send->trigger();
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_TRUE(prompts.prompter.last().text.endsWith(QLatin1String("It is CANCELLED.")))
        << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = '2002'")).toString(),
              QStringLiteral("CANCELLED"));
    // The refusal comes before any request, so the site saw nothing at all.
    EXPECT_TRUE(site.requests().isEmpty());
}

} // namespace
