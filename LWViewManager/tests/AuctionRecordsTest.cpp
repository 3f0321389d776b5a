/*
 * Checks the record classes against the fixture database. The areas covered are the default folder
 * tree and its queries, sorting of folder rows, and loading, moving and deleting snipes, watched
 * auctions, categories and baskets. It also covers handing a snipe or an auction update to the
 * parse engine through a linker, and reading and writing basket limits per desktop locale. The
 * value helper reads single results, and error turns a thrown lw::Error into its number and text
 * so failures can be compared.
 */
#include "LWViewManager/AuctionFolders.h"
#include "LWViewManager/AuctionListModel.h"
#include "LWViewManager/AuctionRecords.h"
#include "LWViewManager/CategoryBasket.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/ViewSettings.h"
#include "ViewFixture.h"
#include "platform/Error.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

using namespace LWViewManager;

namespace {

class AuctionRecords : public lw::test::ViewFixture {
protected:
    // Returns the first column of the first row, or a null QVariant when the query yields no rows.
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        const auto rs = conn->Execute(sql, params);
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }
    // Returns 0 when f throws nothing. The number and optional description are taken only from
    // lw::Error; any other exception type passes through.
    long error(const std::function<void()>& f, QString* text = nullptr) {
        try {
            f();
        } catch (const lw::Error& e) {
            if (text)
                *text = e.description();
            return e.number();
        }
        return 0;
    }
    // Two accounts snipe on auction 1001, with different bids and baskets.
    void twoAccountsOnOneAuction() {
        addThreeSnipes();
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'y', 'NY')"));
        run(QStringLiteral("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Lamps', 2, 50)"));
        addSnipe(QStringLiteral("1001"), QStringLiteral("bob"), 11, QStringLiteral("WATCHING"));
    }
};

// Each folder is flattened to Key|Heading|Icon|Interface|ParentKey| followed by C for a category
// and B for a basket. Comparing whole lists checks the order as well.
TEST_F(AuctionRecords, ANewDatabaseHasTheDefaultFolderTree) {
    QStringList rows;
    for (const cAuctionGridPtr& f : LoadFolders())
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6%7")
                    .arg(f->Key, f->Heading, f->Icon, f->Interface, f->ParentKey)
                    .arg(f->IsCategory ? "C" : "")
                    .arg(f->IsBasket ? "B" : "");
    EXPECT_EQ(rows, QStringList({"Main|Auctions|foldermain|||", "WatchFolder|Watch Auctions|folder||Main|",
                                 "AllAuctions|All Watch Auctions|category1|WatchAuction|WatchFolder|",
                                 "0CAT|DEFAULT|category2|WatchAuction|WatchFolder|C",
                                 "SnipeFolder|Snipes|folder||Main|", "AllSnipes|All Snipes|baskets|Snipe|SnipeFolder|",
                                 "0BAS|DEFAULT|basket|Snipe|SnipeFolder|B", "trash|Trash Can|trash||Main|"}))
        << rows.join('\n').toStdString();
}

// Only categories flagged as watch categories become folders, so the seller-only one is absent.
// Once bob's snipe moves to Lamps, the default basket keeps alice's three while All Snipes still
// counts all four. Moving 1002 to Clocks gives that folder 1 row, and All Watch Auctions still has
// 3.
TEST_F(AuctionRecords, OnlyWatchCategoriesBecomeFoldersAndEveryFolderQueryRuns) {
    run(QStringLiteral("INSERT INTO Categories (Cat_Name, Cat_SellerCategory, Cat_BidderCategory, Cat_WatchCategory) "
                       "VALUES ('Seller only', 1, 0, 0), ('Clocks', 0, 0, 1)"));
    twoAccountsOnOneAuction();
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Category = (SELECT Cat_Index FROM Categories "
                       "WHERE Cat_Name = 'Clocks') WHERE WAuc_Item = '1002'"));
    run(QStringLiteral("UPDATE Snipes SET Sni_Basket = (SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Lamps') "
                       "WHERE Sni_Bidder = 'bob'"));
    QStringList headings;
    QMap<QString, long> counts;
    for (const cAuctionGridPtr& f : LoadFolders()) {
        headings << f->Heading;
        if (!f->SQLData.isEmpty())
            counts[f->Heading] = f->rstRecords(0, true)->RecordCount();
    }
    EXPECT_FALSE(headings.contains("Seller only"));
    EXPECT_EQ(counts.value("All Watch Auctions"), 3);
    EXPECT_EQ(counts.value("Clocks"), 1);
    EXPECT_EQ(counts.value("DEFAULT"), 3); // the default basket: alice's three snipes
    EXPECT_EQ(counts.value("All Snipes"), 4);
    EXPECT_EQ(counts.value("Lamps"), 1);
}

