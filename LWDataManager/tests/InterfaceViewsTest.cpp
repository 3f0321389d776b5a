// What the interface views list, how they are kept, and that plain SQLite reads them.
#include "DataManagerFixture.h"

#include "LWDataManager/InterfaceQueries.h"
#include "LWDataManager/cDataRoutines.h"

#include <QProcess>
#include <QStandardPaths>

using namespace LWDataManager::test;

namespace {

// Fixture whose SetUp gives each test a fresh database with one category, two users, two watched
// auctions, one snipe, two auctions and two bidder transactions. The rows are chosen so each view
// has rows to keep and rows to drop: A1 is sold by 'me' and A2 by 'stranger', and W2 uses category
// 0 rather than the added category 5.
class InterfaceViews : public DataManagerFixture {
protected:
    void SetUp() override {
        c = openFresh();
        // Rows go in parent first: category 5 before W1 names it, and user 'me' before the snipe
        // and transaction that name him. The next test must drop the relationships before it can
        // write rows that point at nothing.
        for (const char* sql : {
                 "INSERT INTO Categories (Cat_Index, Cat_Name) VALUES (5, 'Toys')",
                 "INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('me', 'p')",
                 "INSERT INTO WatchAuctions (WAuc_Item, WAuc_Price, WAuc_Category) VALUES ('W1', 0.5, 5)",
                 "INSERT INTO WatchAuctions (WAuc_Item, WAuc_Price, WAuc_Category) VALUES ('W2', 12, 0)",
                 "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('W1', 'me', 1234.5)",
                 "INSERT INTO Auctions (Auc_Item, Auc_Seller, Auc_Price) VALUES ('A1', 'me', 3)",
                 "INSERT INTO Auctions (Auc_Item, Auc_Seller) VALUES ('A2', 'stranger')",
                 "INSERT INTO SellerAuctions (SAuc_Item) VALUES ('A1')",
                 "INSERT INTO SellerAuctions (SAuc_Item) VALUES ('A2')",
                 "INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('alt', 'p')",
                 "INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('A1', 'me')",
                 "INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('A1', 'alt')",
             })
            run(c, QLatin1String(sql));
    }
    // Connection the tests read through. Resetting it closes the file so that a later open()
    // starts a new opening.
    LWTypeLibrary::ConnectionPtr c;
};

// Each case pairs a query on one view with the rows it must return, fields joined by '|'. W1's
// price 0.5 shows as ".50" and category 0 shows as DEFAULT. Only A1 of the two seller auctions
// appears, and A2, sold by 'stranger', is left out. IBidderAuctions gives A1 twice, once for each
// of its two transactions. ICategories lists the built-in 0 DEFAULT row beside Toys.
TEST_F(InterfaceViews, ListTheRowsTheirRecordKindsShow) {
    const struct {
        const char* sql;
        QStringList want;
    } cases[] = {
        {"SELECT WAuc_Item, REPLACE_WAuc_Price, Cat_Name FROM IWatchAuctions ORDER BY WAuc_Item",
         {QStringLiteral("W1|.50|Toys"), QStringLiteral("W2|12.00|DEFAULT")}},
        {"SELECT Sni_Auction, REPLACE_WAuc_Price, REPLACE_Sni_MaximumBid, Bas_Name, Sni_Status FROM ISnipes",
         {QStringLiteral("W1|.50|1234.50|DEFAULT|WATCHING")}},
        {"SELECT SAuc_Item, REPLACE_Auc_Price, Inv_Description, Cat_Name FROM ISellerAuctions",
         {QStringLiteral("A1|3.00||DEFAULT")}},
        {"SELECT Auc_Item FROM IBidderAuctions", {QStringLiteral("A1"), QStringLiteral("A1")}},
        {"SELECT Cat_Index, Cat_Name FROM ICategories ORDER BY Cat_Index",
         {QStringLiteral("0|DEFAULT"), QStringLiteral("5|Toys")}},
    };
    // Streaming the SQL names the failing case in the test output.
    for (const auto& k : cases)
        EXPECT_EQ(rows(c, QLatin1String(k.sql)), k.want) << k.sql;
}

TEST_F(InterfaceViews, JoinedRowsThatAreMissingLeaveEmptyFieldsOrNoRow) {
    // A category or basket that is not there, as rows written before the relationships held.
    lw::ado::Catalog(*c).dropKey(QStringLiteral("WatchAuctions"), QStringLiteral("CategoriesWatchAuctions"));
    lw::ado::Catalog(*c).dropKey(QStringLiteral("Snipes"), QStringLiteral("BasketsSnipes"));
    lw::ado::Catalog(*c).dropKey(QStringLiteral("Snipes"), QStringLiteral("WatchAuctionsSnipes"));
    run(c, QStringLiteral("UPDATE WatchAuctions SET WAuc_Category = 99 WHERE WAuc_Item = 'W2'"));
    run(c, QStringLiteral("UPDATE Snipes SET Sni_Basket = 99"));
    run(c, QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('gone', 'me')"));
    // W2 still appears, with an empty Cat_Name. The snipe on 'gone' gives no row at all, and W1's
    // snipe shows an empty Bas_Name.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT WAuc_Item, Cat_Name FROM IWatchAuctions WHERE WAuc_Item = 'W2'")),
              QStringList{QStringLiteral("W2|")});
    EXPECT_EQ(rows(c, QStringLiteral("SELECT Sni_Auction, Bas_Name FROM ISnipes")), QStringList{QStringLiteral("W1|")});
}

// Dropping a view and reopening checks that the opening puts ISnipes back and, since reports stays
// empty, does so without reporting a problem.
TEST_F(InterfaceViews, MissingViewComesBackAtTheNextOpening) {
    lw::ado::Catalog(*c).dropView(QStringLiteral("ISnipes"));
    c.reset();
    c = open();
    EXPECT_TRUE(LWDataManager::cDataRoutines::LWViewExists(QStringLiteral("ISnipes"), c));
    EXPECT_TRUE(reports.isEmpty());
}

// Setting the Interfaces meta version to 5 makes the next opening rebuild the views. A procedure
// sitting under a view's name is removed and the view is made in its place. A view altered to show
// Usr_Password is replaced by one that does not show it. The recorded version then reads 6.
TEST_F(InterfaceViews, OlderVersionReplacesThemAllAndAProcedureGivesWayToItsView) {
    lw::ado::Catalog catalog(*c);
    catalog.dropView(QStringLiteral("ITaxRates"));
    catalog.appendProcedure(QStringLiteral("ITaxRates"), QStringLiteral("SELECT 1 AS one"));
    catalog.dropView(QStringLiteral("IUsers"));
    catalog.appendView(QStringLiteral("IUsers"), QStringLiteral("SELECT Usr_UserName, Usr_Password FROM Users"));
    LWDataManager::cDataRoutines::LWSetMetaVersion(QStringLiteral("Interfaces"), 5, c);
    c.reset();

    c = open();
    lw::ado::Catalog after(*c);
    // The procedure is gone, and the ASSERT stops the test before the view is used if the view is
    // missing.
    EXPECT_FALSE(after.procedure(QStringLiteral("ITaxRates")).has_value());
    ASSERT_TRUE(after.view(QStringLiteral("ITaxRates")).has_value());
    EXPECT_FALSE(after.view(QStringLiteral("IUsers"))->commandText.contains(QStringLiteral("Usr_Password")));
    EXPECT_EQ(LWDataManager::cDataRoutines::LWGetMetaVersion(QStringLiteral("Interfaces"), c), 6);
}

// Runs the external sqlite3 tool read-only on the closed file. The script runs integrity_check,
// then foreign_key_check, then one count per interface view. -bail stops at the first error, so a
// view the tool cannot compile shows up in the exit code and on stderr.
TEST_F(InterfaceViews, PlainSqliteToolReadsTheDatabaseAndEveryView) {
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    c.reset(); // the file as the program leaves it
    QString script = QStringLiteral("PRAGMA integrity_check;\nPRAGMA foreign_key_check;\n");
    for (const LWDataManager::InterfaceQuery& q : LWDataManager::interfaceQueries())
        script += QStringLiteral("SELECT '%1', count(*) FROM (SELECT * FROM %1);\n").arg(q.name);
    QProcess tool;
    tool.start(sqlite3, {QStringLiteral("-readonly"), QStringLiteral("-bail"), dbPath()});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write(script.toUtf8());
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    // integrity_check prints "ok". foreign_key_check prints nothing when there are no violations.
    // Each count prints "name|n".
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("ok"));
    // After "ok" is taken off, the lines must number exactly one per view, so any foreign key
    // violation row would make the count too large. IWatchAuctions counts both seeded rows.
    ASSERT_EQ(lines.size(), qsizetype(LWDataManager::interfaceQueries().size()));
    EXPECT_EQ(lines.filter(QStringLiteral("IWatchAuctions|")), QStringList{QStringLiteral("IWatchAuctions|2")});
}

} // namespace
