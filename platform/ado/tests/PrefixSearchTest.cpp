// A Like or Glob whose pattern starts with characters of its own, in user SQL: the program's
// bounded Like and Glob stand in for SQLite's own, which SQLite's planner alone takes to an
// index. The translated query must give SQLite's own rows in every case and search the index
// as SQLite does.

#include "platform/ado/tests/AdoFixture.h"

#include "platform/ado/JetSql.h"

#include <sqlite3.h>

namespace lw::ado::test {
namespace {

class PrefixSearchTest : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        // Item compares without case, as the program's text columns; Code as a column another
        // tool made. Blobs, a malformed sequence ("caf" and an overlong é) and texts a number
        // would print as sit among them.
        exec(QStringLiteral("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Item TEXT(50) COLLATE NOCASE, Code TEXT, "
                            "Other INTEGER)"));
        exec(QStringLiteral("CREATE INDEX ItemIdx ON Items (Item)"));
        exec(QStringLiteral("CREATE INDEX CodeIdx ON Items (Code)"));
        const char* const items[] = {"10000", "100001", "1000", "10001",  "abc",  "ABD",   "aBc1",  "ab@x", "ab[x",
                                     "abz",   "abZz",   "ab{",  "café",   "CAFÉ", "Ärger", "ärger", "%x",   "a%b",
                                     "a_b",   "",       "ab`",  " 10000", "-5",   "Inf",   "a!%b"};
        int id = 0;
        for (const char* item : items)
            exec(QStringLiteral("INSERT INTO Items VALUES (?, ?, ?, ?)"),
                 {++id, QString::fromUtf8(item), QString::fromUtf8(item).toUpper(), id * 1000});
        exec(QStringLiteral("INSERT INTO Items VALUES (100, NULL, NULL, NULL), (101, x'3130303030', x'414231', 10000), "
                            "(102, x'616263', x'616263', 1), (103, CAST(x'636166E083A9' AS TEXT), "
                            "CAST(x'434146E083A9' AS TEXT), 100001)"));
        // A view of the table, one that joins a second SELECT of numbers to it, one over that,
        // and a table a WITH name hides.
        exec(QStringLiteral("CREATE VIEW Plain AS SELECT i.Id, i.Item FROM Items i"));
        exec(QStringLiteral(
            "CREATE VIEW Mixed AS SELECT Id, Item FROM Items UNION ALL SELECT Id + 1000, Other FROM Items"));
        exec(QStringLiteral("CREATE VIEW OverMixed AS SELECT Id, Item FROM Mixed"));
        exec(QStringLiteral("CREATE TABLE Shadow (Id INTEGER, Item TEXT)"));
        exec(QStringLiteral("INSERT INTO Shadow VALUES (1, 'abc')"));
    }

    // The first column of every row, or "error: ..." when the query fails.
    static QStringList rowsOf(sqlite3* db, const QString& sql) {
        sqlite3_stmt* stmt = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return {QStringLiteral("error")};
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? out : QStringList{QStringLiteral("error")};
    }
    // As the program runs user SQL: translated, on a connection with the bounded Like and Glob.
    QStringList ours(const QString& sql) {
        try {
            return rowsOf(conn->handle(), readOnlyQuery(conn->handle(), sql));
        } catch (const lw::Error&) {
            return {QStringLiteral("error")};
        }
    }
    // As SQLite runs it, with its own Like and Glob, on the same file.
    QStringList sqlites(const QString& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QStringList out = rowsOf(db, sql);
        sqlite3_close(db);
        return out;
    }
    // What the plan of the translated `sql` does with its tables.
    QString ourPlan(const QString& sql) {
        QStringList steps;
        for (auto rs = conn->Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + readOnlyQuery(conn->handle(), sql));
             !rs->Eof(); rs->MoveNext())
            steps << rs->Fields()[3].Value().toString();
        return steps.join(u'\n');
    }
};

