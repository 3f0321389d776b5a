#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSql.h"
#include "ViewFixture.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <QLocale>
#include <unistd.h>

using namespace LWViewManager;

class ExportTest : public lw::test::ViewFixture {
protected:
    lw::ado::RecordsetPtr threeSnipes() {
        addThreeSnipes();
        return OpenViewQuery(conn, QStringLiteral("SELECT * FROM [Isnipes] ORDER BY [Sni_Auction] ASC"));
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST(CsvValue, QuotesOnlyWhatWouldSplitARecord) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"plain", "plain"},
                 {"", ""},
                 {"a,b", "\"a,b\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"two\nlines", "\"two\nlines\""},
                 {"cr\r", "\"cr\r\""}};
    for (const Case& c : cases)
        EXPECT_EQ(CsvValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(ExportTest, CsvOfThreeSnipesMatchesTheGoldenFileWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // decimal comma
    const QString path = home.file(QStringLiteral("snipes.csv"));
    auto rst = threeSnipes();
    SaveRecordsetCSV(*rst, path);
    QLocale::setDefault(before);
    EXPECT_EQ(rst->State(), lw::ado::adStateClosed);
    expectGolden(read(path), QStringLiteral("snipes.csv"));
}

TEST_F(ExportTest, XmlOfThreeSnipesMatchesTheGoldenFileAndReplacesAnOldFile) {
    const QString path = home.file(QStringLiteral("snipes.xml"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    auto rst = threeSnipes();
    SaveRecordsetXML(*rst, path);
    EXPECT_EQ(rst->State(), lw::ado::adStateOpen);
    expectGolden(read(path), QStringLiteral("snipes.xml"));
    EXPECT_EQ(QDir(home.path()).entryList(QStringList{QStringLiteral(".export-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(ExportTest, AFailedExportReportsAndLeavesTheOldFile) {
    const QString folder = home.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/snipes.csv");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    auto rst = threeSnipes();
    bool failed = false;
    try {
        SaveRecordsetCSV(*rst, path);
    } catch (const lw::Error& e) {
        failed = true;
        EXPECT_TRUE(e.description().contains(QStringLiteral("snipes.csv"))) << e.what();
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    EXPECT_TRUE(failed);
    EXPECT_EQ(read(path), QByteArray("old export"));
    EXPECT_THROW(SaveRecordsetCSV(*threeSnipes(), home.file(QStringLiteral("no/such/folder/x.csv"))), lw::Error);
}

TEST(ParseUSDate, ReadsUsDatesOnly) {
    EXPECT_EQ(ParseUSDate(QStringLiteral("12/31/2026 1:02:03 PM")), lw::wallTime(2026, 12, 31, 13, 2, 3));
    EXPECT_EQ(ParseUSDate(QStringLiteral("1/2/2026")), lw::wallTime(2026, 1, 2));
    EXPECT_FALSE(ParseUSDate(QStringLiteral("31/12/2026")).isValid());
    EXPECT_FALSE(ParseUSDate(QStringLiteral("00:01:02:03")).isValid());
}