// rstRecords takes a field position and a direction. Field 1 descending gives reverse alphabetical
// order by description, and an unknown field (99) fails with kItemNotFound.
TEST_F(AuctionRecords, FolderRowsSortOnTheChosenFieldEitherWay) {
    addThreeSnipes();
    cAuctionGrid all;
    all.Load("AllAuctions", "All", "category1", "WatchAuction", "WatchFolder", "SELECT * FROM [IWatchAuctions]");
    const auto descriptions = [](const std::shared_ptr<lw::ado::Recordset>& rs) {
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Collect(1).toString();
        return out;
    };
    EXPECT_EQ(descriptions(all.rstRecords(0, true)), QStringList({"Brass lamp", "Clock, \"mantel\"", "Old map"}));
    EXPECT_EQ(descriptions(all.rstRecords(1, false)), QStringList({"Old map", "Clock, \"mantel\"", "Brass lamp"}));
    EXPECT_EQ(error([&] { all.rstRecords(99, true); }), lw::ado::err::kItemNotFound);
    // The price shows as text; it sorts by amount (3.25, 12.50, 80.00), not as "12.50" < "3.25".
    EXPECT_EQ(descriptions(all.rstRecords(2, true)), QStringList({"Old map", "Brass lamp", "Clock, \"mantel\""}));
    EXPECT_EQ(descriptions(all.rstRecords(2, false)), QStringList({"Clock, \"mantel\"", "Brass lamp", "Old map"}));
}

// Both 1001 rows must be present and distinct, keyed by auction and account. Move and Delete on
// bob's cSnipe touch only his row: alice's basket stays 0 and her snipe is the one left on 1001.
TEST_F(AuctionRecords, TwoAccountsOnOneAuctionAreTwoRowsThatEachCommandNamesApart) {
    twoAccountsOnOneAuction();
    const long lamps = value("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Lamps'").toLongLong();

    // The list of all snipes holds both, keyed by auction and account.
    cAuctionGrid all;
    all.Load("AllSnipes", "All Snipes", "baskets", "Snipe", "SnipeFolder", "SELECT * FROM [ISnipes]");
    auto table = std::make_shared<cTable>();
    table->LoadData("Snipe");
    AuctionListModel model(AuctionListModel::Kind::Snipe);
    model.Load(*all.rstRecords(0, true), table);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_GE(model.RowOf({"1001", "alice"}), 0);
    EXPECT_GE(model.RowOf({"1001", "bob"}), 0);
    EXPECT_NE(model.RowOf({"1001", "alice"}), model.RowOf({"1001", "bob"}));

    cSnipe snipe;
    ASSERT_TRUE(snipe.Load("1001", "bob"));
    EXPECT_DOUBLE_EQ(snipe.MaxBid, 11.0);
    EXPECT_EQ(snipe.Status, "WATCHING");
    snipe.Move(lamps);
    EXPECT_EQ(value("SELECT Sni_Basket FROM Snipes WHERE Sni_Bidder = 'bob'").toLongLong(), lamps);
    EXPECT_EQ(value("SELECT Sni_Basket FROM Snipes WHERE Sni_Auction = '1001' AND Sni_Bidder = 'alice'").toLongLong(),
              0);
    snipe.Delete();
    EXPECT_EQ(value("SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1001'").toInt(), 1);
    EXPECT_EQ(value("SELECT Sni_Bidder FROM Snipes WHERE Sni_Auction = '1001'").toString(), "alice");

    // A row that has gone fails; an auction without the account's snipe keeps the names only.
    EXPECT_EQ(error([&] { snipe.Move(0); }), lw::ado::err::kRowNotFound);
    EXPECT_FALSE(snipe.Load("1001", "bob"));
    EXPECT_EQ(snipe.Auction, "1001");
    EXPECT_EQ(snipe.Bidder, "bob");
    EXPECT_EQ(snipe.Status, "");
}

