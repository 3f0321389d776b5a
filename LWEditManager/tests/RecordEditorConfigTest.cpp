// The settings page's store: settings and column defaults of new records.
#include "EditFixture.h"
#include "LWEditManager/RecordEditorConfig.h"
#include "LWEditManager/Settings.h"
#include "platform/ado/Catalog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestLocale.h"

using namespace LWEditManager;
namespace cfg = LWEditManager::RecordEditorConfig;

namespace {

class RecordEditorSettings : public lw::test::EditFixture {
protected:
    QString columnDefault(const QString& table, const QString& column) {
        lw::ado::Catalog catalog(*conn);
        const auto t = catalog.table(table);
        return t.column(column) ? t.column(column)->defaultValue : QStringLiteral("?");
    }
    cfg::Values values(const QString& bidder, const QString& secs) {
        return {bidder, cfg::Category{"DEFAULT", 0}, cfg::Category{"DEFAULT", 0}, cfg::Category{"DEFAULT", 0}, secs};
    }
};

TEST_F(RecordEditorSettings, SavesSettingsAndColumnDefaults) {
    addUser(QStringLiteral("bob \"the\" bidder"));
    exec(QStringLiteral("INSERT INTO Categories (Cat_Name, Cat_SellerCategory, Cat_BidderCategory, Cat_WatchCategory) "
                        "VALUES ('Lamps', 0, 1, 1)"));
    const long lamps = scalar(QStringLiteral("SELECT Cat_Index FROM Categories WHERE Cat_Name='Lamps'")).toLongLong();
    ASSERT_EQ(cfg::AccountNames(conn), QStringList{"bob \"the\" bidder"});
    const auto watch = cfg::CategoriesFlagged(conn, QStringLiteral("Cat_WatchCategory"));
    ASSERT_EQ(watch.size(), 2u);
    EXPECT_EQ(cfg::CategoriesFlagged(conn, QStringLiteral("Cat_SellerCategory")).size(), 1u);

    const QStringList failures = cfg::Save(conn, {"bob \"the\" bidder", cfg::Category{"Lamps", lamps},
                                                  cfg::Category{"Lamps", lamps}, std::nullopt, " 45 "});
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(Settings::DefaultBidder.Get(), "bob \"the\" bidder");
    EXPECT_EQ(Settings::DefaultWatchCategory.Get(), "Lamps");
    EXPECT_EQ(Settings::DefaultBidCat.Get(), QString::number(lamps));
    EXPECT_EQ(Settings::DefaultBidderCategory.Get(), "Lamps");
    EXPECT_EQ(Settings::DefaultSellerCategory.Get(), "NO DEFAULT"); // nothing selected: not stored
    EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), "45");
    EXPECT_EQ(columnDefault("Snipes", "Sni_SnipeTime"), "45");
    EXPECT_EQ(columnDefault("WatchAuctions", "WAuc_Category"), QString::number(lamps));
    // The name with its double quotes is the default, whole.
    addWatch(QStringLiteral("1"));
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction) VALUES ('1')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_Bidder FROM Snipes")).toString(), "bob \"the\" bidder");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sni_SnipeTime FROM Snipes")).toInt(), 45);
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_Category FROM WatchAuctions WHERE WAuc_Item='1'")).toLongLong(),
              lamps);
}

TEST_F(RecordEditorSettings, NoDefaultRemovesTheDefaultBidder) {
    addUser(QStringLiteral("bob"));
    ASSERT_TRUE(cfg::Save(conn, values("bob", "30")).isEmpty());
    ASSERT_EQ(columnDefault("Snipes", "Sni_Bidder"), "\"bob\"");
    ASSERT_TRUE(cfg::Save(conn, values("NO DEFAULT", "30")).isEmpty());
    EXPECT_EQ(columnDefault("Snipes", "Sni_Bidder"), "");
    EXPECT_EQ(Settings::DefaultBidder.Get(), "NO DEFAULT");
}

// The whole text is read: a number followed by anything else is no number of seconds.
TEST_F(RecordEditorSettings, RefusesSecondsThatAreNoNumberOrTooFew) {
    for (const char* text : {"abc", "", "0", "-5", "0.4", "45.5x", "30'000", "30 seconds"}) {
        const QStringList failures = cfg::Save(conn, values("NO DEFAULT", QString::fromLatin1(text)));
        ASSERT_EQ(failures.size(), 1) << text;
        EXPECT_TRUE(failures[0].contains("Default Snipe Time")) << text;
    }
    EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), "30"); // nothing stored
    EXPECT_EQ(columnDefault("Snipes", "Sni_SnipeTime"), "30");
}

// Where the decimal separator is a comma, "1.000" seconds may be a thousand or one: refused
// naming both. A fraction is refused as the snipe editor refuses it ("1,5" is no 2 seconds),
// and "30'000" is thirty thousand only where the desktop groups with an apostrophe.
TEST_F(RecordEditorSettings, SecondsAreReadAsTheDesktopWritesThem) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale austrian(QLocale::German, QLocale::Austria);
    const QString notSaved = QStringLiteral("  The Record Editor settings were not saved.");
    const QString noNumber = QStringLiteral("The Default Snipe Time must be numeric.");
    const QString noWhole = QStringLiteral("The Default Snipe Time must be a whole number.");
    const struct {
        const QLocale& desktop;
        const char* typed;
        QString told; // empty: stored
        QString stored;
        QString column; // the column's default
    } cases[] = {
        {german, "1.000",
         "The Default Snipe Time 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean.", "30", "30"},
        {austrian, "2.500",
         "The Default Snipe Time 2.500 can be read as 2500 or as 2,5: type 2500 or 2,5, whichever you mean.", "30",
         "30"},
        {austrian, "2.500 seconds", noNumber, "30", "30"},
        {austrian, "30'000", noNumber, "30", "30"},
        {austrian, "1,5", noWhole, "30", "30"},
        {german, "1.000,5", noWhole, "30", "30"},
        {austrian, "1 000", QString(), "1000", "1000"},
        {QLocale(QLocale::German, QLocale::Switzerland), "30'000", QString(), "30000", "30000"},
        {german, "12.5", noWhole, "30000", "30000"},
        {german, "1.000,0", QString(), "1000", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " " + c.typed);
        const lw::test::ScopedDefaultLocale desktop(c.desktop);
        const QStringList failures = cfg::Save(conn, values("NO DEFAULT", QString::fromLatin1(c.typed)));
        if (c.told.isEmpty())
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        else
            EXPECT_EQ(failures, QStringList{c.told + notSaved});
        EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), c.stored);
        EXPECT_EQ(columnDefault("Snipes", "Sni_SnipeTime"), c.column);
    }
}

TEST_F(RecordEditorSettings, AFailingRebuildIsReportedAndNotStored) {
    conn->BeginTrans(); // a table cannot be rebuilt inside an open transaction
    const QStringList failures = cfg::Save(conn, values("NO DEFAULT", "20"));
    conn->RollbackTrans();
    EXPECT_EQ(failures.size(), 1) << failures.join('\n').toStdString(); // the seconds; the bidder had no default
    EXPECT_TRUE(failures.join(' ').contains("snipe time"));
    EXPECT_EQ(Settings::DefaultSnipeSecs.Get(), "30");
    EXPECT_EQ(columnDefault("Snipes", "Sni_SnipeTime"), "30");
    // An unchanged default is not rebuilt, so it saves inside a transaction too.
    conn->BeginTrans();
    EXPECT_TRUE(cfg::Save(conn, values("NO DEFAULT", "30")).isEmpty());
    conn->RollbackTrans();
}

} // namespace
