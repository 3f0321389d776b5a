#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewSql.h"
#include "ViewFixture.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/WaitFor.h"

#include <QThreadPool>
#include <sqlite3.h>

using LWViewManager::OpenViewQuery;
using LWViewManager::ReplaceEbayTime;
using LWViewManager::WithSortOrder;

namespace {

long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const lw::Error& e) {
        return e.number() ? e.number() : -1;
    }
    return 0;
}

} // namespace

TEST(ViewSql, SortOrderReplacesOnlyTheStatementsOwnTrailingOrderBy) {
    struct Case {
        const char* sql;
        const char* column;
        bool ascending;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM [Isnipes]", "Sni_MaximumBid", false, "SELECT * FROM [Isnipes] ORDER BY [Sni_MaximumBid] DESC"},
        {"SELECT * FROM T order by X", "Y", true, "SELECT * FROM T ORDER BY [Y] ASC"},
        {"SELECT * FROM T ORDER BY X DESC, Z  ", "Y", true, "SELECT * FROM T ORDER BY [Y] ASC"},
        // Not the statement's own clause: a subquery's and a string's stay.
        {"SELECT * FROM (SELECT * FROM T ORDER BY X) AS S", "Y", true,
         "SELECT * FROM (SELECT * FROM T ORDER BY X) AS S ORDER BY [Y] ASC"},
        {"SELECT * FROM T WHERE Note = 'see order by list'", "Y", false,
         "SELECT * FROM T WHERE Note = 'see order by list' ORDER BY [Y] DESC"},
        {"SELECT * FROM T WHERE A = \"x Order By y\"", "Y", true,
         "SELECT * FROM T WHERE A = \"x Order By y\" ORDER BY [Y] ASC"},
        // A limit stays after the new sort.
        {"SELECT * FROM T ORDER BY X LIMIT 5", "Y", true, "SELECT * FROM T ORDER BY [Y] ASC LIMIT 5"},
        // A comment changes nothing sorted: the sort never goes into one.
        {"SELECT * FROM T WHERE A = 1 -- mine", "Y", true, "SELECT * FROM T WHERE A = 1 ORDER BY [Y] ASC"},
        {"SELECT * FROM T /* all */ ORDER BY X -- by x\nLIMIT 5", "Y", false,
         "SELECT * FROM T ORDER BY [Y] DESC LIMIT 5"},
        {"SELECT * FROM T -- mine\nLIMIT 5", "Y", true, "SELECT * FROM T ORDER BY [Y] ASC LIMIT 5"},
        // The appended column is quoted, whatever its name holds.
        {"SELECT * FROM T", "Order Date]; DROP", true, "SELECT * FROM T ORDER BY [Order Date; DROP] ASC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithSortOrder(QString::fromUtf8(c.sql), QString::fromUtf8(c.column), c.ascending),
                  QString::fromUtf8(c.expected))
            << c.sql;
}

TEST(ViewSql, SiteTimeGoesInAsIsoTextEverywhere) {
    const QDateTime t = lw::wallTime(2026, 3, 4, 5, 6, 7);
    EXPECT_EQ(ReplaceEbayTime(QStringLiteral("a > '*EBAYTIME*' AND b < #*EBAYTIME*# AND c = '*ebaytime*'"), t),
              QStringLiteral("a > '2026-03-04 05:06:07' AND b < #2026-03-04 05:06:07# AND c = '*ebaytime*'"));
}

class ViewQueryTest : public lw::test::ViewFixture {};

TEST_F(ViewQueryTest, SiteTimePlaceholderSelectsByTheSiteClock) {
    addThreeSnipes();
    // The clock stands at 12:00; auctions 1001 and 1002 end later, 1003 ended at 11:00.
    for (const char* sql : {"SELECT * FROM WatchAuctions WHERE WAuc_EndTime > '*EBAYTIME*'",
                            "SELECT * FROM WatchAuctions WHERE WAuc_EndTime > #*EBAYTIME*#"}) {
        const auto rst = OpenViewQuery(conn, QString::fromLatin1(sql));
        EXPECT_EQ(rst->RecordCount(), 2) << sql;
    }
    clock.clock.advance(10 * 60 * 1000);
    EXPECT_EQ(OpenViewQuery(conn, QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_EndTime > '*EBAYTIME*'"))
                  ->RecordCount(),
              1);
}

TEST_F(ViewQueryTest, OnlyOneReadingStatementRuns) {
    addThreeSnipes();
    for (const char* sql : {"DELETE FROM Snipes", "UPDATE Snipes SET Sni_Status = 'CANCELLED'",
                            "SELECT 1; DELETE FROM Snipes", "DROP TABLE Snipes", "ATTACH 'x.db' AS x"})
        EXPECT_NE(errorOf([&] { OpenViewQuery(conn, QString::fromLatin1(sql)); }), 0) << sql;
    EXPECT_EQ(OpenViewQuery(conn, QStringLiteral("SELECT * FROM Snipes"))->RecordCount(), 3);
}

TEST_F(ViewQueryTest, AQueryRunningPastItsLimitIsCut) {
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
                       "INSERT INTO N SELECT x FROM c"));
    const QString crossJoin = QStringLiteral("SELECT COUNT(*) FROM N a, N b, N c");
    EXPECT_EQ(errorOf([&] { OpenViewQuery(conn, crossJoin, 50); }), LWViewManager::kQueryTimedOut);
    // The limit ends with the query: the connection runs the next one in full.
    EXPECT_EQ(OpenViewQuery(conn, QStringLiteral("SELECT COUNT(*) FROM N a, N b"))->Collect(0).toLongLong(), 9000000);
}

