// Edit Selected Record on data views whose rows do not show the key of the editor's records:
// each row's record is the one the view's own query gives it, sorted and filtered as the view
// is. A save in the editor changes the record the row shows, and only that one.
#include "RecordCommandsFixture.h"
#include "LWEditManager/ui/cEditMaster.h"

#include <QAbstractButton>
#include <QComboBox>

using namespace LWViewManager;

namespace {

class RecordCommandsWithoutKey : public lw::test::RecordCommandsTest {
protected:
    // What Edit Selected Record on a row must do: open the record whose key column `keyColumn`
    // holds `opened`, or (`opened` empty) open none and tell `said` (its start) under `title`.
    struct Expected {
        QString opened;
        QString title;
        QString said;
    };
    // Runs Edit Selected Record on every row of the open view. An opened record is checked by its
    // key, then `typed` is saved into the editor's control `field`: `savedTo` (SQL giving the
    // keys holding it) must find exactly that record; `restore` (SQL) puts the record back and
    // the view is read again.
    void everyRow(const QString& form, const QString& keyColumn, const std::function<Expected(int row)>& expected,
                  const QString& field, const QString& typed, const QString& savedTo, const QString& restore) {
        const int rows = window->Model()->rowCount();
        ASSERT_GT(rows, 0);
        for (int row = 0; row < rows; ++row) {
            SCOPED_TRACE(QStringLiteral("row %1: %2").arg(row).arg(rowText(row)).toStdString());
            const Expected want = expected(row);
            prompts.prompter.clear();
            if (want.opened.isEmpty())
                prompts.prompter.answer(lw::PromptAnswer::Ok);
            LWEditManager::EditorForms::CloseAll();
            QApplication::processEvents();
            selectRow(row);
            editSelectedRecord();
            if (want.opened.isEmpty()) {
                ASSERT_TRUE(lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000));
                EXPECT_EQ(prompts.prompter.last().title, want.title);
                EXPECT_TRUE(prompts.prompter.last().text.startsWith(want.said))
                    << prompts.prompter.last().text.toStdString();
                QApplication::processEvents();
                EXPECT_FALSE(shownEditor(form)) << "an editor opened";
                continue;
            }
            ASSERT_TRUE(lw::test::waitFor([&] { return shownEditor(form) != nullptr; }, 20000))
                << (prompts.prompter.asked().empty() ? std::string() : prompts.prompter.last().text.toStdString());
            auto* editor = qobject_cast<LWEditManager::EditorForm*>(shownEditor(form));
            ASSERT_TRUE(editor && editor->Engine());
            LWEditManager::RecordStore& records = editor->Engine()->Records();
            const auto current = records.Current();
            ASSERT_TRUE(current);
            EXPECT_EQ(current->values.value(records.ColumnIndex(keyColumn)).toString(), want.opened);
            editor->NavButton(LWEditManager::cEditMaster::Edit)->click();
            editor->findChild<QLineEdit*>(field)->setText(typed);
            editor->NavButton(LWEditManager::cEditMaster::Save)->click();
            EXPECT_EQ(conn->Execute(savedTo)->Collect(0).toString(), want.opened) << "the save changed another record";
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
            run(restore);
            window->RefreshGrid(true);
            ASSERT_TRUE(lw::test::waitForRecords(window));
            ASSERT_EQ(window->Model()->rowCount(), rows);
        }
    }
    // The text of row `row`'s cells, for the trace.
    QString rowText(int row) const {
        QStringList cells;
        for (int c = 0; c < window->Model()->columnCount(); ++c)
            cells << window->Model()->Text(row, c);
        return cells.join(QStringLiteral(" | "));
    }
    QString cell(int row, const QString& field) const {
        return window->Model()->Text(row, int(window->Model()->FieldNames().indexOf(field)));
    }
};