// The send guard is reset at the start and end so no earlier send leaves an entry in flight. Every
// download the linker is asked for is captured in handed, and the linker is unset at the end
// because it is a local object.
TEST_F(AuctionRecords, SendNowAndUpdateHandTheNamedAccountsRowToTheParseEngine) {
    twoAccountsOnOneAuction();
    LWParseEngine::cSendGuard::ResetForTesting();
    LWTypeLibrary::cLinker linker;
    std::vector<LWTypeLibrary::IDownloadablePtr> handed;
    QStringList status;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                     [&](const LWTypeLibrary::IDownloadablePtr& d) { handed.push_back(d); });
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                     [&](QString& text, short&) { status << text; });
    mMain::SetLinker(&linker);

    // bob's snipe, not alice's on the same auction; alice's already sent one never goes again,
    // nor does bob's while his first bid is on its way.
    using LWParseEngine::SendNow::Result;
    // The first send of bob's snipe hands over a cSnipeSender with his bid and password. Sending
    // alice's 1002 is refused as NotWatching. Sending bob's again is refused as InFlight while the
    // first sender is still held, and only Release clears it.
    const struct {
        const char* auction;
        const char* bidder;
        double maxBid;
        const char* password;
        Result result;
    } cases[] = {{"1001", "bob", 11, "y", Result::HandedOver},
                 {"1002", "alice", 100, "x", Result::NotWatching},
                 {"1001", "bob", 11, "y", Result::InFlight}};
    std::shared_ptr<LWParseEngine::cSnipeSender> onItsWay; // held as the download manager would
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bidder);
        cSnipe snipe;
        ASSERT_TRUE(snipe.Load(c.auction, c.bidder));
        handed.clear();
        EXPECT_EQ(snipe.SendSnipe(), c.result);
        if (c.result != Result::HandedOver) {
            EXPECT_TRUE(handed.empty());
            continue;
        }
        ASSERT_EQ(handed.size(), 1u);
        auto sender = std::dynamic_pointer_cast<LWParseEngine::cSnipeSender>(handed.front());
        ASSERT_TRUE(sender);
        EXPECT_EQ(sender->Auction(), c.auction);
        EXPECT_EQ(sender->Bidder(), c.bidder);
        EXPECT_DOUBLE_EQ(sender->MaxBid(), c.maxBid);
        EXPECT_EQ(sender->Password(), c.password);
        onItsWay = sender;
    }
    ASSERT_TRUE(onItsWay);
    LWParseEngine::cSendGuard::Release(*onItsWay);
    EXPECT_TRUE(status.contains("Sending Snipe Request..."));

    // An account that has gone sends nothing.
    cSnipe orphan;
    orphan.Auction = "1003";
    orphan.Bidder = "nobody";
    handed.clear();
    EXPECT_NE(error([&] { orphan.SendSnipe(); }), 0);
    EXPECT_TRUE(handed.empty());

    // RequestAuctionUpdate hands over a cWatchAuctionGetter for the same auction.
    cWatchAuction auction;
    auction.Auction = "1002";
    auction.RequestAuctionUpdate();
    ASSERT_EQ(handed.size(), 1u);
    auto getter = std::dynamic_pointer_cast<LWParseEngine::cWatchAuctionGetter>(handed.front());
    ASSERT_TRUE(getter);
    EXPECT_EQ(getter->Auction(), "1002");
    mMain::SetLinker(nullptr);
    LWParseEngine::cSendGuard::ResetForTesting();
}

