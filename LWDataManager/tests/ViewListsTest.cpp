// The four view-definition lists as files: what an opening writes, what getXMLFile serves and
// setXMLFile stores, and what happens to a damaged alert file.

#include "LWDataManager/ViewListDefaults.h"
#include "LWDataManager/ViewLists.h"
#include "LWDataManager/tests/ListRows.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "platform/Notices.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace LWDataManager;
using LWDataManager::test::fieldNamesOf;
using LWDataManager::test::fileRows;
using LWDataManager::test::rowsOf;

namespace {

// Each test gets its own temporary home, so every list file starts out absent.
class ViewListsTest : public ::testing::Test {
protected:
    lw::test::TempHome home;

    // Returns an empty array when the file cannot be opened, which lets comparisons against a
    // missing file fail plainly.
    QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList dataFiles() { return QDir(home.path()).entryList(QDir::Files, QDir::Name); }

    // A list with one alert, stored the way the view manager stores it.
    void storeAlert(const QString& name, const QString& sql) {
        // Reads the current alert list, building it if it is absent, appends one row, and stores
        // the whole recordset back.
        auto alerts = getXMLFile(kAlertList);
        ASSERT_TRUE(alerts);
        alerts->AddNew();
        alerts->Fields().Item(QStringLiteral("Name")).setValue(name);
        alerts->Fields().Item(QStringLiteral("Enabled")).setValue(true);
        alerts->Fields().Item(QStringLiteral("CommandText")).setValue(sql);
        alerts->Fields().Item(QStringLiteral("Interface")).setValue(QStringLiteral("Snipe"));
        alerts->Update();
        setXMLFile(kAlertList, alerts);
    }
};

QVariantMap expectedViewTable(const defaults::ViewTable& t) {
    return {{"Name", t.name},
            {"Description", t.description},
            {"InterfaceQuery", t.interfaceQuery},
            {"SortColumn", t.sortColumn},
            {"SortAscending", t.sortAscending}};
}

// Only the flags set on the default are inserted, each as true. A flag that is not set leaves its
// field absent from the expected row, not false.
QVariantMap expectedViewColumn(const defaults::ViewColumn& c) {
    QVariantMap row{{"Interface", c.kind},
                    {"Column", c.column},
                    {"DefaultWidth", c.defaultWidth},
                    {"Width", c.width},
                    {"Heading", c.heading}};
    for (const auto& f : defaults::kColumnFlags)
        if (c.flags & f.flag)
            row.insert(QString::fromLatin1(f.field), true);
    return row;
}

// Compares values loosely by type (a 16-bit Column reads back as an int) but strictly by text.
void expectRowsEqual(const QList<QVariantMap>& got, const QList<QVariantMap>& want) {
    // QVariantMap keys come back sorted, so the first check requires both rows to carry the same
    // set of fields.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(QStringList(got[i].keys()), QStringList(want[i].keys())) << "row " << i;
        for (auto it = want[i].cbegin(); it != want[i].cend(); ++it)
            EXPECT_EQ(got[i].value(it.key()).toString(), it.value().toString())
                << "row " << i << " field " << it.key().toStdString();
    }
}

} // namespace

// The refresh must emit exactly four statuses and rewrite the table and column lists to equal the
// defaults. It must rebuild the garbage tree file and recreate the removed table file. The alert
// file must stay byte for byte as it was.
TEST_F(ViewListsTest, OpeningWritesExactlyTheDefaultsInOrderAndKeepsTheAlerts) {
    // Whatever the files held before: a user's change, rows from an older release, garbage.
    refreshViewLists();
    auto columns = getXMLFile(kViewColList);
    columns->MoveFirst();
    columns->Fields().Item(QStringLiteral("Width")).setValue(99);
    columns->Update();
    setXMLFile(kViewColList, columns);
    writeFile(viewListPath(kRecordViewList), "<xml>not a list");
    QFile::remove(viewListPath(kViewTableList));
    storeAlert(QStringLiteral("Ending soon"), QStringLiteral("SELECT * FROM ISnipes"));
    const QByteArray alertBytes = readFile(viewListPath(kAlertList));

    QStringList statuses;
    refreshViewLists([&](const QString& s) { statuses << s; });

    EXPECT_EQ(statuses, QStringList({"Updating Record Views...", "Updating View Tables...", "Updating View Columns...",
                                     "Updating View Alerts..."}));

    QList<QVariantMap> tables;
    for (const auto& t : defaults::viewTables())
        tables << expectedViewTable(t);
    expectRowsEqual(fileRows(kViewTableList), tables);

    QList<QVariantMap> cols;
    for (const auto& c : defaults::viewColumns())
        cols << expectedViewColumn(c);
    expectRowsEqual(fileRows(kViewColList), cols);

    const auto views = fileRows(kRecordViewList);
    // The tree has 77 rows. No row carries an Order field, and every row is stored collapsed.
    ASSERT_EQ(views.size(), 77);
    EXPECT_EQ(views[0].value("Key").toString(), "AUCTIONWINDOW");
    EXPECT_EQ(views[30].value("Tag").toString(), "QUERY:SELECT * FROM [ISellerAuctions]:SellerAuction");
    EXPECT_EQ(views[76].value("Heading").toString(), "Error Sending");
    for (const auto& row : views) {
        EXPECT_FALSE(row.contains("Order"));
        EXPECT_EQ(row.value("Expanded").toString(), "False");
    }

    EXPECT_EQ(readFile(viewListPath(kAlertList)), alertBytes);
    const auto alerts = fileRows(kAlertList);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].value("Name").toString(), "Ending soon");
}

