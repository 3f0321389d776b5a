// SQL that users write in alerts and grids is Jet's: what Jet gives for it is what the
// translated statement must give here, or it is refused with the form named.

#include "platform/ado/tests/AdoFixture.h"

#include "platform/ado/JetSql.h"
#include "tests/support/FakeClock.h"

namespace lw::ado::test {
namespace {

// Each row: a user's Jet SQL over the fixture below and the rows Jet gives for it.
struct JetCase {
    const char* jet;
    QStringList jetGives;
    bool ordered = true; // false: Jet promises no order among these rows
};

class JetDialectTest : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        // Status has no collation of its own, as a column a view computes; dates are stored ISO text.
        exec(QStringLiteral("CREATE TABLE Auctions (Item TEXT(10) NOT NULL PRIMARY KEY, Status TEXT, "
                            "EndTime DATETIME, Price CURRENCY REAL, Relist BOOLEAN NOT NULL)"));
        exec(QStringLiteral("CREATE TABLE Bids (Bid_Item TEXT(10) NOT NULL, Bid_Amount CURRENCY REAL)"));
        exec(QStringLiteral("INSERT INTO Auctions VALUES "
                            "('A1', 'WATCHING', '2026-01-15 12:30:00', NULL, 1), "
                            "('A2', 'watching', '2026-01-16 11:00:00', 7, 0), "
                            "('A3', 'Banana',   '2026-01-17 09:00:00', 12.5, 0), "
                            "('A4', 'apple',    '2026-01-14 09:00:00', 3, 0)"));
        exec(QStringLiteral("INSERT INTO Bids VALUES ('A1', 5), ('A1', 6), ('A3', 1)"));
    }

    // The first column of every row of the user's Jet SQL, run as a view or an alert runs it.
    QStringList run(const QString& jetSql) {
        const QString sql = readOnlyQuery(conn->handle(), jetSql, site);
        QStringList values;
        for (auto rs = conn->Execute(sql); !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Fields()[0].Value();
            values << (v.isNull() ? QStringLiteral("<Null>") : v.toString());
        }
        return values;
    }

    template <std::size_t N> void expectJetResults(const JetCase (&cases)[N]) {
        for (const JetCase& c : cases) {
            SCOPED_TRACE(c.jet);
            QStringList got;
            try {
                got = run(QString::fromUtf8(c.jet));
            } catch (const lw::Error& e) {
                ADD_FAILURE() << "refused: " << e.description().toStdString();
                continue;
            }
            QStringList expected = c.jetGives;
            if (!c.ordered) {
                got.sort();
                expected.sort();
            }
            EXPECT_EQ(got, expected);
        }
    }

    // The site clock reads 12:00 and so does the machine's.
    const QDateTime site = lw::wallTime(2026, 1, 15, 12, 0, 0);
    lw::test::ScopedFakeClock clock{site};
};