// Deleting an auction that has a snipe fails with number 221. The text is the description, a CR
// LF, then the reason, and the row stays.
TEST_F(AuctionRecords, AWatchedAuctionWithASnipeIsNotDeleted) {
    addThreeSnipes();
    addAuction("2001", "Lone chair", 5, lw::wallTime(2026, 1, 20, 10, 0, 0));
    cWatchAuction auction;
    auction.Auction = "1002";
    QString text;
    EXPECT_EQ(error([&] { auction.Delete(); }, &text), 221);
    EXPECT_EQ(text, "Clock, \"mantel\"\r\nThis Auction currently has an associated Snipe record that must be removed "
                    "first");
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '1002'").toInt(), 1);

    // An auction without a snipe moves to another category, that row alone, and can go.
    run(QStringLiteral("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Chairs', 1)"));
    // A non-zero index shows the new category is distinct from the default one, which has index 0.
    const qlonglong chairs = value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Chairs'").toLongLong();
    ASSERT_NE(chairs, 0);
    ASSERT_EQ(value("SELECT WAuc_Category FROM WatchAuctions WHERE WAuc_Item = '2001'").toLongLong(), 0);
    auction.Auction = "2001";
    // Move sets the category on this auction's row only, so exactly one auction is in Chairs.
    auction.Move(chairs);
    EXPECT_EQ(value("SELECT WAuc_Category FROM WatchAuctions WHERE WAuc_Item = '2001'").toLongLong(), chairs);
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Category = ?", {chairs}).toInt(), 1);
    // Deleting 2001 leaves the three auctions from addThreeSnipes and all their snipes untouched.
    auction.Delete();
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions").toInt(), 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Snipes").toInt(), 3);
    // A row that has gone cannot be moved.
    EXPECT_EQ(error([&] { auction.Move(0); }), lw::ado::err::kRowNotFound);
}

// Save on a new category leaves Index at -1, so the new index is read back by name. Saving an
// edited category keeps its index and changes only its name, leaving two categories: the default
// and this one.
TEST_F(AuctionRecords, CategoriesAndBasketsKeepTheirIndexWhenEditedAndTheDefaultsStay) {
    cCategory category;
    category.Name = "Clocks";
    category.WatchCategory = true;
    category.Save();
    EXPECT_EQ(category.Index, -1);
    const qint16 index = qint16(value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Clocks'").toInt());
    cCategory edited;
    edited.Load(index);
    EXPECT_TRUE(edited.WatchCategory);
    EXPECT_FALSE(edited.SellerCategory);
    edited.Name = "Old clocks";
    edited.Save();
    EXPECT_EQ(value("SELECT Cat_Name FROM Categories WHERE Cat_Index = ?", {int(index)}).toString(), "Old clocks");
    EXPECT_EQ(value("SELECT COUNT(*) FROM Categories").toInt(), 2);

    // The defaults are refused before the database is asked; others go, unless rows refer to them.
    QString text;
    cCategory defaultCategory;
    defaultCategory.Load(0);
    EXPECT_EQ(error([&] { defaultCategory.Delete(); }, &text), 121);
    EXPECT_EQ(text, "The default category is required in the database and should not be deleted.");
    cBasket defaultBasket;
    defaultBasket.Load(0);
    EXPECT_EQ(error([&] { defaultBasket.Delete(); }, &text), 121);
    EXPECT_EQ(text, "The default basket is required in the database and should not be deleted.");
    EXPECT_EQ(value("SELECT COUNT(*) FROM Categories WHERE Cat_Index = 0").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Baskets WHERE Bas_Index = 0").toInt(), 1);

    addThreeSnipes();
    // While an auction refers to the category, Delete fails with kIntegrityViolation. After every
    // auction returns to category 0 it succeeds, and only the default remains.
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Category = ? WHERE WAuc_Item = '1001'"), {int(index)});
    EXPECT_EQ(error([&] { edited.Delete(); }), lw::ado::err::kIntegrityViolation);
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Category = 0"));
    edited.Delete();
    EXPECT_EQ(value("SELECT COUNT(*) FROM Categories").toInt(), 1);
}

// In the C locale only a dot marks decimals. Surrounding spaces are ignored, and a leading or
// trailing dot is allowed. A sign, an exponent, a comma, a second dot or any other text gives no
// value. In German a comma marks decimals and a dot may group thousands ("1.000,5"), but "1.000"
// alone is refused.
TEST(BasketLimits, OnlyNumbersAreLimits) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        QLocale desktop;
        const char* text;
        std::optional<double> amount;
    } cases[] = {
        {QLocale::c(), "12.5", 12.5},
        {QLocale::c(), "2.5", 2.5},
        {QLocale::c(), "3.5", 3.5},
        {QLocale::c(), " 7 ", 7},
        {QLocale::c(), "0", 0},
        {QLocale::c(), ".5", 0.5},
        {QLocale::c(), "10.", 10},
        {QLocale::c(), "", {}},
        {QLocale::c(), "   ", {}},
        {QLocale::c(), "abc", {}},
        {QLocale::c(), "12abc", {}},
        {QLocale::c(), "-5", {}},
        {QLocale::c(), "12,5", {}},
        {QLocale::c(), "1e3", {}},
        {QLocale::c(), "1.2.3", {}},
        {QLocale::c(), "99999999999", 99999999999.0},
        // As the desktop writes an amount; never one that reads as two, nor a sign or exponent.
        {german, "50,50", 50.5},
        {german, "2,5", 2.5},
        {german, "1.000,5", 1000.5},
        {german, "1.000", {}},
        {german, "-5", {}},
        {german, "-0,5", {}},
        {german, "1,5e3", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " [" + c.text + "]");
        EXPECT_EQ(ParseBasketAmount(QString::fromLatin1(c.text), c.desktop), c.amount);
    }
    // The overloads without a locale write and read with a dot even under a German default. The
    // default goes back to C afterwards.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FormatBasketAmount(12.5), "12.5");
    EXPECT_EQ(ParseBasketAmount("12.5"), 12.5);
    QLocale::setDefault(QLocale::c());
}

