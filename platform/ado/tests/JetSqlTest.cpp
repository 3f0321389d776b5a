#include "platform/ado/tests/AdoFixture.h"

#include "platform/ado/JetSql.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

namespace lw::ado::test {
namespace {

// A bare SQLite database without the Jet functions: what any other SQLite tool sees.
class PlainSqlite {
public:
    PlainSqlite() { sqlite3_open(":memory:", &db); }
    ~PlainSqlite() { sqlite3_close(db); }
    QVariant eval(const QString& expr, const QVariant& x) {
        Statement st(db, QStringLiteral("SELECT ") + expr, QStringLiteral("test"));
        st.bindAll({x});
        st.step();
        return st.column(0);
    }
    sqlite3* db = nullptr;
};

using JetSqlTest = AdoTest;

// Jet's Format(x, "#.00"): the registered function (for SQL from users) and the built-in form
// stored in views must agree, and the built-in form must read the same without this program.
TEST_F(JetSqlTest, FormatHashPointZeroZeroTable) {
    struct Case {
        QVariant value;
        QVariant expected;
    };
    const Case cases[] = {
        {0.5, QStringLiteral(".50")},        {0, QStringLiteral(".00")},        {-0.5, QStringLiteral("-.50")},
        {1234.5, QStringLiteral("1234.50")}, {12.345, QStringLiteral("12.35")}, {QVariant(), QVariant()},
    };
    PlainSqlite plain;
    const QString builtin = formatDecimalsSql(QStringLiteral("?1"), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(scalar(translateJetSql(QStringLiteral("SELECT Format(?, \"#.00\")")), {c.value}), c.expected);
        EXPECT_EQ(plain.eval(builtin, c.value), c.expected);
    }
}

TEST_F(JetSqlTest, DateLiteralsBecomeIsoText) {
    struct Case {
        const char* jet;
        const char* iso;
    };
    const Case cases[] = {
        {"12/10/2002 15:33:03", "2002-12-10 15:33:03"}, // month first, as Jet reads it
        {"12/10/2002", "2002-12-10 00:00:00"},
        {"1/2/02 3:04:05 PM", "2002-01-02 15:04:05"},
        {"2002-12-10 15:33", "2002-12-10 15:33:00"},
        {"10 Dec 2002", "2002-12-10 00:00:00"},
        {"December 10, 2002 12:00 AM", "2002-12-10 00:00:00"},
        {"15:33:03", "1899-12-30 15:33:03"},
        {"15-Dec-2026", "2026-12-15 00:00:00"},
        {"15-Dec-26 10:30", "2026-12-15 10:30:00"},
        {"Dec-15-2026", "2026-12-15 00:00:00"},
        {"2026-Dec-15", "2026-12-15 00:00:00"},
        {"15 December 2026", "2026-12-15 00:00:00"},
        {"Sept. 1, 2026", "2026-09-01 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jetDateLiteralToIso(QLatin1String(c.jet)), QLatin1String(c.iso)) << c.jet;
    for (const char* bad : {"13/45/2002", "2/30/2002", "*EBAYTIME*", "soon", "25:00", "15-Decimal-2026", "31-Nov-2026"})
        EXPECT_EQ(errorNumber([&] { jetDateLiteralToIso(QLatin1String(bad)); }), err::kCommandError) << bad;
}

TEST_F(JetSqlTest, StatementsFromFilesAndUsersAreTranslated) {
    const QDateTime site = lw::wallTime(2002, 12, 10, 15, 33, 3);
    struct Case {
        const char* jet;
        const char* sqlite;
    };
    const Case cases[] = {
        {"SELECT * From ISnipes WHERE WAuc_EndTime > #*EBAYTIME*#",
         "SELECT * From ISnipes WHERE WAuc_EndTime > '2002-12-10 15:33:03'"},
        {"SELECT * FROM [IWatchAuctions] WHERE a < #12/10/2002 15:33:03# AND b = \"it's\"",
         "SELECT * FROM [IWatchAuctions] WHERE a < '2002-12-10 15:33:03' AND b COLLATE NOCASE = 'it''s'"},
        {"SELECT Left(a, 2) & Right(b,1), [T]![c] FROM T WHERE d LIKE 'x%'",
         "SELECT JetConcat(JetLeft(a, 2), JetRight(b, 1)), [T].[c] FROM T WHERE d LIKE 'x%'"},
        {"SELECT * FROM a LEFT JOIN b ON a.x = b.x", "SELECT * FROM a LEFT JOIN b ON a.x = b.x"},
        {"SELECT * FROM a JOIN b USING (x, y)", "SELECT * FROM a JOIN b USING (x, y)"},
        {"SELECT * FROM a LIMIT 5", "SELECT * FROM a LIMIT 5"},
        {"SELECT * FROM a LIMIT 5 OFFSET 2", "SELECT * FROM a LIMIT 5 OFFSET 2"},
        {"SELECT * FROM a LIMIT 2, 5", "SELECT * FROM a LIMIT 2, 5"},
        {"SELECT '#not a date#', \"*EBAYTIME*\"", "SELECT '#not a date#', '2002-12-10 15:33:03'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translateJetSql(QLatin1String(c.jet), site), QLatin1String(c.sqlite)) << c.jet;

    // Without the site time the placeholder stays, and inside # # it is no date.
    EXPECT_EQ(errorNumber([] { translateJetSql(QStringLiteral("SELECT 1 WHERE x > #*EBAYTIME*#")); }),
              err::kCommandError);
    EXPECT_EQ(errorNumber([] { translateJetSql(QStringLiteral("SELECT \"open")); }), err::kCommandError);
}

TEST_F(JetSqlTest, OnlyASingleReadingStatementPasses) {
    exec(QStringLiteral("CREATE TABLE T (a INTEGER)"));
    EXPECT_EQ(errorNumber([&] { requireReadOnly(conn->handle(), QStringLiteral("SELECT a FROM T;")); }), 0);
    EXPECT_EQ(
        errorNumber([&] { requireReadOnly(conn->handle(), QStringLiteral("WITH x AS (SELECT 1) SELECT * FROM x")); }),
        0);
    const char* refused[] = {
        "DELETE FROM T",
        "UPDATE T SET a = 1",
        "INSERT INTO T VALUES (1)",
        "DROP TABLE T",
        "SELECT a FROM T; DELETE FROM T",
        "ATTACH 'other.db' AS other", // SQLite calls it read-only; it creates a file
        "BEGIN",
        "SELEC a FROM T",
        "SELECT a FROM Missing",
        // SQLite calls these read-only, yet they change how the connection locks or write
        "PRAGMA locking_mode=EXCLUSIVE",
        "  pragma optimize",
        "PRAGMA table_info(T)",
    };
    for (const char* sql : refused)
        EXPECT_NE(errorNumber([&] { requireReadOnly(conn->handle(), QLatin1String(sql)); }), 0) << sql;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM T")), QVariant(qlonglong(0)));

    // A PRAGMA carried by EXPLAIN is refused before SQLite applies it while preparing.
    for (const char* sql : {"EXPLAIN PRAGMA locking_mode=EXCLUSIVE", "explain pragma query_only=1",
                            "EXPLAIN QUERY PLAN PRAGMA busy_timeout=0"})
        EXPECT_EQ(errorDescription([&] { requireReadOnly(conn->handle(), QLatin1String(sql)); }),
                  QStringLiteral("A PRAGMA statement cannot be run here: only a query that reads records can."))
            << sql;
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA locking_mode")), QVariant(QStringLiteral("normal")));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA query_only")), QVariant(qlonglong(0)));
    EXPECT_EQ(errorNumber([&] { requireReadOnly(conn->handle(), QStringLiteral("EXPLAIN SELECT a FROM T")); }), 0);

    // A user's alert SQL: translated, then checked, so a Jet "delete" never reaches the table.
    EXPECT_EQ(readOnlyQuery(conn->handle(), QStringLiteral("SELECT a FROM T WHERE a > #*EBAYTIME*#"),
                            lw::wallTime(2002, 12, 10)),
              QStringLiteral("SELECT a FROM T WHERE a > '2002-12-10 00:00:00'"));
    EXPECT_EQ(errorNumber([&] { readOnlyQuery(conn->handle(), QStringLiteral("DELETE FROM T WHERE a = \"x\"")); }),
              err::kCommandError);
}

// A PRAGMA read as a table runs as the query is stepped, where no PRAGMA statement shows; SQLite
// calls the query read-only. It is refused, named as SQLite knows it, however it is written.
TEST_F(JetSqlTest, APragmaReadAsATableIsRefusedByName) {
    exec(QStringLiteral("CREATE TABLE T (a INTEGER)"));
    const struct {
        const char* sql;
        const char* named;
    } cases[] = {
        {"SELECT *, '1001' AS Sni_Auction FROM pragma_optimize(65538)", "pragma_optimize"},
        {"SELECT * FROM main.PRAGMA_OPTIMIZE", "pragma_optimize"},
        {"SELECT a FROM T WHERE a IN (SELECT cid FROM pragma_table_info('T'))", "pragma_table_info"},
        {"SELECT name FROM T, pragma_database_list", "pragma_database_list"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorDescription([&] { readOnlyQuery(conn->handle(), QLatin1String(c.sql)); }),
                  QStringLiteral("The query reads %1, a PRAGMA in the form of a table: it cannot be run here, only a "
                                 "query that reads records can.")
                      .arg(QLatin1String(c.named)))
            << c.sql;
    }
    // A table whose name merely holds the word is read.
    exec(QStringLiteral("CREATE TABLE my_pragma_notes (a INTEGER)"));
    EXPECT_EQ(errorNumber([&] { requireReadOnly(conn->handle(), QStringLiteral("SELECT a FROM my_pragma_notes")); }),
              0);
}

// A rule is written without its column; the translation puts the column back in every term.
TEST_F(JetSqlTest, ValidationRulesAcceptAndRefuseAsJetDoes) {
    struct Case {
        const char* rule;
        QVariant value;
        bool accepted;
    };
    const Case cases[] = {
        {"\"WATCHING\" Or \"SUCCESSFULLY SENT\" Or \"CANCELLED\"", QStringLiteral("CANCELLED"), true},
        {"\"WATCHING\" Or \"SUCCESSFULLY SENT\" Or \"CANCELLED\"", QStringLiteral("ERROR"), false},
        {"\"y\" OR \"n\"", QStringLiteral("Y"), true}, // text compares without case
        {" > 0", 0.01, true},
        {" > 0", 0, false},
        {"Between 1 And 5", 5, true},
        {"Between 1 And 5", 6, false},
        {">= 0 And < 10", 10, false},
        {"Like \"A%\"", QStringLiteral("abc"), true},
        {"Not In (1, 2)", 2, false},
        {"Is Not Null", QVariant(), false},
        {"(\"a\" Or \"b\") And Not \"b\"", QStringLiteral("b"), false},
        {"<= #12/10/2002#", QStringLiteral("2002-12-09 10:00:00"), true},
        {"\"a\" Or \"b\"", QVariant(), true}, // Null passes a rule that does not forbid it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString check = jetRuleToSql(QLatin1String(c.rule), QStringLiteral("v"));
        const QVariant result = scalar(QStringLiteral("SELECT CASE WHEN %1 THEN 1 WHEN NOT (%1) THEN 0 END "
                                                      "FROM (SELECT ?1 COLLATE NOCASE AS v)")
                                           .arg(check),
                                       {c.value});
        EXPECT_EQ(result.isNull() || result.toInt() == 1, c.accepted) << check.toStdString();
    }
    EXPECT_EQ(errorNumber([] { jetRuleToSql(QStringLiteral("\"a\" Or"), QStringLiteral("v")); }), err::kCommandError);
}

TEST_F(JetSqlTest, DefaultsRoundTripBetweenJetAndSqlite) {
    struct Case {
        const char* jet;
        DataTypeEnum type;
        const char* sql;
        const char* back;
    };
    const Case cases[] = {
        {"\"WATCHING\"", adVarWChar, "'WATCHING'", "\"WATCHING\""},
        {"\"say \"\"hi\"\"\"", adVarWChar, "'say \"hi\"'", "\"say \"\"hi\"\"\""},
        {"0", adVarWChar, "0", "0"}, // MTp_Subject's bare 0: a new row's text reads "0"
        {"-1.5", adCurrency, "-1.5", "-1.5"},
        {"True", adBoolean, "1", "True"},
        {"False", adBoolean, "0", "False"},
        {"#12/10/2002#", adDate, "'2002-12-10 00:00:00'", "#2002-12-10 00:00:00#"},
        {"", adInteger, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        const QString sql = jetDefaultToSql(QLatin1String(c.jet), c.type);
        EXPECT_EQ(sql, QLatin1String(c.sql));
        EXPECT_EQ(sqlDefaultToJet(sql, c.type), QLatin1String(c.back));
    }
    EXPECT_EQ(errorNumber([] { jetDefaultToSql(QStringLiteral("Now()"), adDate); }), err::kCommandError);
}

TEST_F(JetSqlTest, TablesReadAreNamedThroughViews) {
    exec(QStringLiteral("CREATE TABLE Users (u TEXT)"));
    exec(QStringLiteral("CREATE TABLE Snipes (s TEXT, u TEXT)"));
    exec(QStringLiteral("CREATE VIEW Isnipes AS SELECT s FROM Snipes"));
    const QStringList throughView = tablesRead(conn->handle(), QStringLiteral("SELECT * FROM Isnipes"));
    EXPECT_TRUE(throughView.contains(QStringLiteral("Snipes"))) << throughView.join(',').toStdString();
    EXPECT_FALSE(throughView.contains(QStringLiteral("Users"))) << throughView.join(',').toStdString();
    EXPECT_EQ(tablesRead(conn->handle(), QStringLiteral("SELECT * FROM Users JOIN Snipes USING (u)")),
              (QStringList{"Users", "Snipes"}));
    EXPECT_NE(errorNumber([&] { tablesRead(conn->handle(), QStringLiteral("SELECT * FROM Missing")); }), 0);
}

} // namespace
} // namespace lw::ado::test