TEST_F(JetDialectTest, UserSqlGivesWhatJetGives) {
    const JetCase cases[] = {
        // A date and a number of days: an hour after the site time.
        {"SELECT Item FROM Auctions WHERE EndTime > #*EBAYTIME*# AND EndTime < #*EBAYTIME*# + 1/24", {"A1"}},
        // Now() is a date too: the auctions ending within the next day.
        {"SELECT Item FROM Auctions WHERE EndTime < Now() + 1 AND EndTime > Now() ORDER BY EndTime", {"A1", "A2"}},
        {"SELECT Item FROM Auctions WHERE EndTime >= Date() - 1 AND EndTime < Date() ORDER BY Item", {"A4"}},
        // Text compares and sorts without regard to case.
        {"SELECT Item FROM Auctions WHERE Status = 'watching' ORDER BY Item", {"A1", "A2"}},
        {"SELECT Status FROM Auctions WHERE Item IN ('A3', 'A4') ORDER BY Status", {"apple", "Banana"}},
        {"SELECT Item FROM Auctions WHERE Status IN (\"APPLE\", \"banana\") ORDER BY Item", {"A3", "A4"}},
        // & takes Null as an empty text; + joins two texts.
        {"SELECT \"price: \" & Price FROM Auctions WHERE Item = 'A1'", {"price: "}},
        {"SELECT \"a\" + \"b\"", {"ab"}},
        {"SELECT \"a\" & 1 + 2", {"a3"}}, // & binds less tightly than +
        // / divides in floating point; \ and Mod are whole-number operators.
        {"SELECT 7/2", {"3.5"}},
        {"SELECT 7 \\ 2", {"3"}},
        {"SELECT 7 Mod 2", {"1"}},
        // Jet's True is -1; a Yes/No column is stored 0/1.
        {"SELECT Item FROM Auctions WHERE Relist = -1", {"A1"}},
        {"SELECT Item FROM Auctions WHERE Relist = Yes", {"A1"}},
        {"SELECT Item FROM Auctions WHERE Relist = False ORDER BY Item", {"A2", "A3", "A4"}},
        // TOP n keeps the rows that tie with the n-th.
        {"SELECT TOP 1 Item FROM Auctions ORDER BY EndTime DESC", {"A3"}},
        {"SELECT TOP 3 Item FROM Auctions ORDER BY Status", {"A1", "A2", "A3", "A4"}, false},
        {"SELECT DISTINCTROW Item FROM Auctions WHERE Price > 5 ORDER BY Item", {"A2", "A3"}},
        {"SELECT Left$(Status, 3) FROM Auctions WHERE Item = 'A3'", {"Ban"}},
        {"SELECT Item FROM Auctions WHERE EndTime > #15-Jan-2026# AND EndTime < #Jan 16, 2026#", {"A1"}},
        {"SELECT #15-Dec-2026#", {"2026-12-15 00:00:00"}},
        // InStr without a start compares text as InStr with one does: without regard to case.
        {"SELECT Item FROM Auctions WHERE InStr(Status, \"ANA\") > 0", {"A3"}},
        {"SELECT InStr(\"Banana\", \"N\")", {"3"}},
    };
    expectJetResults(cases);
}

// Operators keep Jet's meaning and precedence where SQLite's differ.
TEST_F(JetDialectTest, OperatorsKeepJetsMeaning) {
    const JetCase cases[] = {
        {"SELECT -2^2", {"-4"}},
        {"SELECT 2^3^2", {"64"}},
        {"SELECT 7 \\ 2 * 2", {"1"}}, // * before \ .
        {"SELECT 10 Mod 3 * 2", {"4"}},
        {"SELECT 7.5 \\ 2", {"4"}}, // operands rounded half to even
        {"SELECT -7 Mod 2", {"-1"}},
        {"SELECT \"1\" + 2", {"3"}},
        {"SELECT Null + 1", {"<Null>"}},
        {"SELECT Null & Null", {"<Null>"}},
        {"SELECT 2.5 & \"\"", {"2.5"}},
        {"SELECT #1/2/2026 6:00# - #1/1/2026#", {"1.25"}},
        {"SELECT #1/1/2026# + 1.5", {"2026-01-02 12:00:00"}},
        {"SELECT Now() - 1/24", {"2026-01-15 11:00:00"}},
        {"SELECT (1 = 1) + 1", {"0"}},
        {"SELECT Not 5", {"-6"}},
        // The operators that take whole numbers round a half to the even one, below zero too.
        {"SELECT Not 2.5", {"-3"}},
        {"SELECT Not -2.5", {"1"}},
        {"SELECT 2.5 \\ 1", {"2"}},
        {"SELECT -2.5 \\ 1", {"-2"}},
        {"SELECT 5 \\ 2.5", {"2"}},
        {"SELECT 2.5 Mod 2", {"0"}},
        {"SELECT -2.5 Mod 2", {"0"}},
        {"SELECT 2.5 And 3", {"2"}},
        {"SELECT True And 5", {"5"}},
        {"SELECT Item FROM Auctions WHERE Not Relist ORDER BY Item", {"A2", "A3", "A4"}},
        {"SELECT Item FROM Auctions WHERE Price Between 3 And 10 Or Status Like 'b%' ORDER BY Item",
         {"A2", "A3", "A4"}},
        {"SELECT Item FROM Auctions WHERE Item IN (SELECT Bid_Item FROM Bids WHERE Bid_Amount > 4)", {"A1"}},
        {"SELECT Item FROM Auctions WHERE Relist = (SELECT Max(Relist) FROM Auctions)", {"A2", "A3", "A4"}, false},
        {"SELECT Relist FROM Auctions ORDER BY Relist, Item", {"true", "false", "false", "false"}},
    };
    expectJetResults(cases);
}

