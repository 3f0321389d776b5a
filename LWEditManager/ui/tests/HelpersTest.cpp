// The editor helpers: list selection and filling, and the information labels.
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/FnEditors.h"
#include "platform/Error.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace LWEditManager;
using namespace LWEditManager::FnEditors;

namespace {

using Helpers = lw::test::EditFixture;

// SelectComboText matches the whole text, case included. On a fixed list a miss leaves index -1
// and nothing shown, while an editable list shows the typed text anyway. With "Beta" listed twice
// the first, index 1, is chosen, and an empty text selects nothing.
TEST_F(Helpers, ComboSelection) {
    const struct {
        bool editable;
        const char* text;
        int index;
        const char* shown;
    } cases[] = {
        {false, "Beta", 1, "Beta"},  {false, "beta", -1, ""}, {true, "beta", -1, "beta"},
        {true, "Alpha", 0, "Alpha"}, {false, "", -1, ""},
    };
    for (const auto& c : cases) {
        QComboBox combo;
        combo.setEditable(c.editable);
        combo.addItems({"Alpha", "Beta", "Beta"});
        SelectComboText(&combo, QString::fromLatin1(c.text));
        EXPECT_EQ(combo.currentIndex(), c.index) << c.text;
        EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.shown)) << c.text;
    }
    // SelectComboItemData picks the first item whose data equals the value: index 1, not 2, for 7.
    // It clears the selection when no item has that data.
    QComboBox combo;
    combo.addItem("a", 5LL);
    combo.addItem("b", 7LL);
    combo.addItem("c", 7LL);
    SelectComboItemData(&combo, 7);
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboItemData(&combo, 9);
    EXPECT_EQ(combo.currentIndex(), -1);
}

// FillIndexCombo replaces the list: the stale item goes, and each row gives its name as text and
// its index as item data. The fixture's one basket, DEFAULT with index 0, is the only row.
TEST_F(Helpers, FillsListsFromQueries) {
    QComboBox combo;
    combo.addItem("stale");
    FillIndexCombo(&combo, QStringLiteral("SELECT Bas_Name, Bas_Index FROM [Baskets]"), "Bas_Index", "Bas_Name");
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "DEFAULT");
    EXPECT_EQ(combo.itemData(0).toLongLong(), 0);
    // A query with no rows leaves the list empty.
    FillIndexCombo(&combo, QStringLiteral("SELECT * FROM Baskets WHERE 0"), "Bas_Index", "Bas_Name");
    EXPECT_EQ(combo.count(), 0);
    combo.addItem("kept");
    EXPECT_THROW(FillTextCombo(&combo, QStringLiteral("SELECT * FROM Nowhere"), "x"), lw::Error);
    EXPECT_EQ(combo.count(), 1); // emptied only once the query is open
    // The fixture's TaxRates table holds more than 40 states.
    FillTextCombo(&combo, QStringLiteral("SELECT * FROM [TaxRates] ORDER BY TxR_State"), "TxR_State");
    EXPECT_GT(combo.count(), 40);
}

// Each label starts as "old", so the checks can tell a label that was written from one left alone.
// ArrayName builds the object name of element i of a label array.
TEST_F(Helpers, InformationLabels) {
    QWidget form;
    for (int i = 0; i < 16; ++i)
        (new QLabel(QStringLiteral("old"), &form))->setObjectName(ArrayName("lblAuctionData", i));
    for (int i = 0; i < 8; ++i)
        (new QLabel(QStringLiteral("old"), &form))->setObjectName(ArrayName("lblUserData", i));
    auto label = [&](const char* array, int i) { return form.findChild<QLabel*>(ArrayName(array, i))->text(); };

    // For an item that does not exist, the labels show empty text and zero amounts.
    ShowAuctionData(&form, QStringLiteral("nothing"));
    EXPECT_EQ(label("lblAuctionData", 0), "");
    EXPECT_EQ(label("lblAuctionData", 1), ""); // zero date
    EXPECT_EQ(label("lblAuctionData", 3), "0");
    EXPECT_EQ(label("lblAuctionData", 4), "0");

    exec(
        QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, WAuc_EndTime, WAuc_Seller) "
                       "VALUES ('5', 'Clock', 3.5, '2031-06-07 08:09:10', 'sam')"));
    // ShowWatchAuctionData writes into the same lblAuctionData array: 15 gets the description, 14
    // the end, 11 the price and 8 the seller.
    ShowWatchAuctionData(&form, QStringLiteral("5"));
    EXPECT_EQ(label("lblAuctionData", 15), "Clock");
    EXPECT_NE(label("lblAuctionData", 14), "old"); // as the desktop writes dates: the next test
    EXPECT_EQ(label("lblAuctionData", 11), "3.5");
    EXPECT_EQ(label("lblAuctionData", 8), "sam");

    // For an unknown user, element 0 is left as it was, while the amounts show 0 and the texts
    // show empty.
    ShowUserData(&form, QStringLiteral("nobody"));
    EXPECT_EQ(label("lblUserData", 0), "old"); // not written
    EXPECT_EQ(label("lblUserData", 1), "0");
    EXPECT_EQ(label("lblUserData", 2), "");
    EXPECT_EQ(label("lblUserData", 4), "");
    EXPECT_EQ(label("lblUserData", 7), "0");
}