// The shipped "All Cancellations" grid shows every field of a cancellation but its number: sorted
// by each of its columns in turn (columns of the joined auctions among them), filtered by a
// column of the joined auctions and through the view's own query name, each row opens the
// cancellation it shows, and a purpose saved there goes to that one.
TEST_F(RecordCommandsWithoutKey, TheShippedCancellationsGridOpensEachRowsCancellationSortedAndFilteredAsTheViewIs) {
    run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('bob'), ('carol')"));
    const struct {
        const char* item;
        const char* description;
        double price;
        const char* end;
    } auctions[] = {{"2001", "Zither", 40, "2026-01-20 10:00:00"},
                    {"2002", "Abacus", 7.5, "2026-01-18 10:00:00"},
                    {"2003", "Mirror", 120, "2026-01-19 10:00:00"}};
    for (const auto& a : auctions)
        run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Description, Auc_Price, Auc_EndTime) "
                           "VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(a.item), QString::fromLatin1(a.description), a.price, QString::fromLatin1(a.end)});
    run(QStringLiteral("INSERT INTO Cancellations (BidC_Auction, BidC_Bidder, BidC_Purpose, BidC_Status, "
                       "BidC_CancelDate) VALUES "
                       "('2001', 'bob', 'Mistyped amount', 'Waiting Confirmation', '2026-01-10 10:00:00'), "
                       "('2002', 'carol', 'Wrong item', 'Ready to Send', '2026-01-11 09:00:00'), "
                       "('2003', 'bob', 'Changed mind', 'Ready to Send', NULL), "
                       "('2001', 'carol', 'Seller asked', 'Successfully Executed', '2026-01-09 08:00:00')"));
    const auto theRowsOwn = [this](int row) {
        return Expected{
            conn->Execute(QStringLiteral("SELECT BidC_Index FROM Cancellations WHERE BidC_Auction = ? "
                                         "AND BidC_Bidder = ?"),
                          {cell(row, QStringLiteral("BidC_Auction")), cell(row, QStringLiteral("BidC_Bidder"))})
                ->Collect(0)
                .toString(),
            {},
            {}};
    };
    const auto checkEveryRow = [&] {
        everyRow(QStringLiteral("frmCancellations"), QStringLiteral("BidC_Index"), theRowsOwn,
                 QStringLiteral("txtFields_3"), QStringLiteral("Saved here"),
                 QStringLiteral("SELECT group_concat(BidC_Index) FROM Cancellations WHERE BidC_Purpose = 'Saved here'"),
                 QStringLiteral("UPDATE Cancellations SET BidC_Purpose = 'Was ' || BidC_Index "
                                "WHERE BidC_Purpose = 'Saved here'"));
    };

    open(QStringLiteral("SELECT * FROM [Icancellations]"), QStringLiteral("Cancellation"));
    ASSERT_EQ(window->Model()->rowCount(), 4);
    QList<QAction*> sorts;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->objectName().startsWith(QLatin1String("mnuSortCategory")))
            sorts << action;
    ASSERT_GE(sorts.size(), 8);
    for (int i = 0; i < sorts.size(); ++i) {
        QAction* sort = window->findChild<QAction*>(QStringLiteral("mnuSortCategory%1").arg(i));
        ASSERT_TRUE(sort);
        SCOPED_TRACE(QStringLiteral("sorted by %1").arg(sort->text()).toStdString());
        sort->trigger();
        ASSERT_TRUE(lw::test::waitForRecords(window));
        checkEveryRow();
        if (HasFatalFailure())
            return;
    }
    window->close();
    ASSERT_TRUE(WaitForReads(20000));

    const struct {
        const char* sql;
        int rows;
    } filters[] = {{"SELECT * FROM [Icancellations] WHERE Auc_Price > 20", 3},
                   {"SELECT * FROM [Icancellations] WHERE Icancellations.BidC_Status = 'Ready to Send'", 2}};
    for (const auto& filtered : filters) {
        SCOPED_TRACE(filtered.sql);
        open(QString::fromLatin1(filtered.sql), QStringLiteral("Cancellation"));
        ASSERT_EQ(window->Model()->rowCount(), filtered.rows);
        checkEveryRow();
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
    }
}