// Null Or x is x where x is True (any number but 0, 1 as well as -1) and Null otherwise; Null
// And x is 0 where x is False and Null otherwise: the known operand decides alone, bit for bit.
TEST_F(JetDialectTest, NullOrAndGiveJetsResults) {
    const JetCase cases[] = {
        {"SELECT Null Or 1", {"1"}},
        {"SELECT Null Or -1", {"-1"}},
        {"SELECT Null Or 0", {"<Null>"}},
        {"SELECT 1 Or Null", {"1"}},
        {"SELECT -1 Or Null", {"-1"}},
        {"SELECT Null Or Null", {"<Null>"}},
        {"SELECT Null Or 6", {"6"}},
        {"SELECT Price Or 1 FROM Auctions WHERE Item = 'A1'", {"1"}}, // a Null read from a row
        {"SELECT Item FROM Auctions WHERE Price Or 1 ORDER BY Item", {"A1", "A2", "A3", "A4"}},
        {"SELECT Item FROM Auctions WHERE Price Or -1 ORDER BY Item", {"A1", "A2", "A3", "A4"}},
        {"SELECT Item FROM Auctions WHERE Price Or 0 ORDER BY Item", {"A2", "A3", "A4"}},
        {"SELECT Null And 1", {"<Null>"}},
        {"SELECT Null And -1", {"<Null>"}},
        {"SELECT Null And 0", {"0"}},
        {"SELECT 0 And Null", {"0"}},
        {"SELECT -1 And Null", {"<Null>"}},
        {"SELECT Null And Null", {"<Null>"}},
    };
    expectJetResults(cases);
}

// Round takes a half to the even digit and Val reads Jet's &H and &O forms: what Jet gives.
TEST_F(JetDialectTest, RoundAndValGiveJetsResults) {
    const JetCase cases[] = {
        {"SELECT Round(2.5)", {"2"}},
        {"SELECT Round(3.5)", {"4"}},
        {"SELECT Round(-2.5)", {"-2"}},
        {"SELECT Round(-3.5)", {"-4"}},
        {"SELECT Round(-0.5)", {"0"}},
        {"SELECT Round(2.51)", {"3"}},
        {"SELECT Round(Price) FROM Auctions WHERE Item = 'A3'", {"12"}}, // 12.5
        {"SELECT Round(7)", {"7"}},
        {"SELECT Round(\"2.5\")", {"2"}},
        {"SELECT Round(Null)", {"<Null>"}},
        {"SELECT Round(0.125, 2)", {"0.12"}},
        {"SELECT Round(0.375, 2)", {"0.38"}},
        {"SELECT Round(-0.125, 2)", {"-0.12"}},
        {"SELECT Round(1234.5678, 2)", {"1234.57"}},
        // A decimal rounds as written, as Jet's Currency holds it, not as its nearest binary
        // fraction (2.675 is 2.67499999... there, 1.005 is 1.00499999...).
        {"SELECT Round(2.675, 2)", {"2.68"}},
        {"SELECT Round(2.665, 2)", {"2.66"}},
        {"SELECT Round(1.005, 2)", {"1"}},
        {"SELECT Round(0.045, 2)", {"0.04"}},
        {"SELECT Round(-2.675, 2)", {"-2.68"}},
        // Val: &H and &O give a 16-bit Integer when the number fits one, else a 32-bit Long.
        {"SELECT Val(\"&H10\")", {"16"}},
        {"SELECT Val(\"&h1f\")", {"31"}},
        {"SELECT Val(\" &H 1 0\")", {"16"}},
        {"SELECT Val(\"&H7FFF\")", {"32767"}},
        {"SELECT Val(\"&H8000\")", {"-32768"}},
        {"SELECT Val(\"&HFFFF\")", {"-1"}},
        {"SELECT Val(\"&H10000\")", {"65536"}},
        {"SELECT Val(\"&H80000000\")", {"-2147483648"}},
        {"SELECT Val(\"&HFFFFFFFF\")", {"-1"}},
        {"SELECT Val(\"&H1G\")", {"1"}},
        {"SELECT Val(\"&HG\")", {"0"}},
        {"SELECT Val(\"&O17\")", {"15"}},
        {"SELECT Val(\"&o177777\")", {"-1"}},
        {"SELECT Val(\"&O8\")", {"0"}},
        {"SELECT Val(\"12.5 kg\")", {"12.5"}},
    };
    expectJetResults(cases);
    // Jet's errors: no places below zero, and no &H number past 32 bits (an overflow).
    for (const char* jet : {"SELECT Round(2.5, -1)", "SELECT Val(\"&H100000000\")", "SELECT Round(2.5, Null)"})
        EXPECT_NE(errorNumber([&] { run(QString::fromUtf8(jet)); }), 0) << jet;
}

