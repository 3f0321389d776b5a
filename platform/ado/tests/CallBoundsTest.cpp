// One call of LIKE, GLOB, replace or Jet's InStr runs to its end, whatever time limit the
// statement has: what one call may compare is bounded by the longest value the connection takes.

#include "platform/ado/tests/AdoFixture.h"

#include <sqlite3.h>

namespace lw::ado::test {
namespace {

class CallBoundsTest : public AdoTest {
protected:
    // The value of `sql` on `conn`, or "error" when it fails.
    QString ours(const QString& sql) {
        try {
            const QVariant v = scalar(sql);
            if (v.isNull())
                return QStringLiteral("NULL");
            return (v.typeId() == QMetaType::QString ? QStringLiteral("text ") : QStringLiteral("number ")) +
                   v.toString();
        } catch (const lw::Error&) {
            return QStringLiteral("error");
        }
    }
    // The same on a connection that has only SQLite's own functions.
    static QString sqlites(const QString& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_stmt* stmt = nullptr;
        QString out = QStringLiteral("error");
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_NULL:
                out = QStringLiteral("NULL");
                break;
            case SQLITE_INTEGER:
                out = QStringLiteral("number %1").arg(sqlite3_column_int64(stmt, 0));
                break;
            default:
                out = QStringLiteral("text ") +
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(CallBoundsTest, LikeGlobAndReplaceGiveSQLitesOwnResults) {
    for (const char* sql : {
             "SELECT 'Banana' LIKE 'b%'",
             "SELECT 'Banana' LIKE '%AN_'",
             "SELECT 'abc' NOT LIKE 'A%'",
             "SELECT 'a%b' LIKE 'a!%b' ESCAPE '!'",
             "SELECT 'axb' LIKE 'a!%b' ESCAPE '!'",
             "SELECT 'a_b' LIKE 'a!_%' ESCAPE '!'",
             "SELECT 'x' LIKE 'ab' ESCAPE 'ab'",
             "SELECT 'x' LIKE NULL",
             "SELECT NULL LIKE 'x'",
             "SELECT 'x' LIKE 'x' ESCAPE NULL",
             "SELECT 'Ärger' LIKE 'ä%'",
             "SELECT 'café' LIKE '%É'",
             "SELECT 'café' LIKE '%é'",
             "SELECT 12 LIKE '1%'",
             "SELECT like('%é%', 'café')",
             // An escape that is one of the wildcards is an escape only.
             "SELECT 'a%' LIKE 'a%%' ESCAPE '%'",
             "SELECT 'abc' LIKE 'a%%' ESCAPE '%'",
             "SELECT 'ab' LIKE 'a%b' ESCAPE '%'",
             "SELECT 'abc' LIKE 'a%' ESCAPE '%'",
             "SELECT 'a_' LIKE 'a__' ESCAPE '_'",
             "SELECT 'ax' LIKE 'a__' ESCAPE '_'",
             "SELECT 'axb' LIKE 'a%_' ESCAPE '_'",
             "SELECT 'aéb' LIKE 'a%é_' ESCAPE '%'",
             "SELECT 'a' || char(1) LIKE 'a' || char(1) || '%' ESCAPE '%'",
             "SELECT 'ab' LIKE 'ab_' ESCAPE '_'",
             // An escape of more than one byte, and one SQLite reads as a malformed character.
             "SELECT 'a%b' LIKE 'a€%b' ESCAPE '€'",
             "SELECT 'a%b' LIKE 'a😀%b' ESCAPE '😀'",
             "SELECT 'ab' LIKE 'ab' ESCAPE CAST(x'C3' AS TEXT)",
             "SELECT 'a' LIKE 'a' ESCAPE CAST(x'C3A9C3' AS TEXT)",
             "SELECT 'a%' LIKE 'a' || CAST(x'EFBFBD' AS TEXT) || '%' ESCAPE CAST(x'C3' AS TEXT)",
             // SQLite's own never matches a blob, on either side.
             "SELECT x'3130303030' LIKE '10000%'",
             "SELECT 'abc' LIKE x'6125'",
             "SELECT x'616263' GLOB 'a*'",
             "SELECT NULL LIKE x'41'",
             "SELECT x'41' LIKE NULL",
             "SELECT x'41' LIKE 'A' ESCAPE NULL",
             "SELECT 'abc' GLOB 'a*'",
             "SELECT 'abc' GLOB 'A*'",
             "SELECT 'abc' GLOB '[a-c]?c'",
             "SELECT 'a*c' GLOB 'a[*]c'",
             "SELECT NULL GLOB 'a'",
             "SELECT replace('banana', 'an', 'AN')",
             "SELECT replace('banana', '', 'x')",
             "SELECT replace('aaa', 'aa', 'b')",
             "SELECT replace('aaaa', 'a', '')",
             "SELECT replace('ééé', 'é', 'e')",
             "SELECT replace(NULL, 'a', 'b')",
             "SELECT replace('a', NULL, 'b')",
             "SELECT replace('a', 'a', NULL)",
             "SELECT replace('a', '', NULL)",
             "SELECT replace(12.5, '.', ',')",
             "SELECT typeof(replace(1, '1', '2'))",
         })
        EXPECT_EQ(ours(QString::fromUtf8(sql)), sqlites(QString::fromUtf8(sql))) << sql;
    // What replace builds stays within the length limit.
    conn->LimitValueLength(1000);
    EXPECT_EQ(ours(QStringLiteral("SELECT length(replace(hex(zeroblob(250)), '0', 'xy'))")), "number 1000");
    EXPECT_EQ(errorDescription([&] { scalar(QStringLiteral("SELECT replace(hex(zeroblob(251)), '0', 'xy')")); }),
              QStringLiteral("The query builds a value longer than 1000 bytes, the most one value may hold here; it "
                             "was stopped there."));
}

// A megabyte the most a value may hold, as in the window's quick reads: a 40,000-character
// Like pattern against a text of a million took seconds in one call. Refused, no call compares.
TEST_F(CallBoundsTest, ACallThatWouldCompareTooMuchIsRefusedAtOnceInWords) {
    const QString million(1000000, u'a');
    exec(QStringLiteral("CREATE TABLE Notes (Body TEXT)"));
    exec(QStringLiteral("INSERT INTO Notes VALUES (?), (?)"), {million, QString(100, u'a')});
    conn->LimitValueLength(1024 * 1024);
    const QString pattern = QLatin1Char('%') + QString(39998, u'a') + QLatin1Char('b');
    const QString tail = QStringLiteral(
        ": one such call could hold the program for seconds, which no time limit can cut, so it is not run here.");
    const struct {
        const char* sql;
        QVariantList params;
        const char* refused;
    } cases[] = {
        {"SELECT Body LIKE ? FROM Notes ORDER BY length(Body) DESC",
         {pattern},
         "The query compares a Like pattern of 40000 characters with a text of 1000000 characters"},
        {"SELECT Body GLOB ? FROM Notes ORDER BY length(Body) DESC",
         {QString(pattern).replace(u'%', u'*')},
         "The query compares a Glob pattern of 40000 characters with a text of 1000000 characters"},
        // An escaped wildcard is a character like any other: the run is the whole pattern.
        {"SELECT Body LIKE ? ESCAPE '!' FROM Notes ORDER BY length(Body) DESC",
         {QLatin1Char('%') + QStringLiteral("a!%").repeated(10000) + QLatin1Char('b')},
         "The query compares a Like pattern of 30002 characters with a text of 1000000 characters"},
        {"SELECT replace(Body, ?, 'x') FROM Notes ORDER BY length(Body) DESC",
         {QString(40000, u'a')},
         "The query searches a text of 1000000 characters for one of 40000"},
        {"SELECT InStr(1, Body, ?) FROM Notes ORDER BY length(Body) DESC",
         {QString(40000, u'a')},
         "The query searches a text of 1000000 characters for one of 40000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorDescription([&] { conn->Execute(QString::fromLatin1(c.sql), c.params); }),
                  QString::fromLatin1(c.refused) + tail)
            << c.sql;

    // Within the bound they run: a short pattern over the million, the long one over a hundred.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Notes WHERE Body LIKE '%aab%'")), QVariant(qlonglong(0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Body LIKE ? FROM Notes WHERE length(Body) = 100"), {pattern}),
              QVariant(qlonglong(0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(replace(Body, 'aa', 'b')) FROM Notes ORDER BY 1 DESC")),
              QVariant(qlonglong(500000)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT InStr(1, Body, 'AAAB') FROM Notes ORDER BY 1 DESC")),
              QVariant(qlonglong(0)));
}

} // namespace
} // namespace lw::ado::test
