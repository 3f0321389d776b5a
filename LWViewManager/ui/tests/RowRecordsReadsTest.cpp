// Edit Selected Record on views that read the table of snipes more than once, where a field
// computed from it or a field's subquery may show another snipe beside the row's own: no row
// opens, but where the row shows a snipe's key and that snipe holds all the row shows of a snipe.
// Views that read it once through a common table expression open each row's own snipe. And on views whose rows carry no
// key, another writer's changes between the read and the command never open a snipe that merely looks like the row now.
#include "RowRecordsFixture.h"

using namespace lw::test;
using namespace LWViewManager;

namespace {

// The other bidder's snipe on each of the user's auctions, as a field's subquery shows it.
QString rival(const char* field) {
    return QStringLiteral("(SELECT O.%1 FROM Snipes AS O WHERE O.Sni_Auction = S.Sni_Auction AND O.Sni_Bidder <> "
                          "S.Sni_Bidder)")
        .arg(QLatin1String(field));
}

TEST_F(RowRecords, AViewThatReadsSnipesTwiceOpensNoneAndOneReadThroughACteOpensEachRowsOwn) {
    run(QStringLiteral("CREATE VIEW MyCalc AS SELECT Sni_Auction || '' AS A, Sni_Bidder || '' AS B, Sni_MaximumBid + 0 "
                       "AS Bid, Sni_Status || '' AS St FROM Snipes"));
    run(QStringLiteral("CREATE VIEW Rivals AS SELECT S.Sni_Auction, %1 AS Sni_Bidder, %2 AS Sni_MaximumBid FROM Snipes "
                       "AS S")
            .arg(rival("Sni_Bidder"), rival("Sni_MaximumBid")));
    run(QStringLiteral("CREATE VIEW MyAll AS SELECT * FROM Snipes"));
    run(QStringLiteral("CREATE VIEW MyAll2 AS SELECT * FROM MyAll"));
    run(QStringLiteral("CREATE VIEW MyAll3 AS SELECT * FROM MyAll2"));
    // Fields named as the key columns that are not: the key is the one SQLite says comes from them.
    run(QStringLiteral("CREATE VIEW Crossed AS SELECT S.Sni_Auction AS Item, S.Sni_Bidder AS Account, "
                       "S.Sni_MaximumBid, S.Sni_Status, W.WAuc_Description, W.WAuc_Item AS Sni_Auction, 'bob' AS "
                       "Sni_Bidder FROM Snipes AS S INNER JOIN WatchAuctions AS W ON W.WAuc_Item = S.Sni_Auction"));
    const std::vector<RowWant> rivals{{"20 | WATCHING", kSelfJoin}, {"10 | WATCHING", kSelfJoin}};
    const std::vector<RowWant> described{{"Anchor | 10", "4001/alice"}, {"Anchor | 20", "4001/bob"},
                                         {"Bell | 10", "4002/alice"},   {"Candle | 10", "4003/alice"},
                                         {"Drum | 20", "4004/alice"},   {"Easel | 10", "4005/bob"},
                                         {"Globe | 30", "4007/alice"}};
    const struct {
        const char* name;
        QString sql;
        std::vector<RowWant> rows;
    } cases[] = {
        {"a user's view of fields all computed, joined to snipes",
         "SELECT C.Bid, C.St FROM Snipes AS S INNER JOIN MyCalc AS C ON S.Sni_Auction = C.A AND S.Sni_Bidder <> C.B",
         rivals},
        {"a subquery of fields all computed, joined to snipes",
         "SELECT C.Bid, C.St FROM Snipes AS S INNER JOIN (SELECT Sni_Auction & '' AS A, Sni_Bidder & '' AS B, "
         "Sni_MaximumBid + 0 AS Bid, Sni_Status & '' AS St FROM Snipes) AS C ON S.Sni_Auction = C.A AND S.Sni_Bidder "
         "<> C.B",
         rivals},
        // Where the rows show the key, a row opens the record it names only where that record
        // holds every field of a snipe the row shows: here the other bidder's, which the row shows.
        {"fields' subqueries showing the other bidder's snipe, with the key",
         QStringLiteral("SELECT S.Sni_Auction, %1 AS Sni_Bidder, %2 AS Sni_MaximumBid FROM Snipes AS S WHERE "
                        "S.Sni_Auction = '4001'")
             .arg(rival("Sni_Bidder"), rival("Sni_MaximumBid")),
         {{"4001 | bob | 20", "4001/bob"}, {"4001 | alice | 10", "4001/alice"}}},
        {"a snipe's key beside the other bidder's maximum bid",
         "SELECT a.Sni_Auction, a.Sni_Bidder, b.Sni_MaximumBid FROM Snipes AS a INNER JOIN Snipes AS b ON "
         "a.Sni_Auction = b.Sni_Auction AND a.Sni_Bidder <> b.Sni_Bidder",
         {{"4001 | alice | 20", kSelfJoin}, {"4001 | bob | 10", kSelfJoin}}},
        {"the key of the program's view of snipes, joined to snipes",
         "SELECT I.Sni_Auction, I.Sni_Bidder, I.Sni_MaximumBid FROM Snipes AS S INNER JOIN Isnipes AS I ON "
         "S.Sni_Auction = I.Sni_Auction AND S.Sni_Bidder <> I.Sni_Bidder",
         {{"4001 | bob | 20", "4001/bob"}, {"4001 | alice | 10", "4001/alice"}}},
        {"fields' subqueries showing the other bidder's snipe, without the key",
         QStringLiteral("SELECT %1 AS Rival, %2 AS RivalBid, S.Sni_Status FROM Snipes AS S WHERE S.Sni_Auction = "
                        "'4001'")
             .arg(rival("Sni_Bidder"), rival("Sni_MaximumBid")),
         {{"bob | 20 | WATCHING", kSelfJoin}, {"alice | 10 | WATCHING", kSelfJoin}}},
        {"fields' subqueries in a user's view, with the key",
         "SELECT Sni_Auction, Sni_Bidder, Sni_MaximumBid FROM Rivals WHERE Sni_Auction = '4001'",
         {{"4001 | bob | 20", "4001/bob"}, {"4001 | alice | 10", "4001/alice"}}},
        {"fields' subqueries in a user's view, without the key",
         "SELECT Sni_Bidder, Sni_MaximumBid FROM Rivals WHERE Sni_Auction = '4001'",
         {{"bob | 20", kSelfJoin}, {"alice | 10", kSelfJoin}}},
        {"a common table expression over the program's view",
         "WITH a AS (SELECT * FROM Isnipes) SELECT a.WAuc_Description, a.Sni_MaximumBid FROM a", described},
        {"a common table expression read by another",
         "WITH a AS (SELECT * FROM Isnipes), b AS (SELECT x.WAuc_Description, x.Sni_MaximumBid FROM a AS x) SELECT "
         "b.WAuc_Description, b.Sni_MaximumBid FROM b",
         described},
        {"a common table expression read twice",
         "WITH a AS (SELECT * FROM Snipes) SELECT y.Sni_MaximumBid, y.Sni_Status FROM a AS x INNER JOIN a AS y ON "
         "x.Sni_Auction = y.Sni_Auction AND x.Sni_Bidder <> y.Sni_Bidder",
         rivals},
        // Still so: a filter reads snipes and shows none; a user's views three deep.
        {"a field's subquery that only answers yes or no, and a filter's",
         "SELECT S.Sni_MaximumBid, EXISTS (SELECT 1 FROM Snipes AS O WHERE O.Sni_Auction = S.Sni_Auction AND "
         "O.Sni_Bidder <> S.Sni_Bidder) AS Rivalled FROM Snipes AS S WHERE S.Sni_Bidder IN (SELECT O.Sni_Bidder FROM "
         "Snipes AS O WHERE O.Sni_MaximumBid = 20)",
         {{"20 | -1", "4001/bob"},
          {"10 | -1", "4001/alice"},
          {"10 | 0", "4002/alice 4003/alice 4005/bob"},
          {"20 | 0", "4004/alice"},
          {"30 | 0", "4007/alice"}}},
        {"a user's views three deep",
         "SELECT Sni_MaximumBid, Sni_Status FROM MyAll3 WHERE Sni_Bidder = 'bob'",
         {{"20 | WATCHING", "4001/bob"}, {"10 | WATCHING", "4005/bob"}}},
        {"fields named as the key columns that are not",
         "SELECT Sni_MaximumBid, Sni_Status, WAuc_Description FROM Crossed WHERE Account = 'alice'",
         {{"10 | WATCHING | Anchor", "4001/alice"},
          {"10 | WATCHING | Bell", "4002/alice"},
          {"10 | WATCHING | Candle", "4003/alice"},
          {"20 | WATCHING | Drum", "4004/alice"},
          {"30 | ERROR SENDING | Globe", "4007/alice"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        everyRow(c.sql, c.rows);
        if (HasFatalFailure())
            return;
    }
}

// Another writer's changes between the view's read and the command, on views whose rows carry no
// key: through a common table expression the row is read with its key; on a union and on a view
// whose key is computed, each row keeps the snipe it stood for as the view read it, so that a
// snipe that shows now what the row showed is never opened in its place.
TEST_F(RowRecords, AfterAnotherWritersChangeARowWithoutItsKeyOpensItsOwnSnipeOrNone) {
    run(QStringLiteral("CREATE VIEW MyKeyed AS SELECT Sni_Auction || '' AS A, Sni_Bidder || '' AS B, Sni_MaximumBid, "
                       "Sni_Status, Sni_SystemComments FROM Snipes"));
    // alice's and bob's bids on Anchor, which no other snipe holds, change places.
    const QString apart = QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = CASE Sni_Bidder WHEN 'alice' THEN 11 ELSE "
                                         "21 END WHERE Sni_Auction = '4001'");
    const QString swap = QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = CASE Sni_Bidder WHEN 'alice' THEN 21 ELSE "
                                        "11 END WHERE Sni_Auction = '4001'");
    const QString unionOfAnchor = QStringLiteral(
        "SELECT Sni_Status, Sni_MaximumBid, WAuc_Description FROM Isnipes WHERE Sni_Auction = '4001' UNION SELECT "
        "Sni_Status, Sni_MaximumBid, WAuc_Description FROM Isnipes WHERE Sni_Auction = '4007'");
    const QString computedKey = QStringLiteral(
        "SELECT K.Sni_Status, K.Sni_MaximumBid, W.WAuc_Description FROM MyKeyed AS K INNER JOIN WatchAuctions AS W "
        "ON W.WAuc_Item = K.A");
    const QString byComments = computedKey + QStringLiteral(" ORDER BY K.Sni_SystemComments");
    const QString stillUnion = QStringLiteral(
        "SELECT Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_SystemComments IS NULL AND (Sni_Status <> "
        "'WATCHING' OR Sni_Bidder = 'bob') UNION SELECT WAuc_Price, WAuc_Description FROM WatchAuctions WHERE "
        "WAuc_Item = '4006'");
    static const char* const kChanged = "!Record Not Found|The records of this view were changed after it read them";
    const struct {
        const char* name;
        QString sql;
        const char* shows;
        QString prepare;
        QString change;
        const char* opens; // as RowWant
    } cases[] = {
        {"a common table expression, the bids swapped",
         "WITH a AS (SELECT * FROM Isnipes) SELECT a.Sni_Status, a.Sni_MaximumBid, a.WAuc_Description FROM a",
         "WATCHING | 11 | Anchor", apart, swap, "4001/alice"},
        {"a union unchanged", unionOfAnchor, "WATCHING | 11 | Anchor", apart, "", "4001/alice"},
        {"a union, the bids swapped", unionOfAnchor, "WATCHING | 11 | Anchor", apart, swap, kChanged},
        {"a view whose key is computed, unchanged", computedKey, "WATCHING | 11 | Anchor", apart, "", "4001/alice"},
        {"a view whose key is computed, the bids swapped", computedKey, "WATCHING | 11 | Anchor", apart, swap,
         kChanged},
        {"a view whose key is computed, another row changed", computedKey, "WATCHING | 11 | Anchor", apart,
         "UPDATE Snipes SET Sni_MaximumBid = 12 WHERE Sni_Auction = '4002'", kChanged},
        // Rows sorted by what they do not show come in another order; what they show is the same.
        {"a view whose key is computed, its rows in another order", byComments, "WATCHING | 20 | Drum",
         apart + QStringLiteral("; UPDATE Snipes SET Sni_SystemComments = Sni_Auction || Sni_Bidder"),
         "UPDATE Snipes SET Sni_SystemComments = CAST(9000 - Sni_Auction AS TEXT) || Sni_Bidder", "4004/alice"},
        // The chosen snipe leaves the union by what it does not show: still alone in looking so,
        // it is not in the view now, and no other opens in its place.
        {"a union the chosen snipe left, looking the same", stillUnion, "30 | ERROR SENDING",
         "UPDATE Snipes SET Sni_MaximumBid = 15 WHERE Sni_Auction = '4005'",
         "UPDATE Snipes SET Sni_SystemComments = 'seen' WHERE Sni_Auction = '4007'",
         "!Record Not Found|The snipe the selected row shows no longer belongs to this view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        afterAChange(c.sql, -1, QString::fromLatin1(c.shows), c.change, QString::fromLatin1(c.opens), -1, c.prepare);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
