// "Send Now" in the snipe editor against the fake site, through the running program's engine:
// one bid, its outcome on the snipe's row, never a second bid while one is on its way, and
// nothing sent when the snipe cannot be saved or its account's password cannot be read.
#include "EditorOnSite.h"

#include "platform/Secrets.h"

using namespace LWEditManager;
using lw::wallTime;

namespace {

class SendNow : public lw::test::EditorOnSite {
protected:
    const QDateTime end = wallTime(2026, 11, 1, 9, 45, 0);
    const lw::test::SnipeOnSite snipe{
        QStringLiteral("4242"), QStringLiteral("dave"), QStringLiteral("d-pass"), end, 17.25, 10};

    void click(const char* name) {
        auto* button = child<QAbstractButton>(name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    // Runs the program until the auction is over by the site's clock.
    void runPastTheEnd() {
        while (site.siteTime() < end.addSecs(30))
            tick();
    }
};

TEST_F(SendNow, BidsOnceAndRecordsTheOutcomeAlsoForASnipeNeverSaved) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "a stored snipe" : "a snipe typed in and never saved");
        const QString item = saved ? snipe.item : QStringLiteral("5151");
        if (saved) {
            lw::test::addSnipeOnSite(db, site, snipe);
        } else {
            db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"),
                        {item, end}, nullptr, lw::ado::adCmdText);
            lw::test::FakeAuction auction;
            auction.item = item;
            auction.end = end;
            site.addAuction(auction);
            prompts.prompter.answer(lw::PromptAnswer::Yes); // add a snipe for it
        }
        site.clearRequests();
        requested.clear();
        openSnipe(item);
        ASSERT_TRUE(editor());
        if (!saved) {
            ASSERT_TRUE(editor()->Engine()->Adding());
            child<QComboBox>("cboFields_101")->setCurrentText(QStringLiteral("dave"));
            child<QLineEdit>("txtFields_1")->setText(QStringLiteral("17.25"));
        }
        prompts.prompter.answer(lw::PromptAnswer::Yes);
        click("cmdSendNow");
        EXPECT_EQ(prompts.prompter.last().title, "Snipe Confirmation");
        EXPECT_EQ(editor(), nullptr); // closed after the hand-over
        // Before the site has answered, only the editor can have asked: once for the snipe
        // it saved, not at all for one it only sent.
        EXPECT_EQ(requested, saved ? QStringList() : QStringList{QStringLiteral("REFRESHSNIPES")});
        settle();

        const auto sent = bids();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].value(QStringLiteral("item")), item);
        EXPECT_EQ(sent[0].value(QStringLiteral("userid")), "dave");
        EXPECT_EQ(sent[0].value(QStringLiteral("maxbid")), "17.25");
        EXPECT_EQ(sent[0].value(QStringLiteral("quant")), "1");
        EXPECT_EQ(status(item, QStringLiteral("dave")), "SUCCESSFULLY SENT");
        // Then the sender asks once more, for the outcome it recorded.
        EXPECT_EQ(requested.count(QStringLiteral("REFRESHSNIPES")), saved ? 1 : 2);
        EXPECT_EQ(prompts.prompter.pending(), 0);
    }
    runPastTheEnd(); // the scheduled sends find both snipes sent
    EXPECT_EQ(bids().size(), 1);
}

TEST_F(SendNow, PressedWhileTheScheduledSendIsInFlightSendsNothingMore) {
    lw::test::addSnipeOnSite(db, site, snipe);
    engine->Linker().ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
    openSnipe(snipe.item);
    ASSERT_TRUE(editor());
    // Tick by tick, without letting the network answer, until the scheduled bid is on its way.
    while (!LWParseEngine::cSendGuard::InFlight(snipe.item, snipe.bidder) && site.siteTime() < end) {
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        if (!LWParseEngine::cSendGuard::InFlight(snipe.item, snipe.bidder))
            settle();
    }
    ASSERT_TRUE(LWParseEngine::cSendGuard::InFlight(snipe.item, snipe.bidder));

    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    click("cmdSendNow");
    EXPECT_TRUE(prompts.prompter.last().text.contains("already on its way"))
        << prompts.prompter.last().text.toStdString();
    EXPECT_TRUE(editor()); // nothing was handed over: the window stays
    runPastTheEnd();
    EXPECT_EQ(bids().size(), 1);
    EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1);
    EXPECT_EQ(status(snipe.item, snipe.bidder), "SUCCESSFULLY SENT");
}

