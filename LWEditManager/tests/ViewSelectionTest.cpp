// The record a data view's chosen row shows, found again in the view's own records when the
// view does not show the key: by what the row shows of it, never by the row's position.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewSelection.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/tests/ReadsAtOnce.h"
#include "tests/support/QtPrinters.h"

using namespace LWEditManager;

namespace {

class ViewSelection : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        addUser(QStringLiteral("alice"));
        for (const char* item : {"3001", "3002", "3003", "3004"}) {
            addWatch(QString::fromLatin1(item));
            exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                                "VALUES (?, 'alice', 10, 'WATCHING')"),
                 {QString::fromLatin1(item)});
        }
    }
    // Edit Selected Record on row `row` of `view`, another writer's `change` made after the view
    // read it.
    ViewChoice choose(const QString& view, int row, const QString& change = QString()) {
        lw::test::ReadsAtOnce reads(conn->DataSource());
        reads.Show(conn, view, row);
        if (!change.isEmpty())
            exec(change);
        return ChooseViewRecord(reads.reads(), view, *FindEditorKind(QStringLiteral("Snipe")), reads.shown);
    }
    static QStringList auctionsOf(const ViewChoice& choice) {
        QStringList items;
        for (size_t k = 0; k < choice.keys.keys.Size(); ++k)
            items << choice.keys.keys.At(k).value(0).toString();
        return items;
    }
};

// Three snipes that show alike in a view without their key (3001 to 3003, and 3004 apart), the
// chosen row come without the key its query gives it: the row chosen, first, between or last,
// is found again by everything it shows, which tells none of them apart, and opens none and
// says why; the snipe the view does tell apart opens, in a walk of every row's snipe.
TEST_F(ViewSelection, AmongRecordsThatShowAlikeNoneIsOpenedWhicheverRowIsChosen) {
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 25 WHERE Sni_Auction = '3004'"));
    const QString view = QStringLiteral("SELECT Sni_MaximumBid, Sni_Status FROM Snipes ORDER BY Sni_Auction");
    for (int row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        const ViewChoice choice = choose(view, row);
        EXPECT_EQ(choice.title, QStringLiteral("Several Records Alike"));
        EXPECT_EQ(choice.refusal,
                  QStringLiteral("Several snipes look like the selected row: this view does not show the auction and "
                                 "account of each snipe, and what it shows of them is the same, so which of them the "
                                 "row shows cannot be told, and none is opened. To edit it, show the auction and "
                                 "account of each snipe in the alert's SQL (Sni_Auction and Sni_Bidder)."));
        EXPECT_EQ(choice.keys.keys.Size(), 0u);
    }
    // On one of the program's own grids, whose SQL is not the user's, the advice names what the
    // user sees, not the columns of an alert's SQL.
    lw::test::ReadsAtOnce reads(conn->DataSource());
    reads.Show(conn, view, 1);
    reads.shown.usersSql = false;
    const ViewChoice shipped =
        ChooseViewRecord(reads.reads(), view, *FindEditorKind(QStringLiteral("Snipe")), reads.shown);
    EXPECT_EQ(shipped.refusal,
              QStringLiteral("Several snipes look like the selected row: this view does not show the auction and "
                             "account of each snipe, and what it shows of them is the same, so which of them the row "
                             "shows cannot be told, and none is opened. To edit it, open it from a view that shows "
                             "the auction and account of each snipe."));
    const ViewChoice apart = choose(view, 3);
    EXPECT_TRUE(apart.refusal.isEmpty()) << apart.refusal.toStdString();
    EXPECT_EQ(auctionsOf(apart), (QStringList{QStringLiteral("3001"), QStringLiteral("3002"), QStringLiteral("3003"),
                                              QStringLiteral("3004")}));
    EXPECT_EQ(apart.row, 3);

    // Two alike are as many as three: 3001 with 3002, 3003 with 3004.
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 25 WHERE Sni_Auction = '3003'"));
    for (int row : {0, 1, 2, 3}) {
        SCOPED_TRACE(row);
        const ViewChoice pair = choose(view, row);
        EXPECT_EQ(pair.title, QStringLiteral("Several Records Alike"));
        EXPECT_EQ(pair.keys.keys.Size(), 0u);
    }
}

