/*
 * Holds the search form's fixed drop-down lists, turns a filled form into a search address, and
 * keeps saved searches as tab-separated records in the current user's registry area. List fields
 * carry positions, which SearchAddress maps to site codes through the same lists. SearchRecord
 * writes the 11 fields in the order ParseSearchRecord reads them by index. LoadSavedSearches and
 * StoreSavedSearches use that pair for values named "1" to "Count".
 */
#include "LWSnipeManager/SiteSearch.h"

#include "LWSnipeManager/SettingKeys.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "platform/Registry.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace LWSnipeManager {
namespace {

// Keeps the given order, so an entry's index is the position stored in SearchFields.
QList<SearchListEntry> Entries(std::initializer_list<std::pair<const char*, int>> list) {
    QList<SearchListEntry> out;
    for (const auto& [name, code] : list)
        out.append({QString::fromLatin1(name), code});
    return out;
}

const QChar kTab = u'\t';
// Changing this count stops the build at ParseSearchRecord's check, so its field indexes get
// looked at too.
constexpr int kFieldCount = 11;

QString Truth(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A typed text as one stored field.
QString FieldText(const QString& text) {
    // Each tab, CR or LF becomes a blank and the length stays the same: "a\tb" becomes "a b", so a
    // typed tab cannot split a record into 12 fields.
    QString out = text;
    for (QChar& c : out)
        if (c == kTab || c == u'\r' || c == u'\n')
            c = u' ';
    return out;
}

// Decimal text is accepted and rounded: " 2.6 " gives 3 and "-0.4" gives 0. Text that does not
// read, is infinite or NaN, or has a magnitude of 1e6 or more gives -1, which also keeps lround
// within int range.
int Position(const QString& text) {
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(n) && std::abs(n) < 1e6 ? int(std::lround(n)) : -1;
}

// The code of the entry at `position`, or nothing when the position is outside the list.
bool CodeAt(const QList<SearchListEntry>& list, int position, int* code) {
    if (position < 0 || position >= list.size())
        return false;
    *code = list[position].second;
    return true;
}

// Percent-encodes everything outside the unreserved characters, so a space becomes %20 and &
// becomes %26.
QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

const QList<SearchListEntry>& SearchCategories() {
    // Built on the first call and kept. Entry order is what saved positions refer to, so inserting
    // an entry shifts the meaning of stored searches.
    static const QList<SearchListEntry> list = Entries({
        {"All Categories", 0},
        {"Antiques and Art", 353},
        {"Books", 267},
        {"Business Office and Industrial", 12576},
        {"Clothing and Accessories", 11450},
        {"Coins", 11116},
        {"Collectibles", 1},
        {"Computers", 160},
        {"Consumer Electronics", 293},
        {"Dolls and Bears", 237},
        {"eBay Premier", 2038},
        {"Home and Garden", 11700},
        {"Jewelry Gemstones", 281},
        {"Movies", 11232},
        {"Music", 11233},
        {"Photo", 625},
        {"Pottery and Glass", 870},
        {"Real Estate", 10542},
        {"Sports", 888},
        {"Stamps", 260},
        {"Tickets and Travel", 11730},
        {"Toys and Hobbies", 220},
        {"Everything Else", 99},
    });
    return list;
}

const QList<SearchListEntry>& SearchLocations() {
    // Some places share a code (two Kansas City, two Billings-Boise and two Bismarck-Pierre
    // entries), so different positions can give the same address.
    static const QList<SearchListEntry> list = Entries({
        {"All of eBay - include all regions", 0},
        {"AZ--Phoenix", 39},
        {"CA--Los Angeles", 1},
        {"CA--Oakland", 57},
        {"CA--Orange County", 58},
        {"CA--Sacramento", 45},
        {"CA--San Diego", 48},
        {"CA--San Francisco", 49},
        {"CA--San Jose", 60},
        {"CO--Denver", 16},
        {"CT--Hartford", 20},
        {"DC--Washington", 4},
        {"FL--Jacksonville", 24},
        {"FL--Miami", 29},
        {"FL--Orlando", 37},
        {"FL--Tampa-St. Petersburg", 52},
        {"FL--West Palm Beach", 53},
        {"GA--Atlanta", 2},
        {"HI--Honolulu", 21},
        {"ID--Billings-Boise", 5},
        {"IL--Chicago", 10},
        {"IN--Indianapolis", 23},
        {"KS--Kansas City", 25},
        {"KY--Louisville", 27},
        {"LA--New Orleans", 33},
        {"MA--Boston", 7},
        {"MD--Baltimore", 56},
        {"MI--Detroit", 17},
        {"MI--Grand Rapids", 18},
        {"MN--Minneapolis-St. Paul", 31},
        {"MO--Kansas City", 25},
        {"MO--St. Louis", 51},
        {"MT--Billings-Boise", 5},
        {"NC--Charlotte", 9},
        {"NC--Greensboro", 19},
        {"NC--Raleigh-Durham", 43},
        {"ND--Bismarck-Pierre", 6},
        {"NM--Albuquerque-Santa Fe", 55},
        {"NV--Las Vegas", 26},
        {"NY--Albany", 54},
        {"NY--Buffalo", 8},
        {"NY--New York", 34},
        {"NY--Rochester", 44},
        {"OH--Cincinnati", 11},
        {"OH--Cleveland", 12},
        {"OH--Columbus", 13},
        {"OH--Dayton-Springfield", 15},
        {"OK--Oklahoma City", 36},
        {"OR--Portland", 41},
        {"PA--Philadelphia", 38},
        {"PA--Pittsburgh", 40},
        {"RI--Providence", 42},
        {"SD--Bismarck-Pierre", 6},
        {"TN--Memphis", 28},
        {"TN--Nashville", 32},
        {"TX--Austin", 3},
        {"TX--Dallas-Fort Worth", 14},
        {"TX--Houston", 22},
        {"TX--San Antonio", 47},
        {"UT--Salt Lake City", 46},
        {"VA--Norfolk-VA Beach", 35},
        {"VA--Richmond", 59},
        {"WA--Seattle-Tacoma", 50},
        {"WI--Milwaukee", 30},
    });
    return list;
}

const QList<SearchListEntry>& SearchViewResults() {
    // Shown order differs from code order: position 1 sends code 2 and position 2 sends code 1.
    static const QList<SearchListEntry> list =
        Entries({{"All items", 0}, {"All items including picture preview", 2}, {"Gallery items only", 1}});
    return list;
}

const QList<SearchListEntry>& SearchOptions() {
    static const QList<SearchListEntry> list =
        Entries({{"All of these words", 1}, {"Any of these words", 2}, {"Exact Phrase", 3}});
    return list;
}

const QList<SearchListEntry>& SearchSortOptions() {
    static const QList<SearchListEntry> list = Entries({{"Items ending first", 0},
                                                        {"Newly-listed items first", 1},
                                                        {"Lowest prices first", 2},
                                                        {"Highest prices first", 3}});
    return list;
}

QString SearchHost() {
    // Falls back to the setting's default when it is unset, and is trimmed so a stray blank does
    // not end up inside the address.
    return LWTypeLibrary::LWGetSetting(Settings::SearchHost.section(), Settings::SearchHost.name(),
                                       Settings::SearchHost.defaultText())
        .trimmed();
}

QString SearchAddress(const SearchFields& f, const QString& host) {
    QString url = QStringLiteral("http://") + host +
                  QStringLiteral("/search/search.dll?MfcISAPICommand=GetResult&ht=1&ebaytag1=ebayreg");
    url += QStringLiteral("&query=") + Encoded(f.Text);
    if (f.IncludeDescriptions)
        url += QStringLiteral("&srchdesc=y");
    int code = 0;
    if (CodeAt(SearchCategories(), f.Category, &code))
        url += QStringLiteral("&category0=") + QString::number(code);
    // Prices are always sent; an empty one gives "&minPrice=" with no value.
    url += QStringLiteral("&minPrice=") + Encoded(f.MinPrice);
    url += QStringLiteral("&maxPrice=") + Encoded(f.MaxPrice);
    if (CodeAt(SearchLocations(), f.Location, &code))
        url += QStringLiteral("&ebaytag1code=") + QString::number(code);
    if (CodeAt(SearchViewResults(), f.ViewResults, &code))
        url += QStringLiteral("&st=") + QString::number(code);
    if (f.AcceptsPayment)
        url += QStringLiteral("&pt=1");
    if (CodeAt(SearchOptions(), f.SearchOption, &code))
        url += QStringLiteral("&search_option=") + QString::number(code);
    // Indexed by position rather than taken from SearchSortOptions; both hold four entries in the
    // same order, so position 2 sends MetaLowestPriceSort.
    static const char* const sorts[] = {"MetaEndSort", "MetaNewSort", "MetaLowestPriceSort", "MetaHighestPriceSort"};
    if (f.Sort >= 0 && f.Sort < 4)
        url += QStringLiteral("&SortProperty=") + QLatin1String(sorts[f.Sort]);
    return url;
}

QString SearchRecord(const SearchFields& f) {
    // Text fields are flattened, and list positions are written as integers, -1 included.
    const QStringList fields{FieldText(f.Name),
                             FieldText(f.Text),
                             Truth(f.IncludeDescriptions),
                             QString::number(f.Category),
                             FieldText(f.MinPrice),
                             FieldText(f.MaxPrice),
                             QString::number(f.Location),
                             QString::number(f.ViewResults),
                             Truth(f.AcceptsPayment),
                             QString::number(f.SearchOption),
                             QString::number(f.Sort)};
    return fields.join(kTab);
}

SearchFields ParseSearchRecord(const QString& record) {
    // Split keeps empty parts, so "\t\t" gives three fields; fields missing from a short record
    // stay at their defaults.
    const QStringList p = record.split(kTab);
    // Past the end, value(i) gives an empty string, which reads as false; the comparison ignores
    // case and surrounding blanks.
    auto truth = [&](int i) { return p.value(i).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; };
    auto position = [&](int i) { return i < p.size() ? Position(p[i]) : -1; };
    SearchFields f;
    f.Name = p.value(0);
    f.Text = p.value(1);
    f.IncludeDescriptions = truth(2);
    f.Category = position(3);
    f.MinPrice = p.value(4);
    f.MaxPrice = p.value(5);
    f.Location = position(6);
    f.ViewResults = position(7);
    f.AcceptsPayment = truth(8);
    f.SearchOption = position(9);
    f.Sort = position(10);
    static_assert(kFieldCount == 11);
    return f;
}

QString SavedSearchesKey() { return QStringLiteral("Software\\VB and VBA Program Settings\\LWFinderDeck\\Searches"); }

QList<SearchFields> LoadSavedSearches() {
    using lw::Registry;
    const auto hive = lw::RegistryHive::CurrentUser;
    const auto count = Registry::value(hive, SavedSearchesKey(), QStringLiteral("Count"));
    // A stored count above the number of stored values reads no further than they go.
    const int n = count ? std::min<int>(Position(count->text),
                                        static_cast<int>(Registry::valueNames(hive, SavedSearchesKey()).size()))
                        : 0;
    QList<SearchFields> out;
    // A Count that does not read gives -1, so no record is read. Count "5" with three records
    // gives min(5, 4) = 4, because Count is itself one of the names; the missing "4" is then
    // skipped.
    for (int i = 1; i <= n; ++i) {
        const auto record = Registry::value(hive, SavedSearchesKey(), QString::number(i));
        // Missing or empty values are skipped, so the list can be shorter than n and the gaps
        // close up.
        if (record && !record->text.isEmpty())
            out << ParseSearchRecord(record->text);
    }
    return out;
}

void StoreSavedSearches(const QList<SearchFields>& searches) {
    using lw::Registry;
    const auto hive = lw::RegistryHive::CurrentUser;
    const QString key = SavedSearchesKey();
    // The whole list in one write of the settings file.
    QList<std::pair<QString, lw::RegistryValue>> values;
    // Numbered from 1 in list order, so the search at index 0 is stored as "1".
    for (int i = 0; i < searches.size(); ++i)
        values.append({QString::number(i + 1), lw::RegistryValue::string(SearchRecord(searches[i]))});
    values.append({QStringLiteral("Count"), lw::RegistryValue::string(QString::number(searches.size()))});
    // What an earlier, longer list left above the new count.
    QStringList removed;
    // Going from 5 searches to 3 removes "4" and "5"; "Count" does not parse as a number and
    // stays.
    for (const QString& name : Registry::valueNames(hive, key)) {
        bool isNumber = false;
        const int i = name.toInt(&isNumber);
        if (isNumber && i > searches.size())
            removed << name;
    }
    // Writes and removals go in one call, and a failure is raised with the key as its source.
    if (!Registry::setValues(hive, key, values, removed))
        throw lw::Error(75, QStringLiteral("The saved searches could not be written."), key);
}

} // namespace LWSnipeManager
