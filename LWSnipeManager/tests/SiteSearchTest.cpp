// The site search address, saved searches and web favorites.
#include "LWSnipeManager/SiteSearch.h"
#include "LWSnipeManager/cFavorites.h"
#include "platform/Registry.h"
#include "platform/ado/Recordset.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace LWSnipeManager;

namespace {

// The fixed start of every address for the host "search.example"; each case adds only its query
// suffix.
const QString kBase =
    QStringLiteral("http://search.example/search/search.dll?MfcISAPICommand=GetResult&ht=1&ebaytag1=ebayreg");

TEST(SearchAddress, ValuesAreEncodedAndKeysFollowTheFields) {
    SearchFields all;
    all.Text = QStringLiteral("lamp");
    all.Category = 2;     // Books
    all.Location = 20;    // IL--Chicago
    all.ViewResults = 2;  // Gallery items only
    all.SearchOption = 2; // Exact Phrase
    all.Sort = 2;         // Lowest prices first
    all.IncludeDescriptions = all.AcceptsPayment = true;
    // Each choice field holds a value that, as the last case expects, adds no parameter, leaving
    // only the three that always appear.
    SearchFields outside;
    outside.Category = 23;
    outside.Location = 64;
    outside.ViewResults = 3;
    outside.SearchOption = -2;
    outside.Sort = 4;
    // Sets only the text and the two prices; every other field keeps its default, which adds no
    // parameter.
    auto with = [](const char* text, const char* min, const char* max) {
        SearchFields f;
        f.Text = QString::fromUtf8(text);
        f.MinPrice = QString::fromUtf8(min);
        f.MaxPrice = QString::fromUtf8(max);
        return f;
    };
    const struct {
        SearchFields fields;
        const char* query;
    } cases[] = {
        {with("lamp", "", ""), "&query=lamp&minPrice=&maxPrice="},
        {all, "&query=lamp&srchdesc=y&category0=267&minPrice=&maxPrice=&ebaytag1code=10&st=1&pt=1"
              "&search_option=3&SortProperty=MetaLowestPriceSort"},
        {with("salt & pepper", "1", "2"), "&query=salt%20%26%20pepper&minPrice=1&maxPrice=2"},
        {with("#1 fan", "", ""), "&query=%231%20fan&minPrice=&maxPrice="},
        {with("c++ book", "5+", "10%"), "&query=c%2B%2B%20book&minPrice=5%2B&maxPrice=10%25"},
        {with("100% wool", " ", "&maxPrice=1"), "&query=100%25%20wool&minPrice=%20&maxPrice=%26maxPrice%3D1"},
        {with("  ", "", ""), "&query=%20%20&minPrice=&maxPrice="},
        {with("caf\xc3\xa9", "", ""), "&query=caf%C3%A9&minPrice=&maxPrice="},
        {outside, "&query=&minPrice=&maxPrice="},
    };
    // Streaming the query string names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(SearchAddress(c.fields, QStringLiteral("search.example")), kBase + QLatin1String(c.query)) << c.query;
}

// A saved search is stored as eleven tab-separated fields, in this order: Name, Text,
// IncludeDescriptions, Category, MinPrice, MaxPrice, Location, ViewResults, AcceptsPayment,
// SearchOption, Sort.
TEST(SearchRecord, TypedTabsCannotShiftTheStoredFields) {
    SearchFields f;
    f.Name = QStringLiteral("my\tlamps");
    f.Text = QStringLiteral("brass\tlamp\r\nold");
    f.MinPrice = QStringLiteral("\t5");
    f.MaxPrice = QStringLiteral("10");
    f.Category = 2;
    f.Location = 63;
    f.ViewResults = 0;
    f.SearchOption = 1;
    f.Sort = 3;
    f.AcceptsPayment = true;
    const QString record = SearchRecord(f);
    // Tabs, CR and LF in typed text each become a space, so "brass\tlamp\r\nold" is stored as
    // "brass lamp  old" and the record still splits into 11 fields.
    EXPECT_EQ(record.split(u'\t').size(), 11);
    EXPECT_EQ(record, QStringLiteral("my lamps\tbrass lamp  old\tFalse\t2\t 5\t10\t63\t0\tTrue\t1\t3"));
    SearchFields back = ParseSearchRecord(record);
    EXPECT_EQ(back.Name, QStringLiteral("my lamps"));
    EXPECT_EQ(back.Text, QStringLiteral("brass lamp  old"));
    // Only the three fields whose characters were replaced are copied back; every other field must
    // survive the round trip exactly.
    back.Name = f.Name;
    back.Text = f.Text;
    back.MinPrice = f.MinPrice;
    EXPECT_EQ(back, f);

    // What does not read keeps its empty value.
    const SearchFields odd = ParseSearchRecord(QStringLiteral("n\tt\tyes\tx\t1\t2\t3.6\t\tTRUE"));
    EXPECT_EQ(odd.Category, -1);
    EXPECT_EQ(odd.Location, 4);
    EXPECT_EQ(odd.ViewResults, -1);
    EXPECT_FALSE(odd.IncludeDescriptions);
    EXPECT_TRUE(odd.AcceptsPayment);
    EXPECT_EQ(odd.SearchOption, -1);
    EXPECT_EQ(odd.Sort, -1);
}

// Saved searches are kept under SavedSearchesKey(): a "Count" value plus one record per search,
// stored under "1", "2" and so on.
TEST(SavedSearches, KeepNamesAndOrderAndDropKeysAboveTheCount) {
    lw::test::TempHome home;
    EXPECT_TRUE(LoadSavedSearches().isEmpty());
    auto search = [](const char* name, const char* text, int category) {
        SearchFields f;
        f.Name = QLatin1String(name);
        f.Text = QLatin1String(text);
        f.Category = category;
        return f;
    };
    const QList<SearchFields> three{search("A", "lamp", 1), search("B", "brass", -1), search("C", "", 22)};
    StoreSavedSearches(three);
    const auto value = [](const QString& name) {
        const auto v = lw::Registry::value(lw::RegistryHive::CurrentUser, SavedSearchesKey(), name);
        return v ? v->text : QStringLiteral("<none>");
    };
    EXPECT_EQ(value(QStringLiteral("Count")), QStringLiteral("3"));
    EXPECT_TRUE(value(QStringLiteral("1")).startsWith(QStringLiteral("A\tlamp\t")));
    // Search C's empty text still holds its place as an empty field between two tabs.
    EXPECT_TRUE(value(QStringLiteral("3")).startsWith(QStringLiteral("C\t\t")));
    EXPECT_EQ(LoadSavedSearches(), three);
    // Loading twice gives the same order, so reading does not change what is stored.
    EXPECT_EQ(LoadSavedSearches(), three); // and again: no reversal

    // Storing a shorter list rewrites Count and removes the keys above it, so the numbers 2 and 3
    // are gone.
    StoreSavedSearches({search("B", "brass", -1)});
    EXPECT_EQ(value(QStringLiteral("Count")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("2")), QStringLiteral("<none>"));
    EXPECT_EQ(value(QStringLiteral("3")), QStringLiteral("<none>"));
    EXPECT_EQ(LoadSavedSearches(), QList<SearchFields>{search("B", "brass", -1)});

    // An empty record under a key is skipped; a count that is no number reads as none.
    lw::Registry::setValue(lw::RegistryHive::CurrentUser, SavedSearchesKey(), QStringLiteral("2"),
                           lw::RegistryValue::string({}));
    lw::Registry::setValue(lw::RegistryHive::CurrentUser, SavedSearchesKey(), QStringLiteral("Count"),
                           lw::RegistryValue::string(QStringLiteral("2")));
    EXPECT_EQ(LoadSavedSearches().size(), 1);
    // A count that is not a number means no searches at all, even though record "1" is still
    // stored.
    lw::Registry::setValue(lw::RegistryHive::CurrentUser, SavedSearchesKey(), QStringLiteral("Count"),
                           lw::RegistryValue::string(QStringLiteral("many")));
    EXPECT_TRUE(LoadSavedSearches().isEmpty());
}

// Each test gets a favorites file in its own temporary home; filesBeside lists everything in that
// folder, so temporary or set-aside files show up.
class FavoritesTest : public ::testing::Test {
protected:
    QString file() const { return home.file(QStringLiteral("webfavorites.xml")); }
    QStringList filesBeside() const { return QDir(home.path()).entryList(QDir::Files); }
    lw::test::TempHome home;
};

TEST_F(FavoritesTest, RoundTripKeepsLongNamesAndAddressesWhole) {
    cFavorites favorites(file());
    EXPECT_TRUE(favorites.List().isEmpty());
    EXPECT_FALSE(favorites.LoadFailed());
    EXPECT_FALSE(QFile::exists(file())); // an empty list is not saved by reading

    // The first entry is longer than the older fields allow (200 and 255 characters); quotes, '&',
    // non-ASCII and an empty name must all come back unchanged.
    const QList<Favorite> list{
        {QStringLiteral("http://a.example/") + QString(400, u'x'), QString(300, u'n') + QStringLiteral(" end")},
        {QStringLiteral("http://b.example/?q=1&r=\"2\""), QStringLiteral("B \u00e9")},
        {QStringLiteral("http://c.example/"), QString()},
    };
    favorites.Save(list);
    EXPECT_EQ(cFavorites(file()).List(), list);
    EXPECT_EQ(filesBeside(), QStringList{QStringLiteral("webfavorites.xml")}); // no temporary left

    // An empty list is still written out, so clearing the favorites replaces the old file instead
    // of leaving it.
    favorites.Save(QList<Favorite>{});
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(cFavorites(file()).List().isEmpty());
    EXPECT_FALSE(favorites.LoadFailed());
}

TEST_F(FavoritesTest, AnOlderPaddedFileReadsTrimmedWithoutEmptyOrRepeatedAddresses) {
    auto rs = lw::ado::Recordset::create();
    // An older file is a saved recordset with fixed-width wide-character fields, so the values
    // come back padded to the field size.
    rs->Fields().Append(QStringLiteral("Fav_Url"), lw::ado::adWChar, 200);
    rs->Fields().Append(QStringLiteral("Fav_Name"), lw::ado::adWChar, 255);
    rs->Open();
    for (const auto& [url, name] : {std::pair{"http://a.example/", "A"}, std::pair{"", "no address"},
                                    std::pair{"http://a.example/", "again"}, std::pair{"http://b.example/", "B"}}) {
        rs->AddNew();
        rs->setCollect(QStringLiteral("Fav_Url"), QLatin1String(url));
        rs->setCollect(QStringLiteral("Fav_Name"), QLatin1String(name));
        rs->Update();
    }
    rs->Save(file());
    EXPECT_EQ(cFavorites(file()).List(), (QList<Favorite>{{QStringLiteral("http://a.example/"), QStringLiteral("A")},
                                                          {QStringLiteral("http://b.example/"), QStringLiteral("B")}}));
}

TEST_F(FavoritesTest, AFileThatFailedToLoadIsKeptAsideNotOverwritten) {
    // An explicit length of 19 keeps the three control bytes as part of the data.
    const QByteArray garbage("not a recordset \x01\x02\x03", 19);
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    cFavorites favorites(file());
    EXPECT_TRUE(favorites.List().isEmpty()); // a menu built from it still works
    EXPECT_TRUE(favorites.LoadFailed());

    const QList<Favorite> shortList{{QStringLiteral("http://new.example/"), QStringLiteral("New")}};
    // The first save after a failed load moves the unreadable file to a ".unreadable" name before
    // writing the new list.
    favorites.Save(shortList);
    ASSERT_EQ(favorites.KeptAside(), file() + QStringLiteral(".unreadable"));
    QFile aside(favorites.KeptAside());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_EQ(cFavorites(file()).List(), shortList);

    // A readable file is replaced, and a second unreadable one gets a name of its own.
    favorites.Save(shortList);
    EXPECT_TRUE(favorites.KeptAside().isEmpty());
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("junk");
    }
    // The file on disk is checked when saving: the junk is set aside as ".unreadable-2" because
    // ".unreadable" already exists.
    favorites.Save(shortList);
    EXPECT_EQ(favorites.KeptAside(), file() + QStringLiteral(".unreadable-2"));
    // The three files are the favorites file and the two set-aside copies; no temporary file is
    // left.
    EXPECT_EQ(filesBeside().size(), 3);
}

} // namespace