// An editor left open shows the snipe as it was stored when it opened. Since then its bid
// went out at its moment, or it was deleted elsewhere: "Send Now" reads the stored snipe,
// tells the user, and no request reaches the site.
TEST_F(SendNow, AnEditorLeftOpenSendsNothingForASnipeSentOrDeletedSinceItOpened) {
    const struct {
        const char* what;
        bool sentOnSchedule; // else deleted
        const char* told;
    } cases[] = {
        {"deleted elsewhere meanwhile", false, "no longer exists"},
        {"sent at its moment meanwhile", true, "It is SUCCESSFULLY SENT."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lw::test::SnipeOnSite shown = snipe;
        if (!c.sentOnSchedule) {
            shown.item = QStringLiteral("5151");
            shown.bidder = QStringLiteral("erin");
            shown.password = QStringLiteral("e-pass");
        }
        lw::test::addSnipeOnSite(db, site, shown);
        engine->Linker().ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        openSnipe(shown.item);
        ASSERT_TRUE(editor());
        if (c.sentOnSchedule) {
            runPastTheEnd();
            ASSERT_EQ(bids().size(), 1);
            ASSERT_EQ(status(shown.item, shown.bidder), "SUCCESSFULLY SENT");
        } else {
            db->Execute(QStringLiteral("DELETE FROM Snipes WHERE Sni_Auction = ?"), {shown.item}, nullptr,
                        lw::ado::adCmdText);
        }
        ASSERT_TRUE(editor());
        EXPECT_EQ(child<QComboBox>("cboFields_102")->currentText(), "WATCHING"); // as it was shown
        site.clearRequests();

        prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
        click("cmdSendNow");
        EXPECT_EQ(prompts.prompter.last().title, "Snipe Update Error");
        EXPECT_TRUE(prompts.prompter.last().text.contains(QLatin1String(c.told)))
            << prompts.prompter.last().text.toStdString();
        EXPECT_TRUE(editor()); // nothing was handed over: the window stays
        settle();
        EXPECT_TRUE(site.requests(QStringLiteral("MakeBid")).isEmpty());
        EXPECT_TRUE(bids().isEmpty());
        EXPECT_EQ(prompts.prompter.pending(), 0);
        LWEditManager::EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SendNow, SendsNothingWhenNotConfirmedNotSavedOrThePasswordCannotBeRead) {
    lw::test::addSnipeOnSite(db, site, snipe);
    const struct {
        const char* what;
        lw::PromptAnswer confirm;
        const char* maxBid;   // typed over the stored one (the record is edited), null: as stored
        const char* password; // stored for the account, null: as set up
        const char* told;     // the message that ends it, null: none
    } cases[] = {
        {"answered No", lw::PromptAnswer::No, nullptr, nullptr, nullptr},
        {"a bid of nothing cannot be saved", lw::PromptAnswer::Yes, "0", nullptr, "must be saved"},
        {"a damaged password", lw::PromptAnswer::Yes, nullptr, "{LWP1}AAAA", "could not be read"},
        {"no password", lw::PromptAnswer::Yes, nullptr, "", "could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.password)
            db->Execute(QStringLiteral("UPDATE Users SET Usr_Password = ? WHERE Usr_UserName = 'dave'"),
                        {QString::fromLatin1(c.password)}, nullptr, lw::ado::adCmdText);
        openSnipe(snipe.item);
        ASSERT_TRUE(editor());
        prompts.prompter.answer(c.confirm);
        if (c.maxBid) {
            click("cmdNav_9");
            child<QLineEdit>("txtFields_1")->setText(QString::fromLatin1(c.maxBid));
            prompts.prompter.answer(lw::PromptAnswer::Ok); // the validation message
        }
        if (c.told)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        click("cmdSendNow");
        if (c.told) {
            EXPECT_EQ(prompts.prompter.last().title, "Snipe Update Error");
            EXPECT_TRUE(prompts.prompter.last().text.contains(QLatin1String(c.told)))
                << prompts.prompter.last().text.toStdString();
            EXPECT_FALSE(prompts.prompter.last().text.contains("d-pass"));
        }
        EXPECT_TRUE(editor()); // the window stays open
        settle();
        EXPECT_TRUE(site.requests(QStringLiteral("MakeBid")).isEmpty());
        EXPECT_EQ(status(snipe.item, snipe.bidder), "WATCHING");
        EXPECT_EQ(value(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(), 17.25);
        EXPECT_EQ(prompts.prompter.pending(), 0);
        if (c.maxBid)
            click("cmdNav_6"); // undo, so the window closes without a question
        LWEditManager::EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
