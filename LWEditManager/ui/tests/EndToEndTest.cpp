// A snipe typed into the editor is bid on the site at its moment: the editor adds and saves
// it and asks for the pending snipes' refresh; the program's engine sends it against the fake
// site, timed by the site's clock.
#include "EditorOnSite.h"

#include "platform/Secrets.h"

using namespace LWEditManager;
using lw::wallTime;

namespace {

using EndToEnd = lw::test::EditorOnSite;

TEST_F(EndToEnd, ASnipeTypedIntoTheEditorIsBidAtItsMoment) {
    site.setClockOffset(7);                                // the site runs ahead of this machine
    const QDateTime end = wallTime(2026, 11, 1, 9, 40, 0); // by the site's clock
    db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', ?)"),
                {lw::protectSecret(QStringLiteral("d-pass"))}, nullptr, lw::ado::adCmdText);
    site.setAccount(QStringLiteral("dave"), QStringLiteral("d-pass"));
    db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES ('123', ?)"), {end}, nullptr,
                lw::ado::adCmdText);
    lw::test::FakeAuction auction;
    auction.item = QStringLiteral("123");
    auction.end = end;
    site.addAuction(auction);

    prompts.prompter.answer(lw::PromptAnswer::Yes);
    cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='123'"), QStringLiteral("Snipe"), db);
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    ASSERT_TRUE(editor());
    EXPECT_EQ(child<QLineEdit>("txtFields_3")->text(), "123");
    EXPECT_EQ(child<QLineEdit>("txtFields_2")->text(), "30");
    child<QComboBox>("cboFields_101")->setCurrentText(QStringLiteral("dave"));
    child<QLineEdit>("txtFields_1")->setText(QStringLiteral("42.5"));
    requested.clear();
    child<QAbstractButton>("cmdNav_5")->click();
    EXPECT_EQ(requested, QStringList{"REFRESHSNIPES"});
    EXPECT_EQ(status(QStringLiteral("123"), QStringLiteral("dave")), "WATCHING");
    EXPECT_EQ(prompts.prompter.asked().size(), 1u);

    while (site.siteTime() < end.addSecs(30))
        tick();
    const auto sent = bids();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value(QStringLiteral("maxbid")), "42.50");
    EXPECT_EQ(sent[0].value(QStringLiteral("userid")), "dave");
    // Sent in the last thirty seconds by the site's clock, before the end.
    EXPECT_LT(sent[0].siteTime, end);
    EXPECT_GE(sent[0].siteTime, end.addSecs(-30 - 3));
    EXPECT_EQ(status(QStringLiteral("123"), QStringLiteral("dave")), "SUCCESSFULLY SENT");
}

} // namespace