// Values that the rows must carry as shipped, checked against the list as stored.
TEST_F(ViewListsTest, DefaultRowsCarryTheShippedValues) {
    // Spot checks on the stored column list. Cases with an invalid value require the field to be
    // absent from the row.
    refreshViewLists();
    const auto cols = fileRows(kViewColList);
    auto col = [&](const char* kind, int column) {
        for (const auto& r : cols)
            if (r.value("Interface").toString() == QLatin1String(kind) && r.value("Column").toInt() == column)
                return r;
        return QVariantMap();
    };
    struct Case {
        const char* kind;
        int column;
        const char* field;
        QVariant value; // invalid: the field is left empty
    };
    const Case cases[] = {
        {"SellerAuction", 1, "DefaultWidth", 3525},
        {"SellerAuction", 1, "Width", 3375},
        {"Snipe", 0, "Width", 1590},
        {"Snipe", 11, "StatusCol", true},
        {"WatchAuction", 1, "Heading", "Watch Auction Description"},
        {"WatchAuction", 5, "StartTimeCol", true},
        {"BidderAuction", 6, "BidsCol", true},
        {"BidderAuction", 4, "BidsCol", QVariant()},
        {"Cancellation", 7, "StatusCol", QVariant()},
        {"eMailMessage", 0, "PrimaryKeyCol", QVariant()},
        {"Category", 0, "Heading", "Index"},
    };
    for (const auto& c : cases) {
        const QVariantMap row = col(c.kind, c.column);
        ASSERT_FALSE(row.isEmpty()) << c.kind << " " << c.column;
        if (c.value.isValid())
            EXPECT_EQ(row.value(c.field).toString(), c.value.toString()) << c.kind << " " << c.column << " " << c.field;
        else
            EXPECT_FALSE(row.contains(c.field)) << c.kind << " " << c.column << " " << c.field;
    }

    // 155 columns cover 18 kinds and leave out eMailTemplate, which is why there is one more view
    // table (19) than there are kinds. Every table sorts on column 1, and only SellerAuction sorts
    // ascending.
    QSet<QString> kinds;
    for (const auto& r : cols)
        kinds << r.value("Interface").toString();
    EXPECT_EQ(cols.size(), 155);
    EXPECT_EQ(kinds.size(), 18);
    EXPECT_FALSE(kinds.contains("eMailTemplate"));

    const auto tables = fileRows(kViewTableList);
    ASSERT_EQ(tables.size(), 19);
    for (const auto& t : tables) {
        EXPECT_EQ(t.value("SortColumn").toInt(), 1);
        EXPECT_EQ(t.value("SortAscending").toBool(), t.value("Name").toString() == "SellerAuction");
    }
}

// A width stored back is served by later reads from the file, not from the defaults. Only
// refreshViewLists puts the default 1095 back.
TEST_F(ViewListsTest, AWidthStoredBackLastsUntilTheNextOpening) {
    refreshViewLists();
    auto columns = getXMLFile(kViewColList);
    // Sorted on Column, the first row is column 0 of the first kind added.
    ASSERT_FALSE(columns->Eof());
    EXPECT_EQ(columns->Fields().Item(QStringLiteral("Interface")).Value().toString(), "BidderAuction");
    columns->Fields().Item(QStringLiteral("Width")).setValue(4321);
    columns->Update();
    setXMLFile(kViewColList, columns);

    auto width = [] {
        auto rst = getXMLFile(kViewColList);
        return rst->Fields().Item(QStringLiteral("Width")).Value().toInt();
    };
    EXPECT_EQ(width(), 4321);
    EXPECT_EQ(width(), 4321); // served from the file, not rebuilt
    refreshViewLists();
    EXPECT_EQ(width(), 1095);
}