// The auction panels write the start and end as the desktop's general date text, the year in
// four digits, the time left out at midnight; the captions beside them say whose time it is.
TEST_F(Helpers, AuctionDatesAreTheDesktopsGeneralDateText) {
    QWidget form;
    for (int i = 0; i < 16; ++i)
        (new QLabel(&form))->setObjectName(ArrayName("lblAuctionData", i));
    auto label = [&](int i) { return form.findChild<QLabel*>(ArrayName("lblAuctionData", i))->text(); };
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_StartDate, Auc_EndTime) "
                        "VALUES ('7', '2026-12-03 00:00:00', '2026-12-10 08:35:09')"));
    exec(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_StartDate, WAuc_EndTime) "
                        "VALUES ('7', '2026-12-03 00:00:00', '2026-12-10 20:05:00')"));
    // A start at midnight shows the date alone, while the end keeps its time. The US form uses a
    // 12-hour clock with AM or PM and no leading zero in month, day or hour; the others use 24
    // hours with padded fields. Elements 1 and 2 hold the auction's start and end, and 12 and 14
    // the watched auction's.
    const struct {
        QLocale desktop;
        const char* start;
        const char* end;
        const char* watchedEnd;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Austria), "03.12.2026", "10.12.2026 08:35:09", "10.12.2026 20:05:00"},
        {QLocale(QLocale::French, QLocale::France), "03/12/2026", "10/12/2026 08:35:09", "10/12/2026 20:05:00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/3/2026", "12/10/2026 8:35:09 AM",
         "12/10/2026 8:05:00 PM"},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString());
        // The default locale stands for the desktop and is set back once the loop ends.
        QLocale::setDefault(c.desktop);
        ShowAuctionData(&form, QStringLiteral("7"));
        EXPECT_EQ(label(1), QString::fromUtf8(c.start));
        EXPECT_EQ(label(2), QString::fromUtf8(c.end));
        ShowWatchAuctionData(&form, QStringLiteral("7"));
        EXPECT_EQ(label(12), QString::fromUtf8(c.start));
        EXPECT_EQ(label(14), QString::fromUtf8(c.watchedEnd));
    }
    QLocale::setDefault(before);
}

// Prices up to 2500000.5 come out in plain digits with no trailing zeros and never in exponent
// form. Each price is stored both as an auction and as a watched auction.
TEST_F(Helpers, MoneyLabelsShowExactCentsNeverAnExponent) {
    QWidget form;
    for (int i = 0; i < 16; ++i)
        (new QLabel(&form))->setObjectName(ArrayName("lblAuctionData", i));
    for (int i = 0; i < 8; ++i)
        (new QLabel(&form))->setObjectName(ArrayName("lblUserData", i));
    auto label = [&](const char* array, int i) { return form.findChild<QLabel*>(ArrayName(array, i))->text(); };
    addEBayUser(QStringLiteral("mary"));
    const struct {
        const char* item;
        double price;
        const char* shown;
    } prices[] = {
        {"1", 12345.67, "12345.67"}, {"2", 1500000, "1500000"}, {"3", 2500000.5, "2500000.5"},
        {"4", 0.1, "0.1"},           {"5", 999999.99, "999999.99"},
    };
    for (const auto& p : prices) {
        SCOPED_TRACE(p.item);
        const QString item = QString::fromLatin1(p.item);
        addAuction(item, QStringLiteral("mary"), p.price, 1);
        exec(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Price) VALUES (?, ?)"), {item, p.price});
        ShowAuctionData(&form, item);
        EXPECT_EQ(label("lblAuctionData", 3), p.shown); // price
        ShowWatchAuctionData(&form, item);
        EXPECT_EQ(label("lblAuctionData", 11), p.shown);
    }
    // One unpaid and one paid sale to mary: her debt and what she paid.
    exec(QStringLiteral("INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder, STrn_SalesTax, STrn_OtherCost) "
                        "VALUES ('2', 'mary', 0, 0)"));
    exec(QStringLiteral("INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder, STrn_SalesTax, STrn_OtherCost, "
                        "STrn_DatePaid) VALUES ('1', 'mary', 0, 0, '2026-01-02 00:00:00')"));
    // With zero tax and other cost, what mary paid is the price of the dated sale of item 1,
    // 12345.67, and her debt is the undated sale of item 2, 1500000.
    ShowUserData(&form, QStringLiteral("mary"));
    EXPECT_EQ(label("lblUserData", 1), "12345.67"); // paid
    EXPECT_EQ(label("lblUserData", 3), "1500000");  // debt
}

TEST_F(Helpers, FeedbackLabelInFront) {
    QWidget form;
    for (const char* name : {"lblPos", "lblneutral", "lblneg", "lblNone"})
        (new QLabel(&form))->setObjectName(QString::fromLatin1(name));
    // The last child is taken as the label in front, since raising a widget moves it to the end of
    // its parent's children.
    auto front = [&] { return form.children().last()->objectName(); };
    // With no feedback for the item the none label is in front, and one negative feedback brings
    // lblneg forward.
    ShowFeedbackType(&form, QStringLiteral("1"), QStringLiteral("r"));
    EXPECT_EQ(front(), "lblNone");
    addFeedback(QStringLiteral("1"), QStringLiteral("negative"));
    ShowFeedbackType(&form, QStringLiteral("1"), QStringLiteral("r"));
    EXPECT_EQ(front(), "lblneg");
}

} // namespace