// One call that repeats a character as often as asked runs for seconds past the length bound
// (it stops keeping them, not making them), and no time limit can cut it: the window's quick
// read leaves such SQL to a worker at once, and a read the user waits for on the window's
// thread refuses it in words. Formats with a small literal width and precision run as ever.
TEST_F(ViewQueryTest, APrintfThatCouldRepeatForSecondsNeverRunsOnTheWindowsThread) {
    const char* repeating[] = {
        "SELECT 1 AS n WHERE printf('%.*c', 2147483647, 'x') IS NULL",
        "SELECT 1 AS n WHERE FORMAT('%!.2147483647c', 'x', 1) IS NULL",
        "SELECT 1 AS n FROM Snipes WHERE printf(Sni_Status, 2147483647, 'x') IS NULL",
        "SELECT 1 AS n WHERE printf('%-*d', 2147483647, 1) IS NULL",
    };
    for (const char* sql : repeating) {
        EXPECT_FALSE(LWViewManager::TryViewQuery(conn, QString::fromLatin1(sql), 10)) << sql;
        EXPECT_EQ(errorOf([&] { OpenViewQuery(conn, QString::fromLatin1(sql), 2000); }), LWViewManager::kValueTooLong)
            << sql;
    }
    const auto plain = LWViewManager::TryViewQuery(
        conn, QStringLiteral("SELECT printf('%.2f|%5d|%.3s', 2.5, 7, 'abcdef') AS n"), 1000);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Collect(0).toString(), QStringLiteral("2.50|    7|abc"));
    // Format with one or two arguments is Jet's, whatever its arguments: it repeats nothing.
    addThreeSnipes();
    const QString jetFormat = QStringLiteral(
        "SELECT Format(WAuc_EndTime, \"yyyy-mm-dd\") AS n FROM WatchAuctions WHERE Format(WAuc_Price) = '80'");
    const auto quick = LWViewManager::TryViewQuery(conn, jetFormat, 1000);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->Collect(0).toString(), QStringLiteral("2026-01-16"));
    EXPECT_EQ(errorOf([&] { OpenViewQuery(conn, jetFormat, 2000); }), 0);
}

namespace {

QString pragmaOf(const lw::ado::ConnectionPtr& connection, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection->handle(), pragma, -1, &statement, nullptr);
    QString value;
    if (statement && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return value;
}

} // namespace

TEST_F(ViewQueryTest, APragmaGetsPastNoCheckAndTheReaderIsReadOnlyBeforeEveryUse) {
    addThreeSnipes();
    for (const char* sql : {"EXPLAIN PRAGMA locking_mode=EXCLUSIVE", "EXPLAIN PRAGMA query_only=0",
                            "explain query plan pragma busy_timeout=0", "PRAGMA locking_mode=EXCLUSIVE"})
        EXPECT_NE(errorOf([&] { OpenViewQuery(conn, QString::fromLatin1(sql)); }), 0) << sql;
    const lw::ado::ConnectionPtr reader = LWViewManager::ReaderFor(conn);
    ASSERT_NE(reader, conn);
    EXPECT_EQ(pragmaOf(reader, "PRAGMA locking_mode"), QStringLiteral("normal"));
    // Whatever changed the shared reader since (nothing that the checks let through can), the
    // next view query finds it read-only, waiting briefly and locking only while it reads.
    sqlite3_exec(reader->handle(), "PRAGMA query_only=0; PRAGMA locking_mode=EXCLUSIVE; PRAGMA busy_timeout=0", nullptr,
                 nullptr, nullptr);
    EXPECT_EQ(OpenViewQuery(conn, QStringLiteral("SELECT * FROM Snipes"))->RecordCount(), 3);
    EXPECT_EQ(pragmaOf(reader, "PRAGMA query_only"), QStringLiteral("1"));
    EXPECT_EQ(pragmaOf(reader, "PRAGMA locking_mode"), QStringLiteral("normal"));
    EXPECT_EQ(pragmaOf(reader, "PRAGMA busy_timeout"), QString::number(lw::ado::kInteractiveBusyTimeoutMs));
    EXPECT_NO_THROW(run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED' WHERE Sni_Auction = '1001'")));
}

TEST_F(ViewQueryTest, TheTablesAViewReadsAreNamedThroughItsStoredQuery) {
    const QStringList tables = LWViewManager::TablesOfViewQuery(conn, QStringLiteral("SELECT * FROM [Isnipes]"));
    EXPECT_TRUE(tables.contains(QStringLiteral("Snipes"), Qt::CaseInsensitive)) << tables.join(',').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("WatchAuctions"), Qt::CaseInsensitive))
        << tables.join(',').toStdString();
    EXPECT_FALSE(tables.contains(QStringLiteral("Categories"), Qt::CaseInsensitive)) << tables.join(',').toStdString();
}

TEST_F(ViewQueryTest, StoppedReadsEndAtOnceAndTellNobody) {
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
                       "INSERT INTO N SELECT x FROM c"));
    // Minutes of work each, unless stopped.
    const QString crossJoin = QStringLiteral("SELECT COUNT(*) FROM N a, N b, N c, N d");
    QObject context;
    int told = 0;
    std::atomic<int> started{0};
    QStringList errors;
    std::vector<LWViewManager::ReadTicket> tickets;
    for (int i = 0; i < 2; ++i)
        tickets.push_back(LWViewManager::ReadInBackground(
            conn, &context,
            [&](const lw::ado::ConnectionPtr& reader) {
                ++started;
                LWViewManager::OpenReaderQuery(reader, crossJoin);
            },
            [&](const QString&) { ++told; }));
    ASSERT_TRUE(lw::test::waitFor([&] { return started == 2; }));
    tickets[0]->Stop();            // one window closed
    LWViewManager::StopAllReads(); // the program ends
    EXPECT_TRUE(LWViewManager::WaitForReads(20000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told, 0);
}