TEST_F(PrefixSearchTest, TheRowsAreSQLitesOwnInEveryCase) {
    const char* const conditions[] = {
        "Item LIKE '10000%'",
        "Item LIKE '1000_'",
        "Item LIKE '1%'",
        "Item LIKE 'abc%'",
        "Item LIKE 'ABC%'",
        "Item LIKE 'ab@%'",
        "Item LIKE 'abz%'",
        "Item LIKE 'abZ%'",
        "Item LIKE 'ab%'",
        "Item LIKE 'ab`%'",
        "Item LIKE 'a!%%' ESCAPE '!'",
        "Item LIKE 'a%%' ESCAPE '%'",
        "Item LIKE 'a%b' ESCAPE '%'",
        "Item LIKE 'a__' ESCAPE '_'",
        "Item LIKE 'a_b' ESCAPE '_'",
        "Item LIKE 'a!!%' ESCAPE '!'",
        "Item LIKE 'ab!' ESCAPE '!'",
        "Item LIKE 'a%' ESCAPE 'ab'",
        "Item LIKE 'caf%'",
        "Item LIKE 'café%'",
        "Item LIKE 'CAFÉ'",
        "Item LIKE 'Ärger%'",
        "Item LIKE 'ärger%'",
        "Item LIKE '%bc'",
        "Item LIKE ''",
        "Item LIKE 'abc'",
        "Item LIKE '_bc'",
        "Item LIKE ' 1%'",
        "Item LIKE '-%'",
        "Item LIKE 'inf%'",
        "Item NOT LIKE 'ab%'",
        "NOT Item LIKE 'ab%'",
        "Item LIKE 'ab%' OR Id = 1",
        "Item GLOB 'ab*'",
        "Item GLOB 'AB*'",
        "Code GLOB 'AB*'",
        "Code GLOB 'ab*'",
        "Code GLOB 'A?3*'",
        "Code GLOB '[aA]B*'",
        "Code GLOB '10000*'",
        "Code GLOB 'CAF*'",
        "Code LIKE 'ab%'",
        "Other LIKE '1000%'",
    };
    for (const char* condition : conditions) {
        const QString sql =
            QStringLiteral("SELECT Id FROM Items WHERE %1 ORDER BY Id").arg(QString::fromUtf8(condition));
        EXPECT_EQ(ours(sql), sqlites(sql)) << condition;
    }
    // Where the name is not a text column of the schema: a subquery's, a WITH name over a
    // table's, an alias of the select list, an outer query's, a view's that joins numbers.
    const char* const elsewhere[] = {
        "SELECT Id FROM (SELECT Id, Other AS Item FROM Items) WHERE Item LIKE '1000%' ORDER BY Id",
        "WITH Shadow AS (SELECT Id, Other AS Item FROM Items) SELECT Id FROM Shadow WHERE Item LIKE '1000%' ORDER BY "
        "Id",
        "SELECT Id, Other AS Val FROM Items WHERE Val LIKE '1000%' ORDER BY Id",
        "SELECT Id FROM Items o WHERE EXISTS (SELECT 1 FROM Shadow WHERE Other LIKE '1000%') ORDER BY Id",
        "SELECT Id FROM Mixed WHERE Item LIKE '1000%' ORDER BY Id",
        "SELECT Id FROM OverMixed WHERE Item LIKE '1000%' ORDER BY Id",
        "SELECT Id FROM Plain WHERE Item LIKE '1000%' ORDER BY Id",
        "SELECT Items.Id FROM Items, Shadow WHERE Items.Item LIKE 'abc%' ORDER BY Items.Id",
        "SELECT Items.Id FROM Items JOIN Shadow USING (Item) WHERE Item LIKE 'abc%' ORDER BY Items.Id",
        "SELECT Id FROM Items WHERE Item LIKE (SELECT '1000' || '%') ORDER BY Id",
    };
    for (const char* sql : elsewhere)
        EXPECT_EQ(ours(QString::fromUtf8(sql)), sqlites(QString::fromUtf8(sql))) << sql;
}

TEST_F(PrefixSearchTest, APrefixSearchesTheIndexAsSQLitesOwnLikeDoes) {
    const struct {
        const char* sql;
        const char* step;
    } cases[] = {
        {"SELECT * FROM Items WHERE Item Like \"10000%\"", "SEARCH Items USING INDEX ItemIdx (Item>? AND Item<?)"},
        {"SELECT * FROM Items WHERE [Item] Like 'ab!%%' ESCAPE '!' AND Other > 0",
         "SEARCH Items USING INDEX ItemIdx (Item>? AND Item<?)"},
        {"SELECT i.Id FROM Items AS i WHERE i.Item Like 'caf%'",
         "SEARCH i USING COVERING INDEX ItemIdx (Item>? AND Item<?)"},
        {"SELECT * FROM Plain WHERE Item Like '1000%'", "SEARCH i USING COVERING INDEX ItemIdx (Item>? AND Item<?)"},
        {"SELECT * FROM Items WHERE Code Glob 'AB*'", "SEARCH Items USING INDEX CodeIdx (Code>? AND Code<?)"},
        // Neither SQLite's own searches an index here: a Glob compares case, the index of Item does not.
        {"SELECT * FROM Items WHERE Item Glob 'ab*'", "SCAN Items"},
        {"SELECT * FROM Items WHERE Item Like '%bc'", "SCAN Items"},
    };
    for (const auto& c : cases) {
        const QString plan = ourPlan(QString::fromUtf8(c.sql));
        EXPECT_TRUE(plan.contains(QString::fromUtf8(c.step))) << c.sql << "\n" << plan.toStdString();
    }
}

} // namespace
} // namespace lw::ado::test