// A stored limit is edited as a text the basket dialog takes back as the same amount on the
// desktop it is shown on: an amount of three decimals, which a desktop with a decimal comma
// reads two ways ("12.125" is 12125 or 12.125 there), is given a fourth.
TEST(BasketLimits, AStoredLimitIsShownAsTheDesktopTakesItBack) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const struct {
        const QLocale& desktop;
        double stored;
        const char* shown;
    } cases[] = {
        {german, 12.5, "12.5"},      {german, 12.125, "12.1250"}, {german, 1.234, "1.2340"},
        {german, 1000, "1000"},      {german, 0.125, "0.125"},    {german, 12.1234, "12.1234"},
        {french, 12.125, "12.1250"}, {us, 12.125, "12.125"},      {QLocale::c(), 12.125, "12.125"},
    };
    // Every shown text must parse back to exactly the stored amount on the same desktop. The US
    // and C locales keep "12.125" as it is because they have no decimal comma.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " " + c.shown);
        const QString shown = FormatBasketAmount(c.stored, c.desktop);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(ParseBasketAmount(shown, c.desktop), c.stored);
    }
}

} // namespace

namespace {

// Only a snipe's relationship is reported as a snipe: any other failure of the delete is
// passed on as it is, so the user is not told to remove a snipe that is not there.
TEST_F(AuctionRecords, AWatchedAuctionsDeleteThatFailsForAnotherReasonSaysSo) {
    addAuction("2001", "Lone chair", 5, lw::wallTime(2026, 1, 20, 10, 0, 0));
    // The temporary trigger aborts every delete on WatchAuctions with its own message. Auction
    // 2001 has no snipe, so the failure must come through with that message rather than the snipe
    // one.
    run(QStringLiteral("CREATE TEMP TRIGGER KeepChairs BEFORE DELETE ON WatchAuctions "
                       "BEGIN SELECT RAISE(ABORT, 'chairs are kept'); END"));
    cWatchAuction auction;
    auction.Auction = "2001";
    QString text;
    const long number = error([&] { auction.Delete(); }, &text);
    EXPECT_NE(number, 0);
    EXPECT_NE(number, 221);
    EXPECT_TRUE(text.contains("chairs are kept")) << text.toStdString();
    EXPECT_FALSE(text.contains("Snipe")) << text.toStdString();
    run(QStringLiteral("DROP TRIGGER KeepChairs"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '2001'").toInt(), 1);
}

// A folder whose query shows a money field only formatted, without its raw amount, sorts on
// the formatted text rather than failing to find the raw one.
TEST_F(AuctionRecords, AFolderWithOnlyTheFormattedPriceSortsOnIt) {
    addThreeSnipes();
    cAuctionGrid folder;
    folder.Load("Prices", "Prices", "category1", "WatchAuction", "WatchFolder",
                "SELECT WAuc_Item, WAuc_Description, REPLACE_WAuc_Price FROM [IWatchAuctions]");
    std::shared_ptr<lw::ado::Recordset> rs;
    EXPECT_EQ(error([&] { rs = folder.rstRecords(2, true); }), 0);
    ASSERT_TRUE(rs);
    QStringList prices;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        prices << rs->Collect(2).toString();
    // Sorted ascending as text, "12.50" comes before "3.25" and "80.00", the order a string
    // comparison gives.
    EXPECT_EQ(prices, QStringList({"12.50", "3.25", "80.00"})); // as text
}

} // namespace
