// The record kinds that have an editor: compared exactly, each with its form, the primary key
// its records are found by, which must be its table's own, and the editor's base query.
#include "EditFixture.h"
#include "LWEditManager/EditorKinds.h"
#include "tests/support/QtPrinters.h"

using namespace LWEditManager;

namespace {

using EditorKindsTable = lw::test::EditFixture;

TEST_F(EditorKindsTable, SixteenKindsEachWithItsFormAndItsTablesKey) {
    const std::pair<const char*, const char*> forms[] = {
        {"BidderAuction", "frmBidderAucsEdit"},
        {"BidderTransaction", "frmBidderTransactions"},
        {"BidHistory", "frmBidHistory"},
        {"BlackList", "frmBlackList"},
        {"Cancellation", "frmCancellations"},
        {"eBayUser", "frmeBayUsers"},
        {"eMailMessage", "frmMailMessages"},
        {"FeedBackMessage", "frmFeedBacks"},
        {"Relisting", "frmRelistings"},
        {"SellerAuction", "frmSellerAucsEdit"},
        {"SellerTransaction", "frmSellerTransactions"},
        {"Snipe", "frmSnipeEdit"},
        {"User", "frmUsersEdit"},
        {"TaxRate", "frmTaxEdit"},
        {"WatchAuction", "frmWatchAucEdit"},
        {"InventoryItem", "frmInventoryEdit"},
    };
    ASSERT_EQ(EditorKinds().size(), std::size(forms));
    for (size_t i = 0; i < std::size(forms); ++i) {
        const EditorKind& k = EditorKinds()[i];
        EXPECT_EQ(k.kind, QString::fromLatin1(forms[i].first));
        EXPECT_EQ(k.form, QString::fromLatin1(forms[i].second));
        const auto& info = conn->tableInfo(k.keyTable);
        ASSERT_TRUE(info.exists) << k.keyTable.toStdString();
        EXPECT_EQ(info.primaryKey.join(',').toLower(), k.keyColumns.join(',').toLower()) << k.kind.toStdString();
        // The editor's base query selects the key: a view's rows are found by it.
        const auto fields = conn->Execute(k.baseSql + QStringLiteral(" WHERE 1=0"));
        for (const QString& key : k.keyColumns)
            EXPECT_NO_THROW(fields->Fields().Item(key)) << k.kind.toStdString() << " " << key.toStdString();
    }
    for (const char* none : {"snipe", "SNIPE", "Category", "LogEvent", "eMailTemplate", ""})
        EXPECT_FALSE(FindEditorKind(QString::fromLatin1(none))) << none;
    EXPECT_EQ(FindEditorKind(QStringLiteral("Snipe"))->form, "frmSnipeEdit");
}

} // namespace
