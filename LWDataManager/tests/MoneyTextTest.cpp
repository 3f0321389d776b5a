/*
 * Checks LWDataManager::moneyText by having SQLite evaluate the expression it builds, over a
 * one-row subquery in an in-memory database. moneyOf returns the text shown, a null QVariant when
 * SQLite yields NULL, or "<error>" when preparing or stepping fails. The cases require two
 * decimals with rounding (12.999 becomes 13.00), no zero before the point (".50", "-.50"), and no
 * thousands separator ("1234.50").
 */
#include "LWDataManager/InterfaceQueries.h"

#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// What the formatted money columns of the views show, run by SQLite itself.
QVariant moneyOf(const char* valueSql) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    const QByteArray sql =
        "SELECT " + LWDataManager::moneyText(QStringLiteral("x")).toUtf8() + " FROM (SELECT " + valueSql + " AS x)";
    sqlite3_stmt* stmt = nullptr;
    QVariant result = QStringLiteral("<error>");
    // A prepare failure leaves stmt null, and sqlite3_finalize accepts a null statement, so the
    // cleanup below runs either way.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        result = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                     ? QVariant()
                     : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

} // namespace

TEST(MoneyText, TwoDecimalsNoLeadingZeroNoThousandsSeparator) {
    const struct {
        const char* value;
        QVariant shown;
    } cases[] = {
        {"0.5", QStringLiteral(".50")},      {"0", QStringLiteral(".00")},
        {"10", QStringLiteral("10.00")},     {"1234.5", QStringLiteral("1234.50")},
        {"12.999", QStringLiteral("13.00")}, {"-0.5", QStringLiteral("-.50")},
        {"-12.5", QStringLiteral("-12.50")}, {"NULL", QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moneyOf(c.value), c.shown) << c.value;
}
