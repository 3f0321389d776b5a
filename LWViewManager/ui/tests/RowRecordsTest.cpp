// Edit Selected Record on views of the user's own that do not show the key of a snipe: each row
// opens the snipe the view's own query gives it, however alike rows look, sorted, filtered and
// cut as the view is; where the query cannot give one (a snipe joined to a snipe, rows grouped,
// rows of another table united), a row opens none and says why. A save in the editor changes the
// row's snipe and no other; another writer's changes between the view's read and the command
// never put another snipe in its place.
#include "RowRecordsFixture.h"
#include "LWEditManager/ui/AuctionEditors.h"

#include <algorithm>

using namespace LWViewManager;
using lw::test::RowRecords;
using lw::test::RowWant;

namespace {

const char* const kNoneJoined = "!Record Not Found|The selected row shows no snipe: the view joins it to none, so "
                                "there is no snipe to edit.";
const char* const kSelfJoin =
    "!Several Records in One Row|The selected row may show fields of two snipes: this view joins snipes to snipes, so "
    "which snipe the row shows cannot be told, and none is opened. To edit one, show the auction and account of each "
    "snipe in the alert's SQL (Sni_Auction and Sni_Bidder).";
const char* const kGrouped = "!Several Records in One Row|The selected row may stand for several snipes: this view "
                             "groups or merges its rows, so which snipe the row shows cannot be told, and none is "
                             "opened.";
const char* const kAlike = "!Several Records Alike|Several snipes look like the selected row: this view does not "
                           "show the auction and account of each snipe, and what it shows of them is the same, so "
                           "which of them the row shows cannot be told, and none is opened. To edit it, show the "
                           "auction and account of each snipe in the alert's SQL (Sni_Auction and Sni_Bidder).";
const char* const kOtherTable = "!Record Not Found|The selected row shows no snipe: no snipe holds what it shows, so "
                                "the row comes from another table, which this view unites with its snipes.";

// The grid sorts every view, as the Snipes view does, by auction, descending: the TOP 3 are the
// last three auctions.
TEST_F(RowRecords, EveryRowOpensTheSnipeTheViewsQueryGivesItOrNoneAndSaysWhy) {
    const QString join = QStringLiteral("SELECT W.WAuc_Description, S.Sni_MaximumBid, S.Sni_Status FROM WatchAuctions "
                                        "AS W %1 JOIN Snipes AS S ON S.Sni_Auction = W.WAuc_Item");
    const std::vector<RowWant> joined{
        {"Anchor | 10 | WATCHING", "4001/alice"},    {"Anchor | 20 | WATCHING", "4001/bob"},
        {"Bell | 10 | WATCHING", "4002/alice"},      {"Candle | 10 | WATCHING", "4003/alice"},
        {"Drum | 20 | WATCHING", "4004/alice"},      {"Easel | 10 | WATCHING", "4005/bob"},
        {"Globe | 30 | ERROR SENDING", "4007/alice"}};
    std::vector<RowWant> leftJoined = joined;
    leftJoined.push_back({"Fan |  | ", kNoneJoined});
    // Read through the program's own view of snipes, or a user's, or a subquery: a snipe's
    // fields carry their origin in Snipes.
    const std::vector<RowWant> described{
        {"Anchor | 10 | WATCHING", "4001/alice"},    {"Anchor | 20 | WATCHING", "4001/bob"},
        {"Bell | 10 | WATCHING", "4002/alice"},      {"Candle | 10 | WATCHING", "4003/alice"},
        {"Drum | 20 | WATCHING", "4004/alice"},      {"Easel | 10 | WATCHING", "4005/bob"},
        {"Globe | 30 | ERROR SENDING", "4007/alice"}};
    const std::vector<RowWant> alices{{"10 | WATCHING", "4001/alice 4002/alice 4003/alice"},
                                      {"20 | WATCHING", "4004/alice"},
                                      {"30 | ERROR SENDING", "4007/alice"}};
    const std::vector<RowWant> everySnipe{{"10 | WATCHING", "4001/alice 4002/alice 4003/alice 4005/bob"},
                                          {"20 | WATCHING", "4001/bob 4004/alice"},
                                          {"30 | ERROR SENDING", "4007/alice"}};
    const char* const otherBidders =
        "SELECT I.Sni_MaximumBid, I.Sni_Status, I.WAuc_Description FROM Snipes AS S INNER JOIN %1 AS I ON "
        "S.Sni_Auction = I.Sni_Auction AND S.Sni_Bidder <> I.Sni_Bidder";
    const std::vector<RowWant> otherBiddersRows{{"10 | WATCHING | Anchor", kSelfJoin},
                                                {"20 | WATCHING | Anchor", kSelfJoin}};
    run(QStringLiteral("CREATE VIEW MyAll AS SELECT * FROM Snipes"));
    const struct {
        const char* name;
        QString sql;
        std::vector<RowWant> rows;
    } cases[] = {
        {"the kind's table joined to the program's view of it",
         QString::fromLatin1(otherBidders).arg(QLatin1String("Isnipes")), otherBiddersRows},
        {"the kind's table joined to a user's view of it",
         "SELECT I.Sni_MaximumBid, I.Sni_Status FROM Snipes AS S INNER JOIN MyAll AS I ON S.Sni_Auction = "
         "I.Sni_Auction AND S.Sni_Bidder <> I.Sni_Bidder",
         {{"10 | WATCHING", kSelfJoin}, {"20 | WATCHING", kSelfJoin}}},
        {"the program's view without the key", "SELECT WAuc_Description, Sni_MaximumBid, Sni_Status FROM [Isnipes]",
         described},
        {"the program's view without the key, sorted",
         "SELECT WAuc_Description, Sni_MaximumBid, Sni_Status FROM Isnipes ORDER BY Sni_MaximumBid", described},
        {"the program's view without the key, filtered by an account it does not show",
         "SELECT WAuc_Description, Sni_MaximumBid, Sni_Status FROM Isnipes WHERE Sni_Bidder = 'alice'",
         {{"Anchor | 10 | WATCHING", "4001/alice"},
          {"Bell | 10 | WATCHING", "4002/alice"},
          {"Candle | 10 | WATCHING", "4003/alice"},
          {"Drum | 20 | WATCHING", "4004/alice"},
          {"Globe | 30 | ERROR SENDING", "4007/alice"}}},
        {"the program's view without the key, one row",
         "SELECT WAuc_Description, Sni_MaximumBid, Sni_Status FROM Isnipes WHERE WAuc_Description = 'Bell'",
         {{"Bell | 10 | WATCHING", "4002/alice"}}},
        {"a subquery in the FROM clause",
         "SELECT s.* FROM (SELECT S.Sni_MaximumBid, S.Sni_Status, W.WAuc_Description FROM WatchAuctions W INNER "
         "JOIN Snipes S ON S.Sni_Auction = W.WAuc_Item) AS s",
         {{"10 | WATCHING | Anchor", "4001/alice"},
          {"20 | WATCHING | Anchor", "4001/bob"},
          {"10 | WATCHING | Bell", "4002/alice"},
          {"10 | WATCHING | Candle", "4003/alice"},
          {"20 | WATCHING | Drum", "4004/alice"},
          {"10 | WATCHING | Easel", "4005/bob"},
          {"30 | ERROR SENDING | Globe", "4007/alice"}}},
        {"a subquery in the filter",
         join.arg(QLatin1String("INNER")) +
             " WHERE S.Sni_Bidder IN (SELECT Usr_UserName FROM Users WHERE Usr_UserName <> 'bob')",
         {{"Anchor | 10 | WATCHING", "4001/alice"},
          {"Bell | 10 | WATCHING", "4002/alice"},
          {"Candle | 10 | WATCHING", "4003/alice"},
          {"Drum | 20 | WATCHING", "4004/alice"},
          {"Globe | 30 | ERROR SENDING", "4007/alice"}}},
        {"DISTINCTROW over one table", "SELECT DISTINCTROW Sni_MaximumBid, Sni_Status FROM Snipes", everySnipe},
        {"Min of two arguments",
         "SELECT Min(Sni_MaximumBid, 15) AS Capped, Sni_Status FROM Snipes",
         {{"10 | WATCHING", "4001/alice 4002/alice 4003/alice 4005/bob"},
          {"15 | WATCHING", "4001/bob 4004/alice"},
          {"15 | ERROR SENDING", "4007/alice"}}},
        {"json_group_array",
         "SELECT json_group_array(Sni_Auction) AS Auctions, Sni_Status FROM Snipes WHERE Sni_Bidder = 'bob'",
         {{"[\"4001\",\"4005\"] | WATCHING", kGrouped}}},
        {"comments in the fields",
         "SELECT /* bids */ Sni_MaximumBid, Sni_Status -- and status\nFROM Snipes WHERE Sni_Bidder = 'alice'", alices},

        {"inner join", join.arg(QLatin1String("INNER")), joined},
        {"left join", join.arg(QLatin1String("LEFT")), leftJoined},
        {"inner join sorted by description", join.arg(QLatin1String("INNER")) + " ORDER BY W.WAuc_Description", joined},
        {"left join sorted by the tied Maximum Bid", join.arg(QLatin1String("LEFT")) + " ORDER BY S.Sni_MaximumBid",
         leftJoined},
        {"left join sorted by status, descending", join.arg(QLatin1String("LEFT")) + " ORDER BY 3 DESC", leftJoined},
        {"inner join filtered by Maximum Bid",
         join.arg(QLatin1String("INNER")) + " WHERE S.Sni_MaximumBid = 10",
         {{"Anchor | 10 | WATCHING", "4001/alice"},
          {"Bell | 10 | WATCHING", "4002/alice"},
          {"Candle | 10 | WATCHING", "4003/alice"},
          {"Easel | 10 | WATCHING", "4005/bob"}}},
        // bob's 4001 shows 20 and WATCHING too, outside the filter
        {"filtered by an account it does not show, rows alike",
         "SELECT Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_Bidder = 'alice'",
         {{"10 | WATCHING", "4001/alice 4002/alice 4003/alice"},
          {"20 | WATCHING", "4004/alice"},
          {"30 | ERROR SENDING", "4007/alice"}}},
        {"TOP 3",
         "SELECT TOP 3 Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_Bidder = 'alice'",
         {{"30 | ERROR SENDING", "4007/alice"}, {"20 | WATCHING", "4004/alice"}, {"10 | WATCHING", "4003/alice"}}},
        {"renamed fields",
         "SELECT Sni_MaximumBid AS Bid, Sni_Status AS State FROM Snipes WHERE Sni_Bidder = 'bob'",
         {{"20 | WATCHING", "4001/bob"}, {"10 | WATCHING", "4005/bob"}}},
        {"one row", "SELECT Sni_Status FROM Snipes WHERE Sni_Auction = '4007'", {{"ERROR SENDING", "4007/alice"}}},
        {"only the auction of a snipe",
         "SELECT Sni_Auction, Sni_MaximumBid FROM Snipes WHERE Sni_Status = 'WATCHING'",
         {{"4001 | 10", "4001/alice"},
          {"4001 | 20", "4001/bob"},
          {"4002 | 10", "4002/alice"},
          {"4003 | 10", "4003/alice"},
          {"4004 | 20", "4004/alice"},
          {"4005 | 10", "4005/bob"}}},
        {"a snipe joined to a snipe",
         "SELECT a.Sni_Status AS MyStatus, b.Sni_MaximumBid AS RivalBid, w.WAuc_Description FROM (Snipes AS a INNER "
         "JOIN Snipes AS b ON a.Sni_Auction = b.Sni_Auction AND a.Sni_Bidder <> b.Sni_Bidder) INNER JOIN "
         "WatchAuctions AS w ON w.WAuc_Item = a.Sni_Auction",
         {{"WATCHING | 20 | Anchor", kSelfJoin}, {"WATCHING | 10 | Anchor", kSelfJoin}}},
        {"grouped, with a bare column",
         "SELECT Sni_Bidder, Count(*) AS N, Sni_MaximumBid FROM Snipes WHERE Sni_MaximumBid = 10 GROUP BY Sni_Bidder",
         {{"alice | 3 | 10", kGrouped}, {"bob | 1 | 10", kGrouped}}},
        {"a union with another table",
         "SELECT Sni_MaximumBid AS Bid, Sni_Status AS State FROM Snipes WHERE Sni_Status <> 'WATCHING' OR "
         "Sni_Bidder = 'bob' "
         "UNION SELECT WAuc_Price, WAuc_Description FROM WatchAuctions WHERE WAuc_Item = '4006'",
         {{"5 | Fan", kOtherTable},
          {"10 | WATCHING", kAlike},
          {"20 | WATCHING", kAlike},
          {"30 | ERROR SENDING", "4007/alice"}}},
        {"a union of one row",
         "SELECT Sni_Status FROM Snipes WHERE Sni_Auction = '4007' UNION SELECT Sni_Status FROM "
         "Snipes WHERE Sni_MaximumBid = 30",
         {{"ERROR SENDING", "4007/alice"}}},
        {"a union showing only the auction of a snipe",
         "SELECT Sni_Auction, Sni_MaximumBid FROM Snipes WHERE Sni_Bidder = 'bob' UNION SELECT Sni_Auction, "
         "Sni_MaximumBid FROM Snipes WHERE Sni_Auction = '4007'",
         {{"4001 | 20", "4001/bob"}, {"4005 | 10", "4005/bob"}, {"4007 | 30", "4007/alice"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        everyRow(c.sql, c.rows);
        if (HasFatalFailure())
            return;
    }
    SCOPED_TRACE("a comment ending the text, the grid's sort kept");
    everyRow(QStringLiteral("SELECT Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_Bidder = 'alice' -- mine"),
             {{"30 | ERROR SENDING", "4007/alice"},
              {"20 | WATCHING", "4004/alice"},
              {"10 | WATCHING", "4001/alice 4002/alice 4003/alice"}},
             true);
}

// The two kinds of auction read the same table: a view of all of it under one kind shows the
// other kind's auctions too. Such a row opens nothing and says what it shows; the editor's walk
// leaves it out; a save changes the row's own auction only.
TEST_F(RowRecords, AnAuctionOfTheOtherKindIsRefusedInItsWordsAndLeftOutOfTheWalk) {
    LWEditManager::EditorForms::Register(QStringLiteral("frmBidderAucsEdit"),
                                         [] { return new LWEditManager::frmBidderAucsEdit; });
    LWEditManager::EditorForms::Register(QStringLiteral("frmSellerAucsEdit"),
                                         [] { return new LWEditManager::frmSellerAucsEdit; });
    // 5001 won by alice; 5002 one of the user's own sales, bought by someone with no account here.
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Description, Auc_Bidder) VALUES ('5001', 'Won lamp', "
                       "'alice'), ('5002', 'Sold lamp', 'carol')"));
    run(QStringLiteral("INSERT INTO SellerAuctions (SAuc_Item) VALUES ('5002')"));
    m_seeded.insert(QStringLiteral("5001"), QVariant());
    m_seeded.insert(QStringLiteral("5002"), QVariant());
    const char* const changed = "SELECT group_concat(Auc_Item) FROM Auctions WHERE Auc_Comments = 'seen'";
    const char* const restore = "UPDATE Auctions SET Auc_Comments = ? WHERE Auc_Item = ?";
    const Editing bidders{"frmBidderAucsEdit", "txtFields_3", "seen", "Auc_Item", changed, restore};
    const Editing sellers{"frmSellerAucsEdit", "txtFields_3", "seen", "Auc_Item", changed, restore};
    const char* const notBidOn = "!Record Not Found|The selected row shows an auction that is not one of the auctions "
                                 "you bid on (auction 5002): this editor edits only those, so none is opened.";
    const char* const notSold = "!Record Not Found|The selected row shows an auction that is not one of the auctions "
                                "you sell (auction 5001): this editor edits only those, so none is opened.";
    const struct {
        const char* kind;
        const char* sql;
        const Editing& editing;
        std::vector<RowWant> rows;
    } cases[] = {
        {"BidderAuction",
         "SELECT Auc_Description, Auc_Bidder FROM Auctions",
         bidders,
         {{"Won lamp | alice", "5001"}, {"Sold lamp | carol", notBidOn}}},
        {"BidderAuction",
         "SELECT Auc_Item, Auc_Description FROM Auctions",
         bidders,
         {{"5001 | Won lamp", "5001"}, {"5002 | Sold lamp", notBidOn}}},
        {"SellerAuction",
         "SELECT Auc_Description, Auc_Bidder FROM Auctions",
         sellers,
         {{"Won lamp | alice", notSold}, {"Sold lamp | carol", "5002"}}},
        {"SellerAuction",
         "SELECT Auc_Item, Auc_Description FROM Auctions",
         sellers,
         {{"5001 | Won lamp", notSold}, {"5002 | Sold lamp", "5002"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.sql);
        open(QString::fromLatin1(c.sql), QString::fromLatin1(c.kind));
        ASSERT_EQ(window->Model()->rowCount(), int(c.rows.size()));
        for (int row = 0; row < window->Model()->rowCount(); ++row) {
            const QString shows = rowText(row);
            SCOPED_TRACE(shows.toStdString());
            const auto want = std::find_if(c.rows.begin(), c.rows.end(),
                                           [&](const RowWant& w) { return shows == QString::fromUtf8(w.shows); });
            ASSERT_NE(want, c.rows.end()) << "the view shows a row not expected";
            selectRow(row);
            const QString opened = command(QString::fromUtf8(want->opens), c.editing, 1);
            if (want->opens[0] != '!') {
                EXPECT_EQ(opened, QString::fromUtf8(want->opens));
            }
        }
        LWEditManager::EditorForms::CloseAll();
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
        QApplication::processEvents();
    }
    // The editor itself, handed a row's key that is not one of its records (another writer
    // changed it after the command read the view), or one deleted meanwhile: it says which,
    // shows no other record in its place, and does not stay open.
    const struct {
        std::vector<QVariantList> keys;
        const char* said;
    } handed[] = {
        {{{QStringLiteral("5002")}, {QStringLiteral("5001")}},
         "The selected row shows an auction that is not one of the auctions you bid on (auction 5002)"},
        {{{QStringLiteral("5009")}, {QStringLiteral("5001")}},
         "The auction the selected row shows (auction 5009) no longer exists: it was deleted"},
    };
    for (const auto& h : handed) {
        SCOPED_TRACE(h.said);
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        LWEditManager::cEditManager().EditRecordKeys(LWEditManager::StoredKeys(h.keys), QStringLiteral("BidderAuction"),
                                                     nullptr, 0);
        QApplication::processEvents();
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Record Not Found"));
        EXPECT_TRUE(prompts.prompter.last().text.startsWith(QString::fromLatin1(h.said)))
            << prompts.prompter.last().text.toStdString();
        EXPECT_FALSE(shownEditor(QStringLiteral("frmBidderAucsEdit")))
            << "the editor shows auction " << editorsRecord(bidders).toStdString();
    }
}

// Another writer's changes between the view's read and the command, on a view that shows
// neither auction nor account, its rows alike, sorted (as the Snipes view is) by the auction it
// does not show, descending: the chosen row (4003, alice's, the third) opens its own snipe, or
// none where it left the view or is gone.
TEST_F(RowRecords, AnotherWritersChangesNeverPutAnotherSnipeInTheRowsPlace) {
    const struct {
        const char* name;
        const char* change;
        const char* opens; // as RowWant
    } cases[] = {
        {"no change", "", "4003/alice"},
        {"a row above deleted", "DELETE FROM Snipes WHERE Sni_Auction = '4004'", "4003/alice"},
        {"a row above sent", "UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT' WHERE Sni_Auction = '4004'",
         "4003/alice"},
        {"a row added above",
         "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) VALUES ('4006', 'alice', 10, "
         "'WATCHING')",
         "4003/alice"},
        {"the chosen snipe's bid raised and another's lowered to it",
         "UPDATE Snipes SET Sni_MaximumBid = CASE Sni_Auction WHEN '4003' THEN 11 ELSE 10 END "
         "WHERE Sni_Auction IN ('4003', '4004')",
         "4003/alice"},
        {"the chosen snipe sent", "UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT' WHERE Sni_Auction = '4003'",
         "!Record Not Found|The snipe the selected row shows (auction 4003, account alice) no longer belongs to this "
         "view"},
        {"the chosen snipe deleted", "DELETE FROM Snipes WHERE Sni_Auction = '4003'",
         "!Record Not Found|The snipe the selected row shows (auction 4003, account alice) no longer exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        afterAChange(QStringLiteral("SELECT Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_Status = 'WATCHING'"), 2,
                     QStringLiteral("10 | WATCHING"), QString::fromLatin1(c.change), QString::fromLatin1(c.opens), 6);
        if (HasFatalFailure())
            return;
    }
}

// Another writer's changes between the view's read and the command, on views that do not show
// the key: through the program's own view of snipes, the row opens its own snipe whatever
// now looks like it; on a union, which cannot carry the key, the row found by what it shows,
// never by where it stood, and none once the union's records changed.
TEST_F(RowRecords, AnotherWritersChangesOnViewsOfAViewOrAUnionOpenTheRowsOwnSnipeOrNone) {
    static const char* const kUnion =
        "SELECT Sni_MaximumBid AS Bid, Sni_Status AS State FROM Snipes WHERE Sni_Status <> 'WATCHING' OR "
        "Sni_Bidder = 'bob' UNION SELECT WAuc_Price, WAuc_Description FROM WatchAuctions WHERE WAuc_Item = '4006'";
    // A union's rows carry no key: once its records changed, what the row showed may now be
    // another snipe's.
    static const char* const kChanged = "!Record Not Found|The records of this view were changed after it read them";
    const struct {
        const char* name;
        const char* sql;
        int row;
        const char* shows;
        const char* change;
        const char* opens; // as RowWant
    } cases[] = {
        {"the program's view: the chosen snipe's bid raised and another's lowered to it",
         "SELECT Sni_Status, Sni_MaximumBid, WAuc_Description FROM Isnipes WHERE Sni_Bidder = 'alice'", 4,
         "WATCHING | 10 | Anchor",
         "UPDATE Snipes SET Sni_MaximumBid = CASE Sni_Auction WHEN '4001' THEN 11 ELSE 10 END "
         "WHERE Sni_Bidder = 'alice' AND Sni_Auction IN ('4001', '4004')",
         "4001/alice"},
        {"a union unchanged", kUnion, 3, "30 | ERROR SENDING", "", "4007/alice"},
        {"a union: a row of another snipe now where the chosen one stood", kUnion, 3, "30 | ERROR SENDING",
         "UPDATE Snipes SET Sni_MaximumBid = 25, Sni_Status = 'ERROR SENDING' WHERE Sni_Auction = '4004'", kChanged},
        {"a union: the chosen snipe changed and another changed to show what it showed", kUnion, 3,
         "30 | ERROR SENDING",
         "UPDATE Snipes SET Sni_MaximumBid = CASE Sni_Auction WHEN '4007' THEN 31 ELSE 30 END, Sni_Status = "
         "'ERROR SENDING' WHERE Sni_Bidder = 'alice' AND Sni_Auction IN ('4004', '4007')",
         kChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        afterAChange(QString::fromLatin1(c.sql), c.row, QString::fromLatin1(c.shows), QString::fromLatin1(c.change),
                     QString::fromLatin1(c.opens));
        if (HasFatalFailure())
            return;
    }
}

} // namespace