// A view of the user's own joining watched auctions to their snipes, without the snipes' key:
// six snipes alike (a Maximum Bid of 10, watching) sorted by that tied column, one alike with
// three snipes the inner join leaves out (their watched auction gone), a watched auction
// without a snipe. Each row opens the snipe the view's query joins to it, and a Maximum Bid of
// 777 saved there goes to that snipe; the row without one opens none and says why.
TEST_F(RecordCommandsWithoutKey, AUsersJoinViewOpensTheSnipeEachRowShows) {
    const char* alike[] = {"Anchor", "Bell", "Candle", "Drum", "Easel", "Fan"};
    for (int i = 0; i < 6; ++i) {
        const QString item = QString::number(4001 + i);
        addAuction(item, QString::fromLatin1(alike[i]), 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
        addSnipe(item, QStringLiteral("alice"), 10, QStringLiteral("WATCHING"));
    }
    const struct {
        const char* item;
        const char* description;
        double bid; // 0: no snipe
    } others[] = {{"4007", "Globe", 25}, {"4008", "Hat", 30}, {"4009", "Ink", 40}, {"4010", "Jug", 0}};
    for (const auto& o : others) {
        addAuction(QString::fromLatin1(o.item), QString::fromLatin1(o.description), 1,
                   lw::wallTime(2026, 1, 20, 10, 0, 0));
        if (o.bid > 0)
            addSnipe(QString::fromLatin1(o.item), QStringLiteral("alice"), o.bid, QStringLiteral("WATCHING"));
    }
    // Snipes whose watched auction another program removed: they look like Hat's.
    run(QStringLiteral("PRAGMA foreign_keys = OFF"));
    for (const char* item : {"9001", "9002", "9003"})
        addSnipe(QString::fromLatin1(item), QStringLiteral("alice"), 30, QStringLiteral("WATCHING"));
    run(QStringLiteral("PRAGMA foreign_keys = ON"));

    QHash<QString, Expected> byDescription{
        {QStringLiteral("Brass lamp"), {QStringLiteral("1001"), {}, {}}},
        {QStringLiteral("Clock, \"mantel\""), {QStringLiteral("1002"), {}, {}}},
        {QStringLiteral("Old map"), {QStringLiteral("1003"), {}, {}}},
        {QStringLiteral("Globe"), {QStringLiteral("4007"), {}, {}}},
        {QStringLiteral("Ink"), {QStringLiteral("4009"), {}, {}}},
        {QStringLiteral("Hat"), {QStringLiteral("4008"), {}, {}}},
        {QStringLiteral("Jug"),
         {{},
          QStringLiteral("Record Not Found"),
          QStringLiteral("The selected row shows no snipe: the view joins it")}},
    };
    for (int i = 0; i < 6; ++i)
        byDescription.insert(QString::fromLatin1(alike[i]), {QString::number(4001 + i), {}, {}});
    const auto expected = [&](int row) {
        const QString description = cell(row, QStringLiteral("WAuc_Description"));
        return byDescription.value(description, Expected{{}, QStringLiteral("unexpected row"), description});
    };
    for (const char* join : {"LEFT JOIN", "INNER JOIN"}) {
        SCOPED_TRACE(join);
        open(QStringLiteral("SELECT WatchAuctions.WAuc_Description, Snipes.Sni_MaximumBid, Snipes.Sni_Status FROM "
                            "WatchAuctions %1 Snipes ON Snipes.Sni_Auction = WatchAuctions.WAuc_Item "
                            "ORDER BY Snipes.Sni_MaximumBid")
                 .arg(QLatin1String(join)));
        ASSERT_EQ(window->Model()->rowCount(), QLatin1String(join) == QLatin1String("LEFT JOIN") ? 13 : 12);
        everyRow(QStringLiteral("frmSnipeEdit"), QStringLiteral("Sni_Auction"), expected, QStringLiteral("txtFields_1"),
                 QStringLiteral("777"),
                 QStringLiteral("SELECT group_concat(Sni_Auction) FROM Snipes WHERE Sni_MaximumBid = 777"),
                 QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = CASE Sni_Auction WHEN '1001' THEN 9.5 WHEN '1002' "
                                "THEN 100 WHEN '1003' THEN 10 WHEN '4007' THEN 25 ELSE 40 END "
                                "WHERE Sni_MaximumBid = 777"));
        if (HasFatalFailure())
            return;
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
    }
}

} // namespace
