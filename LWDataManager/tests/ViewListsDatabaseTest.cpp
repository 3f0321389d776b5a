// The view-definition lists against a database the data manager has just made: every grid's
// SQL runs and reads its kind's interface fields first, every view column names the field it
// shows, and an opening resets the lists while keeping the alerts.

#include "LWDataManager/ViewListDefaults.h"
#include "LWDataManager/ViewLists.h"
#include "LWDataManager/tests/DataManagerFixture.h"
#include "LWDataManager/tests/ListRows.h"
#include "platform/Clock.h"
#include "platform/ado/JetSql.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace LWDataManager;
using LWDataManager::test::fieldNamesOf;
using LWDataManager::test::rowsOf;

namespace {

// One record-view row that runs a query: its tree parent, its heading, the SQL taken from its tag,
// and the kind that names its interface query.
struct Grid {
    QString parent, heading, sql, kind;
};

// Opens a freshly made database, requires that making it raised no report, and maps each view
// table's Name to its InterfaceQuery for the tests below.
class ViewListsDatabaseTest : public LWDataManager::test::DataManagerFixture {
protected:
    void SetUp() override {
        conn = openFresh();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
        for (const auto& t : rowsOf(*getXMLFile(kViewTableList)))
            queryOf.insert(t.value("Name").toString(), t.value("InterfaceQuery").toString());
    }

    // Returns the recordset's field names in their order. A query that cannot open raises an
    // exception, which the callers wrap in ASSERT_NO_THROW.
    QStringList fieldsOf(const QString& sql) {
        auto rst = lw::ado::Recordset::create();
        rst->Open(sql, conn);
        return fieldNamesOf(*rst);
    }

    // The grids as the record viewer takes them apart: split at ':' first, then the site time.
    QList<Grid> grids() {
        // Rows with a non-blank Key are skipped, since only the rest carry a query in their tag. A
        // tag "QUERY:SELECT ...:SellerAuction" gives parts[1] as the SQL and parts[2] as the kind.
        // value() returns an empty string for a missing part. Splitting before the time is put in
        // keeps the time's colons out of the split.
        QList<Grid> out;
        for (const auto& row : rowsOf(*getXMLFile(kRecordViewList))) {
            if (!row.value("Key").toString().trimmed().isEmpty())
                continue;
            const QStringList parts = row.value("Tag").toString().trimmed().split(':');
            out.push_back(
                {row.value("Parent").toString(), row.value("Heading").toString(), parts.value(1), parts.value(2)});
        }
        return out;
    }

    // Puts the fixed site time in place of the *EBAYTIME* marker, turning the grid's Jet-style SQL
    // into what this connection runs.
    QString withSiteTime(const QString& sql) { return lw::ado::translateJetSql(sql, siteTime); }

    LWTypeLibrary::ConnectionPtr conn;
    QHash<QString, QString> queryOf; // kind -> interface query
    // A fixed site time makes the open and closed split below come out the same on every run.
    QDateTime siteTime = lw::wallTime(2024, 6, 1, 12, 30, 0);
};

} // namespace

// Every one of the 47 grids must lose its time marker, pass the read-only check and open. The
// fields it starts with must match, in order, the fields of its kind's interface query. "WHERE
// 1=2" gives those fields without reading any rows.
TEST_F(ViewListsDatabaseTest, EveryGridRunsAndReadsItsKindsInterfaceFieldsFirstAndInOrder) {
    const auto all = grids();
    ASSERT_EQ(all.size(), 47);
    for (const Grid& g : all) {
        SCOPED_TRACE((g.parent + " / " + g.heading + ": " + g.sql).toStdString());
        ASSERT_TRUE(queryOf.contains(g.kind));
        const QString sql = withSiteTime(g.sql);
        EXPECT_FALSE(sql.contains("*EBAYTIME*"));
        EXPECT_NO_THROW(lw::ado::requireReadOnly(conn->handle(), sql));
        QStringList got;
        ASSERT_NO_THROW(got = fieldsOf(sql));
        const QStringList want = fieldsOf(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(queryOf.value(g.kind)));
        ASSERT_FALSE(want.isEmpty());
        EXPECT_EQ(got.mid(0, want.size()), want);
    }
}

