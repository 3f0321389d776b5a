/*
 * Checks the locale-independent decimal helpers, the pane sizes and view mode worked out from
 * stored splitter values, the refresh ticker, and the per-row states of the auction list model.
 * The AuctionRowStates fixture builds a folder from SQL, loads the column table for its kind, and
 * fills the model from the folder's first-field ascending recordset. It then runs RefreshRowStates
 * once with inputs read at 12:00 on the 15th. The tests read cell text, icon keys and foreground
 * colours back through the model's own column mapping.
 */
#include "LWViewManager/AuctionLayout.h"
#include "LWViewManager/AuctionListModel.h"
#include "LWViewManager/AuctionRecords.h"
#include "LWViewManager/ViewSettings.h"
#include "ViewFixture.h"

#include <QLocale>

using namespace LWViewManager;
using namespace LWViewManager::layout;

namespace {

// ParseDecimal takes a dot or a comma as the decimal mark and ignores surrounding spaces. Any
// trailing text, an empty string, or a grouped form such as "1.000,5" gives no value.
TEST(AuctionLayout, SplitterValuesReadWhateverLocaleWroteThem) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"0.5", 0.5}, {"0,25", 0.25}, {"2000", 2000}, {" 1234.5 ", 1234.5}, {".75", 0.75},
                 {"", {}},     {"abc", {}},    {"0.5x", {}},   {"1.000,5", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimal(QString::fromLatin1(c.text)), c.value);
    }
    // Under a German default locale FormatDecimal still writes a dot, so the text round-trips
    // through ParseDecimal. The default goes back to C afterwards so later tests see the usual
    // locale.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FormatDecimal(0.375), "0.375");
    EXPECT_EQ(ParseDecimal(FormatDecimal(0.375)), 0.375);
    QLocale::setDefault(QLocale::c());
}

// Of the 600-pixel height, 30 + 20 + 9 leaves 541 pixels, and half of that truncates to 270 for
// the auctions pane. The lists pane takes the width left after the bar and the tree: 800 - 9 - 133
// = 658.
TEST(AuctionLayout, PanesFollowTheStoredSplittersAndModesFollowThePanes) {
    // 800 by 600 inside, a 30-pixel toolbar, a 20-pixel status bar, 9-pixel bars.
    PaneSizes s = Sizes(800, 600, 30, 20, 9, 2000, 0.5);
    EXPECT_EQ(s.tree, 133);
    EXPECT_EQ(s.lists, 800 - 9 - 133);
    EXPECT_EQ(s.auctions, 270);
    EXPECT_EQ(s.auctions + s.snipes, 600 - 30 - 20 - 9);
    // TopFraction turns the auctions height back into the stored fraction, here within 1e-9 of
    // 0.5.
    EXPECT_NEAR(TopFraction(600, 30, s.auctions), 0.5, 1e-9);
    // A stored tree wider than half the window is used as stored; nothing goes below 0.
    EXPECT_EQ(Sizes(800, 600, 30, 20, 9, 9000, 0.5).tree, 600);
    // A fraction above 1 gives the auctions pane all the room and leaves snipes at 0. ModeOf then
    // reports Auctions.
    s = Sizes(800, 600, 30, 20, 9, 2000, 5.0);
    EXPECT_EQ(s.snipes, 0);
    EXPECT_EQ(ModeOf(s.auctions, s.snipes), ViewMode::Auctions);
    // In a 40-pixel-high window the bars take more than the height (40 - 59 < 0), so both panes
    // clamp to 0.
    s = Sizes(100, 40, 30, 20, 9, 2000, 0.5);
    EXPECT_EQ(s.auctions, 0);
    EXPECT_EQ(s.snipes, 0);
    // A zero auctions height gives Snipes, and two non-zero heights give Split.
    EXPECT_EQ(ModeOf(0, 200), ViewMode::Snipes);
    EXPECT_EQ(ModeOf(100, 100), ViewMode::Split);
}

