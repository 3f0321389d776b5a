/*
 * Tests the view exporters and their text helpers. It checks how CSV values and cells are quoted
 * and kept from running as spreadsheet formulas, and how tab-separated text reads back. It checks
 * CSV and XML exports of a recordset against golden files, and US date parsing. The exports run on
 * ViewFixture's fresh database in a temporary home folder, and each test checks the bytes written
 * and the recordset's state afterwards. A refused or failed write must leave any earlier file
 * whole, with no ".export-*" file beside it.
 */
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSql.h"
#include "ViewFixture.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FileSizeLimit.h"

#include <QFileInfo>
#include <QLocale>

using namespace LWViewManager;

class ExportTest : public lw::test::ViewFixture {
protected:
    // Orders the view by auction so that the golden files see the rows in a fixed order.
    lw::ado::RecordsetPtr threeSnipes() {
        addThreeSnipes();
        return OpenViewQuery(conn, QStringLiteral("SELECT * FROM [Isnipes] ORDER BY [Sni_Auction] ASC"));
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        // Gives "<missing>" when the file cannot be opened, so a missing export fails the
        // comparison with a readable value rather than as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// Only a comma, a double quote, LF or CR causes quoting, and quotes inside are doubled: say "hi"
// becomes "say ""hi""". Empty text stays empty.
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
    // The export must match the golden file under a decimal-comma locale, so numbers must not be
    // written in the default locale's format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // decimal comma
    const QString path = home.file(QStringLiteral("snipes.csv"));
    auto rst = threeSnipes();
    SaveRecordsetCSV(*rst, path);
    // Restored straight after the export, before any expectation, so that later tests run under
    // the locale they started with.
    QLocale::setDefault(before);
    // The CSV writer leaves the recordset closed, while the XML writer leaves it open.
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
    // No hidden ".export-*" file may be left in the folder after a successful export.
    EXPECT_EQ(QDir(home.path()).entryList(QStringList{QStringLiteral(".export-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// A text cell starting with =, +, @, tab or CR gets a leading apostrophe, as does one starting
// with - such as "-2+3". The result is then quoted if it holds a comma, quote or CR. "-9.50" as
// text and numeric values come out unchanged, and '=' elsewhere than first is left alone.
TEST(CsvCell, TextThatASpreadsheetWouldRunIsWrittenSafeAndNumbersStay) {
    struct Case {
        QVariant in;
        const char* out;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {QStringLiteral("+1+2"), "'+1+2"},
        {QStringLiteral("-2+3"), "'-2+3"},
        {QStringLiteral("@SUM(A1)"), "'@SUM(A1)"},
        {QStringLiteral("Brass = lamp"), "Brass = lamp"},
        {QStringLiteral("\t=1+2"), "'\t=1+2"},
        {QStringLiteral("\r=cmd|' /C calc'!A0"), "\"'\r=cmd|' /C calc'!A0\""},
        {QStringLiteral("-9.50"), "-9.50"}, // a price the query formats as text
        {-12.5, "-12.5"},
        {QVariant::fromValue(-3LL), "-3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvCell(c.in), QString::fromUtf8(c.out)) << c.in.toString().toStdString();
}

TEST(TabText, CellsWithTabsOrLineBreaksPasteBackAsOneCell) {
    const QString text = TabText({{QStringLiteral("a\tb"), QStringLiteral("two\r\nlines"), QStringLiteral("say \"hi\"")},
                                  {QStringLiteral("\"quoted"), QString(), QStringLiteral("plain")}});
    // Tab, CR or LF in a cell quotes it, as does a leading quote, whose quotes are then doubled. A
    // quote later in an unquoted cell stays as it is, and every row ends with CRLF.
    EXPECT_EQ(text, QStringLiteral("\"a\tb\"\t\"two\r\nlines\"\tsay \"hi\"\r\n\"\"\"quoted\"\t\tplain\r\n"));
    // Read back as tab-separated text is read: two lines of three cells.
    QList<QStringList> lines{{}};
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside a quoted cell, a doubled quote stands for one quote character; a single quote
            // ends the quoting.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell += ch, ++i;
            else if (ch == u'"')
                quoted = false;
            else
                cell += ch;
        } else if (ch == u'"' && cell.isEmpty()) {
            quoted = true;
        } else if (ch == u'\t') {
            lines.last() << cell, cell.clear();
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            lines.last() << cell, cell.clear(), lines << QStringList(), ++i;
        } else {
            cell += ch;
        }
    }
    // Drops the empty row opened by the final CRLF.
    lines.removeLast();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], (QStringList{"a\tb", "two\r\nlines", "say \"hi\""}));
    EXPECT_EQ(lines[1], (QStringList{"\"quoted", "", "plain"}));
}

TEST_F(ExportTest, CsvOfSiteTextKeepsFormulasFromRunningAndNegativePricesAsNumbers) {
    addThreeSnipes();
    // Puts a formula in the description and a negative price on auction 1001, to check both
    // through a real query.
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Description = '=HYPERLINK(\"http://evil\",\"Click\")', "
                       "WAuc_Price = -4.5 WHERE WAuc_Item = '1001'"));
    auto rst = OpenViewQuery(conn, QStringLiteral("SELECT WAuc_Item, WAuc_Description, WAuc_Price FROM WatchAuctions "
                                                  "WHERE WAuc_Item = '1001'"));
    const QString path = home.file(QStringLiteral("safe.csv"));
    SaveRecordsetCSV(*rst, path);
    // Only the data row is expected, with no header line. The formula gets an apostrophe and
    // quoting, and the negative price stays a bare number.
    EXPECT_EQ(read(path), QByteArray("1001,\"'=HYPERLINK(\"\"http://evil\"\",\"\"Click\"\")\",-4.5\r\n"));
}

TEST_F(ExportTest, XmlOfTwoFieldsOfOneNameIsRefusedBeforeAnythingIsWritten) {
    const QString path = home.file(QStringLiteral("twice.xml"));
    // Read back by name without regard to case, "Item" and "ITEM" are one name.
    for (const char* sql : {"SELECT 1 AS a, 2 AS a", "SELECT 1 AS Item, 2 AS ITEM"}) {
        auto rst = OpenViewQuery(conn, QString::fromLatin1(sql));
        try {
            SaveRecordsetXML(*rst, path);
            ADD_FAILURE() << "saved: " << sql;
        } catch (const lw::Error& e) {
            // The refusal is reported by the error text, and the file must not have been created.
            EXPECT_TRUE(e.description().contains(QStringLiteral("two fields are named"))) << e.what();
        }
        EXPECT_FALSE(QFile::exists(path)) << sql;
    }
    // Distinct names export and read back.
    auto fine = OpenViewQuery(conn, QStringLiteral("SELECT 1 AS a, 2 AS b"));
    SaveRecordsetXML(*fine, path);
    // Reading the XML back with Recordset::Open proves the export can be read by field name.
    auto back = lw::ado::Recordset::create();
    back->Open(path);
    EXPECT_EQ(back->Fields().Item(QStringLiteral("b")).Value().toInt(), 2);
}

TEST_F(ExportTest, XmlReadsBackWhenAFieldIsNamedAsAnotherFieldsStandInName) {
    addThreeSnipes();
    // "Bidder name" cannot be an attribute, and "c1" is the name the writer would give it.
    const QString path = home.file(QStringLiteral("standin.xml"));
    // A field named "Bidder name" needs a generated name. The query also holds fields already
    // called c1 and c2_1, so the writer must pick names that clash with none. All five names and
    // values read back.
    auto rst = OpenViewQuery(conn, QStringLiteral("SELECT Sni_Auction, Sni_Bidder AS [Bidder name], 2 AS c1, "
                                                  "3 AS [c2 x], 4 AS c2_1 FROM Snipes ORDER BY Sni_Auction"));
    SaveRecordsetXML(*rst, path);
    auto back = lw::ado::Recordset::create();
    back->Open(path);
    ASSERT_EQ(back->Fields().Count(), 5);
    QStringList names;
    for (int i = 0; i < back->Fields().Count(); ++i)
        names << back->Fields().Item(i).Name();
    EXPECT_EQ(names, (QStringList{"Sni_Auction", "Bidder name", "c1", "c2 x", "c2_1"}));
    EXPECT_EQ(back->RecordCount(), 3);
    EXPECT_EQ(back->Fields().Item(QStringLiteral("c1")).Value().toInt(), 2);
    EXPECT_EQ(back->Fields().Item(QStringLiteral("c2 x")).Value().toInt(), 3);
    EXPECT_EQ(back->Fields().Item(QStringLiteral("c2_1")).Value().toInt(), 4);
    EXPECT_FALSE(back->Fields().Item(QStringLiteral("Bidder name")).Value().toString().isEmpty());
}

TEST_F(ExportTest, AFailedExportReportsAndLeavesTheOldFile) {
    addThreeSnipes();
    const QString query = QStringLiteral("SELECT * FROM [Isnipes] ORDER BY [Sni_Auction] ASC");
    // Root writes through permission bits, but nobody writes below a plain file: this part
    // holds for every user, CI's root included.
    const QString plain = home.file(QStringLiteral("plain"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    for (const bool xml : {false, true}) {
        const QString path = plain + (xml ? QStringLiteral("/view.xml") : QStringLiteral("/view.csv"));
        auto rst = OpenViewQuery(conn, query);
        try {
            xml ? SaveRecordsetXML(*rst, path) : SaveRecordsetCSV(*rst, path);
            ADD_FAILURE() << "written: " << path.toStdString();
        } catch (const lw::Error& e) {
            // The error must name the file it could not write.
            EXPECT_TRUE(e.description().contains(QFileInfo(path).fileName())) << e.what();
        }
    }
    EXPECT_EQ(read(plain), QByteArray("not a folder"));
    // A path through folders that do not exist must throw too.
    EXPECT_THROW(SaveRecordsetCSV(*OpenViewQuery(conn, query), home.file(QStringLiteral("no/such/folder/x.csv"))),
                 lw::Error);

    // A write that fails part way (here: the largest file this process may write, which binds
    // root too) keeps the old export whole, for both writers.
    for (const bool xml : {false, true}) {
        const QString path = home.file(xml ? QStringLiteral("whole.xml") : QStringLiteral("whole.csv"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old export");
        }
        auto rst = OpenViewQuery(conn, query);
        bool failed = false;
        {
            // Caps files this process writes at 64 bytes, so both exports of the three snipes fail
            // part way. The cap ends with this scope, before the old file is read back.
            const lw::test::FileSizeLimit limit(64);
            try {
                xml ? SaveRecordsetXML(*rst, path) : SaveRecordsetCSV(*rst, path);
            } catch (const lw::Error& e) {
                failed = true;
                EXPECT_TRUE(e.description().contains(QFileInfo(path).fileName())) << e.what();
            }
        }
        EXPECT_TRUE(failed) << path.toStdString();
        EXPECT_EQ(read(path), QByteArray("old export")) << path.toStdString();
        // Nothing half-written is left beside it.
        EXPECT_EQ(QDir(home.path())
                      .entryList(QStringList{QStringLiteral(".export-*"), QFileInfo(path).fileName() + "*"},
                                 QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
    }
}

TEST(ParseUSDate, ReadsUsDatesOnly) {
    // Month comes first and a 12-hour time with PM is read as 13:02:03.
    EXPECT_EQ(ParseUSDate(QStringLiteral("12/31/2026 1:02:03 PM")), lw::wallTime(2026, 12, 31, 13, 2, 3));
    EXPECT_EQ(ParseUSDate(QStringLiteral("1/2/2026")), lw::wallTime(2026, 1, 2));
    // Invalid because 31 cannot be a month; four colon-separated parts are not read as a time
    // either.
    EXPECT_FALSE(ParseUSDate(QStringLiteral("31/12/2026")).isValid());
    EXPECT_FALSE(ParseUSDate(QStringLiteral("00:01:02:03")).isValid());
}