// What is not taken is refused with its name, before anything runs; Jet's own errors stay errors.
TEST_F(JetDialectTest, FormsNotTakenAreRefusedByName) {
    const struct {
        const char* jet;
        const char* message;
    } cases[] = {
        {"SELECT TOP 10 PERCENT Item FROM Auctions",
         "The query uses TOP 10 PERCENT: this form of Jet SQL is not taken here."},
        {"SELECT Item FROM Auctions WHERE Relist Xor Price > 1",
         "The query uses Xor: this form of Jet SQL is not taken here."},
        {"SELECT Format$(Price, \"0.00\") FROM Auctions",
         "The query uses Format$: this form of Jet SQL is not taken here."},
        {"SELECT DISTINCTROW Item FROM Auctions INNER JOIN Bids ON Item = Bid_Item",
         "The query uses DISTINCTROW over more than one table: this form of Jet SQL is not taken here."},
        {"TRANSFORM Count(Item) SELECT Status FROM Auctions GROUP BY Status PIVOT Relist",
         "The query uses TRANSFORM: this form of Jet SQL is not taken here."},
        {"SELECT * FROM Auctions IN 'other.mdb'",
         "The query uses IN with another database: this form of Jet SQL is not taken here."},
        {"SELECT Item INTO Copy FROM Auctions",
         "The query uses SELECT ... INTO: this form of Jet SQL is not taken here."},
        {"SELECT Item FROM Auctions WHERE Price > ALL (SELECT Bid_Amount FROM Bids)",
         "The query uses ALL (a subquery): this form of Jet SQL is not taken here."},
        {"SELECT Item FROM Auctions WHERE Status Like \"[a-c]%\"",
         "The query uses Like with a [character list]: this form of Jet SQL is not taken here."},
        {"SELECT Item FROM Auctions WHERE Status Not Like 'x' & \"[!a]%\"",
         "The query uses Like with a [character list]: this form of Jet SQL is not taken here."},
        // Jet's trims take one argument; SQLite's second would cost its text times its own length.
        {"SELECT LTrim(Status, 'W') FROM Auctions",
         "The query uses LTrim with more than one argument: this form of Jet SQL is not taken here."},
        {"SELECT Item FROM Auctions WHERE Price >", "Syntax error: the query ends too early."},
        {"SELECT Item FROM Auctions WHERE Price > 1 Status", "Syntax error in query expression near 'Status'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorDescription([&] { run(QString::fromUtf8(c.jet)); }), QString::fromUtf8(c.message)) << c.jet;

    // Jet's errors while the query runs.
    for (const char* jet : {"SELECT Left$(Price, 1) FROM Auctions WHERE Item = 'A1'", "SELECT 1/0", "SELECT 5 \\ 0",
                            "SELECT \"abc\" + 1"})
        EXPECT_NE(errorNumber([&] { run(QString::fromUtf8(jet)); }), 0) << jet;
}

} // namespace
} // namespace lw::ado::test