// t0 is 12:00:00.9. At +4 s (12:00:04.9) only four whole-second boundaries have passed, so the
// 5-second period has not run out. At +4.2 s (12:00:05.1) five have passed and the tick fires. At
// +8 s (12:00:08.9) only three have passed since the last firing, so period 5 waits but period 3
// fires on the same call. A period of 0 never fires.
TEST(AuctionLayout, TheRefreshComesAfterThePeriodInWholeSecondsAndZeroSwitchesItOff) {
    const QDateTime t0 = lw::wallTime(2026, 1, 15, 12, 0, 0).addMSecs(900);
    RefreshTicker ticker;
    EXPECT_FALSE(ticker.Tick(t0, 5)); // the first tick only notes the time
    EXPECT_FALSE(ticker.Tick(t0.addSecs(4), 5));
    EXPECT_TRUE(ticker.Tick(t0.addMSecs(4200), 5)); // 12:00:05.1: five second boundaries
    EXPECT_FALSE(ticker.Tick(t0.addSecs(8), 5));
    EXPECT_TRUE(ticker.Tick(t0.addSecs(8), 3)); // a changed period counts at once

    RefreshTicker off;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(off.Tick(t0.addSecs(i), 0));
}

class AuctionRowStates : public lw::test::ViewFixture {
protected:
    // The recordset is the folder sorted on field 0 ascending. All row states are worked out at
    // one fixed wall time, so the expected time-left texts are exact.
    void load(AuctionListModel& model, const QString& sql, const QString& kind) {
        cAuctionGrid folder;
        folder.Load("f", "f", "", kind, "", sql);
        auto table = std::make_shared<cTable>();
        table->LoadData(kind);
        model.Load(*folder.rstRecords(0, true), table);
        model.RefreshRowStates(model.ReadInputs(lw::wallTime(2026, 1, 15, 12, 0, 0)));
    }
    // Maps a column position in the cTable to the model's column index.
    int column(const AuctionListModel& model, long position) { return model.ColumnOf(position); }
};