TEST_F(ViewListsDatabaseTest, EachKindsViewColumnsNameItsInterfaceFieldsByPosition) {
    QHash<QString, QList<QVariantMap>> columnsOf;
    for (const auto& c : rowsOf(*getXMLFile(kViewColList)))
        columnsOf[c.value("Interface").toString()] << c;
    // Maps "kind/column", for example "Snipe/3", to the field name the shipped defaults give that
    // column.
    QHash<QString, QString> shippedField; // "kind/column" -> field the column is meant to show
    for (const auto& c : defaults::viewColumns())
        shippedField.insert(QStringLiteral("%1/%2").arg(QLatin1String(c.kind)).arg(c.column), QLatin1String(c.field));

    for (auto it = queryOf.cbegin(); it != queryOf.cend(); ++it) {
        const QString kind = it.key();
        SCOPED_TRACE(kind.toStdString());
        QStringList fields;
        ASSERT_NO_THROW(fields = fieldsOf(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(it.value())));
        const auto columns = columnsOf.value(kind);
        // eMailTemplate has an interface query but no view columns at all.
        if (kind == "eMailTemplate") {
            EXPECT_TRUE(columns.isEmpty());
            continue;
        }
        // One column per field up to the BLANK separator, in field order.
        const qsizetype shown = fields.contains("BLANK") ? fields.indexOf("BLANK") : fields.size();
        ASSERT_EQ(columns.size(), shown);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QVariantMap& c = columns[i];
            const int position = c.value("Column").toInt();
            EXPECT_EQ(position, i);
            EXPECT_EQ(fields.value(position), shippedField.value(QStringLiteral("%1/%2").arg(kind).arg(position)))
                << "column " << position << " " << c.value("Heading").toString().toStdString();
            if (c.value("TimeLeftCol").toBool()) {
                EXPECT_EQ(fields.value(position), "Expr1");
            }
            // A "REPLACE_X" field shows a replaced text. mid(8) drops the 8-character prefix, and
            // the raw field X must also be present so the grid can sort on it.
            if (fields.value(position).startsWith("REPLACE_")) {
                EXPECT_TRUE(fields.contains(fields.value(position).mid(8))) << "no raw value to sort on";
            }
        }
    }
}

// The open and closed grids split on the site time, put in as text the stored times compare with.
TEST_F(ViewListsDatabaseTest, OpenAndClosedAuctionsSplitOnTheSiteTime) {
    struct Row {
        const char* item;
        const char* endTime;
    };
    // Against the site time 2024-06-01 12:30:00, 300 and 500 end later and 100 and 400 end
    // earlier. 200 ends exactly then, so it is in neither the open nor the closed grid but is
    // still counted among all 5.
    const Row rows[] = {{"100", "2024-06-01 12:29:59"},
                        {"200", "2024-06-01 12:30:00"},
                        {"300", "2024-06-01 12:30:01"},
                        {"400", "2024-05-31 23:59:59"},
                        {"500", "2024-12-01 00:00:00"}};
    for (const Row& r : rows)
        run(conn, QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"),
            {QString::fromLatin1(r.item), QString::fromLatin1(r.endTime)});

    // Runs the WATCHAUCSALL grid with the given heading and returns its items sorted. If no grid
    // has that heading it returns "no such grid", so the comparison fails instead of matching an
    // empty list.
    auto items = [&](const QString& heading) {
        for (const Grid& g : grids()) {
            if (g.parent != "WATCHAUCSALL" || g.heading != heading)
                continue;
            auto rst = lw::ado::Recordset::create();
            rst->Open(withSiteTime(g.sql), conn);
            QStringList out;
            for (const auto& r : rowsOf(*rst))
                out << r.value("WAuc_Item").toString();
            out.sort();
            return out;
        }
        return QStringList({"no such grid"});
    };
    EXPECT_EQ(items("Open Auctions"), QStringList({"300", "500"}));
    EXPECT_EQ(items("Closed Auctions"), QStringList({"100", "400"}));
    EXPECT_EQ(items("All Auctions").size(), 5);
}

// A width changed in the stored column list and an added alert survive until the opening. The
// opening then restores the default width 1095, keeps the alert, and ends with the four list
// statuses.
TEST_F(ViewListsDatabaseTest, AnOpeningResetsTheDefaultListsAndKeepsTheAlerts) {
    auto columns = getXMLFile(kViewColList);
    columns->Fields().Item(QStringLiteral("Width")).setValue(4321);
    columns->Update();
    setXMLFile(kViewColList, columns);
    auto alerts = getXMLFile(kAlertList);
    alerts->AddNew();
    alerts->Fields().Item(QStringLiteral("Name")).setValue(QStringLiteral("Ending soon"));
    alerts->Fields()
        .Item(QStringLiteral("CommandText"))
        .setValue(QStringLiteral("SELECT * FROM ISnipes WHERE WAuc_EndTime < #*EBAYTIME*#"));
    alerts->Fields().Item(QStringLiteral("Interface")).setValue(QStringLiteral("Snipe"));
    alerts->Update();
    setXMLFile(kAlertList, alerts);
    ASSERT_EQ(getXMLFile(kViewColList)->Fields().Item(QStringLiteral("Width")).Value().toInt(), 4321);

    ASSERT_TRUE(open());
    EXPECT_EQ(statuses.mid(statuses.size() - 4), QStringList({"Updating Record Views...", "Updating View Tables...",
                                                              "Updating View Columns...", "Updating View Alerts..."}));

    EXPECT_EQ(getXMLFile(kViewColList)->Fields().Item(QStringLiteral("Width")).Value().toInt(), 1095);
    const auto kept = rowsOf(*getXMLFile(kAlertList));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].value("Name").toString(), "Ending soon");
    // A Jet-style alert still runs once the site time is put in.
    EXPECT_NO_THROW(fieldsOf(withSiteTime(kept[0].value("CommandText").toString())));
}