TEST_F(ViewListsTest, AKeyThatNamesNoListGivesNothingAndWritesNothing) {
    refreshViewLists();
    auto tables = getXMLFile(kViewTableList);
    const QStringList before = dataFiles();
    // Keys must match exactly: a different case, an added blank, an empty string or the file name
    // all name no list. For each of them getXMLFile returns null without throwing, and setXMLFile
    // writes no file.
    for (const char* key : {"viewtablelist", "Alertlist", "VIEWTABLES", "", " VIEWCOLLIST", "viewalerts.xml"}) {
        SCOPED_TRACE(key);
        RecordsetPtr got;
        EXPECT_NO_THROW(got = getXMLFile(QString::fromLatin1(key)));
        EXPECT_FALSE(got);
        EXPECT_NO_THROW(setXMLFile(QString::fromLatin1(key), tables));
    }
    EXPECT_EQ(dataFiles(), before);
    EXPECT_TRUE(viewListPath(QStringLiteral("viewtablelist")).isEmpty());
}

// setXMLFile stores both alerts even though the caller's recordset shows only one. The caller's
// filter is left in place afterwards.
TEST_F(ViewListsTest, StoringAFilteredListKeepsEveryRow) {
    storeAlert(QStringLiteral("First"), QStringLiteral("SELECT * FROM ISnipes"));
    storeAlert(QStringLiteral("Second"), QStringLiteral("SELECT * FROM IWatchAuctions"));
    auto alerts = getXMLFile(kAlertList);
    alerts->setFilter(QStringLiteral("Name = 'Second'"));
    ASSERT_EQ(alerts->RecordCount(), 1);
    setXMLFile(kAlertList, alerts);
    EXPECT_EQ(alerts->Filter(), "Name = 'Second'");
    EXPECT_EQ(fileRows(kAlertList).size(), 2);
}

TEST_F(ViewListsTest, ListsComeBackSortedOnTheirFieldInAddedOrderForTies) {
    // Asking for a list with no file builds the list, saves it, and then serves it.
    auto tables = getXMLFile(kViewTableList); // no file yet: built, saved, served
    EXPECT_TRUE(QFile::exists(viewListPath(kViewTableList)));
    QStringList names;
    for (const auto& r : rowsOf(*tables))
        names << r.value("Name").toString();
    // Sorted without regard to case: eBayUser between Category and eMailMessage.
    EXPECT_EQ(names.first(), "BidderAuction");
    EXPECT_EQ(names.mid(5, 4), QStringList({"Category", "eBayUser", "eMailMessage", "eMailTemplate"}));
    EXPECT_EQ(names.last(), "WatchAuction");

    // Every kind's column 0 first, in the order the kinds were added; then column 1, ...
    const auto cols = rowsOf(*getXMLFile(kViewColList));
    QStringList firstKinds;
    // With 18 kinds, cols[0] to cols[17] are every kind's column 0, in the order the kinds were
    // added, and cols[18] starts column 1.
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(cols[i].value("Column").toInt(), 0);
        firstKinds << cols[i].value("Interface").toString();
    }
    EXPECT_EQ(firstKinds.first(), "BidderAuction");
    EXPECT_EQ(firstKinds.last(), "eMailMessage");
    EXPECT_EQ(cols[18].value("Column").toInt(), 1);

    // Every Order is empty, so the tree keeps the order it was added in.
    const auto views = rowsOf(*getXMLFile(kRecordViewList));
    ASSERT_EQ(views.size(), 77);
    EXPECT_EQ(views[0].value("Key").toString(), "AUCTIONWINDOW");
    EXPECT_EQ(views[40].value("Heading").toString(), "All Messages");
    EXPECT_EQ(views[76].value("Heading").toString(), "Error Sending");
}