// HotAuctions is 10: item 2 with 11 bids is hot, item 1 with 10 is not. Time left is
// days:hours:minutes:seconds, so 3599 s shows as "00:00:59:59". An auction already ended shows
// "OVER" with the "auction" icon, and one with no end time shows no time left with the "green"
// icon.
TEST_F(AuctionRowStates, IconsTimeLeftAndColoursFollowTheRows) {
    settings::Write(settings::HotAuctions, "10");
    const QDateTime now = lw::wallTime(2026, 1, 15, 12, 0, 0);
    struct Case {
        const char* item;
        QDateTime start, end;
        int bids;
        const char* timeLeft;
        const char* icon;
        quint32 colour;
        bool hot, isNew;
    } cases[] = {
        {"1", now.addDays(-1), now.addSecs(3599), 10, "00:00:59:59", "red", 0xFF, false, true},
        {"2", now.addDays(-2).addSecs(7200), now.addSecs(23 * 3600), 11, "00:23:00:00", "yellow", 0x80, true, false},
        {"3", QDateTime(), now.addDays(1), 0, "01:00:00:00", "green", 0, false, false},
        {"4", now, now.addSecs(-1), 0, "OVER", "auction", 0x808080, false, true},
        {"5", QDateTime(), QDateTime(), 0, "", "green", 0, false, false},
    };
    // Missing start or end times are stored as null, not as invalid dates.
    for (const Case& c : cases)
        run("INSERT INTO WatchAuctions (WAuc_Item, WAuc_StartDate, WAuc_EndTime, WAuc_Bids) VALUES (?, ?, ?, ?)",
            {c.item, c.start.isValid() ? QVariant(c.start) : QVariant(), c.end.isValid() ? QVariant(c.end) : QVariant(),
             c.bids});
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('alice', 'x', 'CA')");
    // Only item 3 has a snipe, so only its column 1 carries the "snipe" icon.
    addSnipe("3", "alice", 5, "WATCHING");

    AuctionListModel model(AuctionListModel::Kind::WatchAuction);
    load(model, "SELECT * FROM [IWatchAuctions]", "WatchAuction");
    ASSERT_EQ(model.rowCount(), 5);
    const cTablePtr& t = model.Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int row = model.RowOf({c.item, ""});
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.Text(row, column(model, t->TimeLeftCol)), c.timeLeft);
        EXPECT_EQ(model.IconKey(row, column(model, t->AuctionCol)), c.icon);
        const QModelIndex itemCell = model.index(row, column(model, t->AuctionCol));
        // The foreground colour is checked on the item cell and on the column next to it. Both
        // must carry the row's colour.
        EXPECT_EQ(model.data(itemCell, AuctionListModel::ForeColorRole).toUInt(), c.colour);
        EXPECT_EQ(model.data(itemCell.siblingAtColumn(itemCell.column() + 1), AuctionListModel::ForeColorRole).toUInt(),
                  c.colour);
        EXPECT_EQ(model.IconKey(row, 1), QString(std::string_view(c.item) == "3" ? "snipe" : ""));
        EXPECT_EQ(model.IconKey(row, 2), c.hot ? "hot" : "");
        EXPECT_EQ(model.IconKey(row, 3), c.isNew ? "new" : "");
    }

    // Later refreshes move the time left on; the snipe icon stays until the next re-query.
    run("DELETE FROM Snipes");
    // An hour later item 1 (3599 s left at 12:00) has ended. The snipe icon on item 3 survives the
    // deleted Snipes row because RefreshRowStates does not re-run the folder query.
    model.RefreshRowStates(model.ReadInputs(now.addSecs(3600)));
    const int first = model.RowOf({"1", ""});
    EXPECT_EQ(model.Text(first, column(model, t->TimeLeftCol)), "OVER");
    EXPECT_EQ(model.IconKey(model.RowOf({"3", ""}), 1), "snipe");
}

// Snipe rows are keyed by auction and bidder, so alice and bob on 1001 are separate rows. Each row
// gets its icon from its own status, and both rows show the same auction time.
TEST_F(AuctionRowStates, SnipeRowsShowTheirStatus) {
    addThreeSnipes();
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'y', 'NY')");
    addSnipe("1001", "bob", 1, "CANCELLED");
    AuctionListModel model(AuctionListModel::Kind::Snipe);
    load(model, "SELECT * FROM [ISnipes]", "Snipe");
    // The site clock stands at 12:00:00 on the 15th; each snipe shows its own auction's time.
    const struct {
        const char* item;
        const char* bidder;
        const char* icon;
        const char* timeLeft;
    } cases[] = {{"1001", "alice", "watch", "00:00:05:30"},
                 {"1002", "alice", "star", "01:02:00:00"},
                 {"1003", "alice", "error", "OVER"},
                 {"1001", "bob", "cancelled", "00:00:05:30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.bidder);
        const int row = model.RowOf({c.item, c.bidder});
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.IconKey(row, 1), c.icon);
        EXPECT_EQ(model.Text(row, model.ColumnOf(model.Table()->TimeLeftCol)), c.timeLeft);
    }
    // A later refresh moves every snipe's time on.
    model.RefreshRowStates(model.ReadInputs(lw::wallTime(2026, 1, 15, 12, 5, 0)));
    // Five minutes on, 5 min 30 s left becomes 30 s, and 1 day 2 h becomes 1 day 1 h 55 min.
    EXPECT_EQ(model.Text(model.RowOf({"1001", "bob"}), model.ColumnOf(model.Table()->TimeLeftCol)), "00:00:00:30");
    EXPECT_EQ(model.Text(model.RowOf({"1002", "alice"}), model.ColumnOf(model.Table()->TimeLeftCol)), "01:01:55:00");
}

} // namespace