// The chosen snipe deleted by another writer after the view read it, and another that differs
// from it only in a field that one of the two leaves empty: an empty field matches no value,
// so the row's snipe is not found, and the other is not opened in its place.
TEST_F(ViewSelection, AnEmptyFieldMatchesNoValueWhenTheChosenRecordIsGone) {
    struct Case {
        const char* name;
        const char* chosen; // the comment of the snipe chosen (3001), then deleted; null: empty
        const char* other;  // the comment of the one left (3002); null: empty
    };
    const Case cases[] = {
        {"the chosen one's field empty", nullptr, "late"},
        {"the other one's field empty", "late", nullptr},
        {"an empty text and no value", "", nullptr},
    };
    const QString view =
        QStringLiteral("SELECT Sni_MaximumBid, Sni_Status, Sni_SystemComments FROM Snipes ORDER BY Sni_Auction");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto comment = [](const char* text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); };
        exec(QStringLiteral("UPDATE Snipes SET Sni_SystemComments = ? WHERE Sni_Auction = '3001'"),
             {comment(c.chosen)});
        exec(QStringLiteral("UPDATE Snipes SET Sni_SystemComments = ? WHERE Sni_Auction = '3002'"), {comment(c.other)});
        exec(QStringLiteral("UPDATE Snipes SET Sni_SystemComments = 'apart ' || Sni_Auction "
                            "WHERE Sni_Auction IN ('3003', '3004')"));
        const ViewChoice before = choose(view, 0);
        ASSERT_TRUE(before.refusal.isEmpty()) << before.refusal.toStdString();
        EXPECT_EQ(auctionsOf(before).value(before.row), QStringLiteral("3001"));

        const ViewChoice after = choose(view, 0, QStringLiteral("DELETE FROM Snipes WHERE Sni_Auction = '3001'"));
        EXPECT_EQ(after.title, QStringLiteral("Record Not Found"));
        EXPECT_TRUE(after.refusal.startsWith(QStringLiteral("The snipe the selected row shows no longer exists as the "
                                                            "row shows it")))
            << after.refusal.toStdString();
        exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                            "VALUES ('3001', 'alice', 10, 'WATCHING')"));
    }
}

// The walk of a view without the key: the records its rows tell apart, in its order, a row
// shown twice (a join) twice; rows that show none (a watched auction without a snipe) or that
// several records look like are left out.
TEST_F(ViewSelection, TheWalkOfAViewWithoutTheKeyHoldsTheRecordsItsRowsTellApart) {
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 20 WHERE Sni_Auction = '3003'"));
    exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 30 WHERE Sni_Auction = '3004'"));
    addWatch(QStringLiteral("3000"), QStringLiteral("no snipe"));
    const QString view = QStringLiteral(
        "SELECT Sni_MaximumBid, Sni_Status FROM WatchAuctions LEFT JOIN Snipes ON Sni_Auction = WAuc_Item "
        "UNION ALL SELECT Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_Auction = '3004' ORDER BY 1 DESC");
    // 30, 30, 20, 10, 10, empty
    const ViewChoice choice = choose(view, 2);
    ASSERT_TRUE(choice.refusal.isEmpty()) << choice.refusal.toStdString();
    EXPECT_EQ(auctionsOf(choice),
              (QStringList{QStringLiteral("3004"), QStringLiteral("3004"), QStringLiteral("3003")}));
    EXPECT_EQ(choice.row, 2);

    const ViewChoice none = choose(view, 5);
    EXPECT_EQ(none.title, QStringLiteral("Record Not Found"));
    EXPECT_EQ(none.refusal, QStringLiteral("The selected row shows no snipe: every field of a snipe in it is empty, so "
                                           "there is no snipe to edit."));
}

} // namespace

namespace LWEditManager {
namespace {

ViewLooks looksOf(const std::vector<QVariantList>& rows) {
    ViewLooks looks;
    for (const QVariantList& row : rows)
        looks.Add(row);
    return looks;
}

// What a view shows, as a record command compares it with what the user saw: the same rows in
// another order are the same view; a row more, less, or changed is another.
TEST(ViewLooks, TheSameRowsInAnyOrderAreTheSameViewAndAnyChangeIsAnother) {
    const QVariantList a{10, QStringLiteral("WATCHING")}, b{30.0, QStringLiteral("ERROR SENDING")},
        empty{QVariant(), QStringLiteral("")};
    const ViewLooks seen = looksOf({a, b, empty});
    const struct {
        const char* name;
        std::vector<QVariantList> rows;
        bool same;
    } cases[] = {
        {"the same rows", {a, b, empty}, true},
        {"sorted otherwise", {empty, b, a}, true},
        {"a number held by another type", {QVariantList{10.0, QStringLiteral("WATCHING")}, b, empty}, true},
        {"one row's value changed", {QVariantList{11, QStringLiteral("WATCHING")}, b, empty}, false},
        {"two rows' values swapped between them",
         {QVariantList{30.0, QStringLiteral("WATCHING")}, QVariantList{10, QStringLiteral("ERROR SENDING")}, empty},
         false},
        {"a row twice, another gone", {a, a, empty}, false},
        {"a row more", {a, b, empty, a}, false},
        {"a row less", {a, b}, false},
        {"an empty field filled with an empty text",
         {a, b, QVariantList{QStringLiteral(""), QStringLiteral("")}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksOf(c.rows) == seen, c.same);
    }
}

} // namespace
} // namespace LWEditManager