// Each of the four files, once removed, is built and saved again by the next getXMLFile. The alert
// list comes back with no rows but with its four fields.
TEST_F(ViewListsTest, ADeletedListIsBuiltAgainOnRequest) {
    refreshViewLists();
    for (const char* key : {kViewTableList, kViewColList, kRecordViewList, kAlertList}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(QFile::remove(viewListPath(key)));
        auto rst = getXMLFile(key);
        ASSERT_TRUE(rst);
        EXPECT_TRUE(QFile::exists(viewListPath(key)));
    }
    EXPECT_EQ(rowsOf(*getXMLFile(kViewColList)).size(), 155);
    EXPECT_EQ(fieldNamesOf(*getXMLFile(kAlertList)), QStringList({"Name", "Enabled", "CommandText", "Interface"}));
}

TEST_F(ViewListsTest, AHalfWrittenAlertFileIsKeptAsideAndTheOtherListsLoad) {
    // The fake clock fixes the suffix of the moved-aside file: 2024-03-05 14:07:09 gives
    // ".unreadable-20240305-140709".
    lw::test::ScopedFakeClock clock(lw::wallTime(2024, 3, 5, 14, 7, 9));
    refreshViewLists();
    storeAlert(QStringLiteral("Ending soon"), QStringLiteral("SELECT * FROM ISnipes"));
    const QString path = viewListPath(kAlertList);
    QByteArray bytes = readFile(path);
    bytes.truncate(bytes.size() / 2);
    writeFile(path, bytes);

    // Read directly, the damage is an error, not an empty list.
    EXPECT_THROW(getXMLFile(kAlertList), lw::Error);

    QStringList statuses;
    // The refresh does not throw. It moves the damaged alert file aside, adds a fifth status
    // naming the kept file, starts an empty alert list, and loads the other three lists in full.
    EXPECT_NO_THROW(refreshViewLists([&](const QString& s) { statuses << s; }));

    const QString aside = path + ".unreadable-20240305-140709";
    EXPECT_EQ(readFile(aside), bytes);
    ASSERT_EQ(statuses.size(), 5);
    EXPECT_TRUE(statuses.last().contains("viewalerts.xml.unreadable-20240305-140709"));
    EXPECT_EQ(rowsOf(*getXMLFile(kAlertList)).size(), 0);
    EXPECT_EQ(rowsOf(*getXMLFile(kViewTableList)).size(), 19);
    EXPECT_EQ(rowsOf(*getXMLFile(kViewColList)).size(), 155);
    EXPECT_EQ(rowsOf(*getXMLFile(kRecordViewList)).size(), 77);

    // A second damage in the same second does not overwrite the first one kept.
    writeFile(path, "<xml");
    refreshViewLists();
    EXPECT_EQ(readFile(aside), bytes);
    EXPECT_EQ(readFile(aside + "-2"), QByteArray("<xml"));
}

// Unlike the alert list, an unreadable tree file does not throw on a direct read: the defaults are
// served and written back to the file.
TEST_F(ViewListsTest, AnUnreadableTreeFileFallsBackToTheDefaults) {
    writeFile(viewListPath(kRecordViewList), "garbage");
    auto views = getXMLFile(kRecordViewList);
    ASSERT_TRUE(views);
    EXPECT_EQ(rowsOf(*views).size(), 77);
    EXPECT_EQ(fileRows(kRecordViewList).size(), 77);
}

// For each definition list, the half-written file is kept under the timestamped name, exactly one
// notice names it, and the list is rebuilt with its full row count.
TEST_F(ViewListsTest, ADamagedDefinitionFileIsKeptAsideWithANoticeNeverOverwritten) {
    lw::test::ScopedFakeClock clock(lw::wallTime(2024, 3, 5, 14, 7, 9));
    QStringList notices;
    lw::setNoticeHandler([&](const QString& text) { notices << text; });
    refreshViewLists();
    const struct {
        const char* key;
        const char* file;
        int rows;
    } cases[] = {{kViewTableList, "viewtables.xml", 19},
                 {kViewColList, "viewcolumns.xml", 155},
                 {kRecordViewList, "recordviews.xml", 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        notices.clear();
        const QString path = viewListPath(c.key);
        QByteArray bytes = readFile(path);
        bytes.truncate(bytes.size() / 2);
        writeFile(path, bytes);
        refreshViewLists();
        EXPECT_EQ(readFile(path + ".unreadable-20240305-140709"), bytes);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QLatin1String(c.file) + ".unreadable-20240305-140709"))
            << notices[0].toStdString();
        EXPECT_EQ(rowsOf(*getXMLFile(c.key)).size(), c.rows);
    }
    // Clearing the handler stops later tests from writing notices into this test's local list.
    lw::setNoticeHandler(nullptr);
}
