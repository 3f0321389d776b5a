// Edit Selected Record on views of the user's own that do not show the key of a snipe: each row
// opens the snipe the view's own query gives it, however alike rows look, sorted, filtered and
// cut as the view is; where the query cannot give one (a snipe joined to a snipe, rows grouped,
// rows of another table united), a row opens none and says why. A save in the editor changes the
// row's snipe and no other; another writer's changes between the view's read and the command
// never put another snipe in its place.
#include "RecordCommandsFixture.h"
#include "LWEditManager/ui/cEditMaster.h"

#include <QAbstractButton>
#include <QHash>

using namespace LWViewManager;

namespace {

// What a row shows ("Anchor | 10 | WATCHING"), and what Edit Selected Record on it does: open
// one of the snipes `opens` names ("4001/alice 4002/alice": each row that shows this opens
// another of them), or, starting with "!", open none and say "<title>|<start of the words>".
struct RowWant {
    const char* shows;
    const char* opens;
};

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

class RowRecords : public lw::test::RecordCommandsTest {
protected:
    void SetUp() override {
        RecordCommandsTest::SetUp();
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'x', 'CA')"));
        seed();
    }
    // Six watched auctions, the last without a snipe; on Anchor a snipe of alice and one of bob.
    void seed() {
        run(QStringLiteral("DELETE FROM Snipes"));
        run(QStringLiteral("DELETE FROM WatchAuctions"));
        const struct {
            const char* item;
            const char* description;
        } auctions[] = {{"4001", "Anchor"}, {"4002", "Bell"}, {"4003", "Candle"}, {"4004", "Drum"},
                        {"4005", "Easel"},  {"4006", "Fan"},  {"4007", "Globe"}};
        for (const auto& a : auctions)
            addAuction(QString::fromLatin1(a.item), QString::fromLatin1(a.description), 5,
                       lw::wallTime(2026, 1, 20, 10, 0, 0));
        m_bids.clear();
        const struct {
            const char* item;
            const char* bidder;
            double bid;
            const char* status;
        } snipes[] = {{"4001", "alice", 10, "WATCHING"},     {"4001", "bob", 20, "WATCHING"},
                      {"4002", "alice", 10, "WATCHING"},     {"4003", "alice", 10, "WATCHING"},
                      {"4004", "alice", 20, "WATCHING"},     {"4005", "bob", 10, "WATCHING"},
                      {"4007", "alice", 30, "ERROR SENDING"}};
        for (const auto& s : snipes) {
            addSnipe(QString::fromLatin1(s.item), QString::fromLatin1(s.bidder), s.bid, QString::fromLatin1(s.status));
            m_bids.insert(QString::fromLatin1(s.item) + u'/' + QString::fromLatin1(s.bidder), s.bid);
        }
    }
    QString rowText(int row) const {
        QStringList cells;
        for (int c = 0; c < window->Model()->columnCount(); ++c)
            cells << window->Model()->Text(row, c);
        return cells.join(QStringLiteral(" | "));
    }
    // The snipe the editor shows, as "4001/alice"; empty for none.
    static QString editorsSnipe() {
        auto* editor = qobject_cast<LWEditManager::EditorForm*>(shownEditor());
        if (!editor || !editor->Engine())
            return QString();
        LWEditManager::RecordStore& records = editor->Engine()->Records();
        const auto current = records.Current();
        if (!current)
            return QString();
        return current->values.value(records.ColumnIndex(QStringLiteral("Sni_Auction"))).toString() + u'/' +
               current->values.value(records.ColumnIndex(QStringLiteral("Sni_Bidder"))).toString();
    }
    // Edit Selected Record on the row selected: what `opens` says (as RowWant). An opened snipe is
    // returned after a Maximum Bid of 777 saved in the editor changed it and no other.
    QString command(const QString& opens) {
        prompts.prompter.clear();
        LWEditManager::EditorForms::CloseAll();
        QApplication::processEvents();
        if (opens.startsWith(u'!'))
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        editSelectedRecord();
        if (opens.startsWith(u'!')) {
            const QStringList said = opens.mid(1).split(u'|');
            if (!lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000)) {
                ADD_FAILURE() << "nothing said; the editor shows " << editorsSnipe().toStdString();
                return QString();
            }
            EXPECT_EQ(prompts.prompter.last().title, said.value(0));
            EXPECT_TRUE(prompts.prompter.last().text.startsWith(said.value(1)))
                << prompts.prompter.last().text.toStdString();
            QApplication::processEvents();
            EXPECT_FALSE(shownEditor()) << "an editor opened on " << editorsSnipe().toStdString();
            return QString();
        }
        if (!lw::test::waitFor([&] { return shownEditor() != nullptr; }, 20000)) {
            ADD_FAILURE() << "no editor opened: "
                          << (prompts.prompter.asked().empty() ? std::string()
                                                               : prompts.prompter.last().text.toStdString());
            return QString();
        }
        const QString snipe = editorsSnipe();
        auto* editor = qobject_cast<LWEditManager::EditorForm*>(shownEditor());
        editor->NavButton(LWEditManager::cEditMaster::Edit)->click();
        editor->findChild<QLineEdit*>(QStringLiteral("txtFields_1"))->setText(QStringLiteral("777"));
        editor->NavButton(LWEditManager::cEditMaster::Save)->click();
        EXPECT_EQ(conn->Execute(QStringLiteral("SELECT group_concat(Sni_Auction || '/' || Sni_Bidder) FROM Snipes "
                                               "WHERE Sni_MaximumBid = 777"))
                      ->Collect(0)
                      .toString(),
                  snipe)
            << "the save changed another snipe";
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
        const QStringList key = snipe.split(u'/');
        run(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = ? WHERE Sni_Auction = ? AND Sni_Bidder = ?"),
            {m_bids.value(snipe), key.value(0), key.value(1)});
        return snipe;
    }
    // The command on every row of a view of `sql`, each as `want` says for what it shows.
    void everyRow(const QString& sql, const std::vector<RowWant>& want) {
        open(sql);
        QHash<QString, QString> opens;
        QHash<QString, QStringList> left; // of the snipes rows that show alike open, those not opened yet
        int count = 0;
        for (const RowWant& w : want) {
            opens.insert(QString::fromUtf8(w.shows), QString::fromUtf8(w.opens));
            const QStringList snipes = QString::fromUtf8(w.opens).split(u' ');
            left.insert(QString::fromUtf8(w.shows), w.opens[0] == '!' ? QStringList() : snipes);
            count += w.opens[0] == '!' ? 1 : int(snipes.size());
        }
        const int rows = window->Model()->rowCount();
        ASSERT_EQ(rows, count);
        for (int row = 0; row < rows; ++row) {
            const QString shows = rowText(row);
            SCOPED_TRACE(QStringLiteral("row %1: %2").arg(row).arg(shows).toStdString());
            ASSERT_TRUE(opens.contains(shows)) << "the view shows a row not expected";
            selectRow(row);
            const QString snipe = command(opens.value(shows));
            if (HasFatalFailure())
                return;
            if (!opens.value(shows).startsWith(u'!')) {
                EXPECT_TRUE(left[shows].removeOne(snipe)) << "opened " << snipe.toStdString();
            }
            window->RefreshGrid(true);
            ASSERT_TRUE(lw::test::waitForRecords(window));
            ASSERT_EQ(window->Model()->rowCount(), rows);
        }
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
    }

    QHash<QString, double> m_bids; // each snipe's Maximum Bid as seeded
};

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
    const struct {
        const char* name;
        QString sql;
        std::vector<RowWant> rows;
    } cases[] = {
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
        seed();
        open(QStringLiteral("SELECT Sni_MaximumBid, Sni_Status FROM Snipes WHERE Sni_Status = 'WATCHING'"));
        ASSERT_EQ(window->Model()->rowCount(), 6);
        selectRow(2);
        ASSERT_EQ(rowText(2), QStringLiteral("10 | WATCHING"));
        if (*c.change)
            run(QString::fromLatin1(c.change));
        const QString opened = command(QString::fromLatin1(c.opens));
        if (c.opens[0] != '!') {
            EXPECT_EQ(opened, QString::fromLatin1(c.opens));
        }
        LWEditManager::EditorForms::CloseAll();
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
        QApplication::processEvents();
    }
}

} // namespace
