#pragma once

#include <QList>
#include <QString>
#include <utility>

// The site search form's lists, the search address it builds, and the saved searches.
namespace LWSnipeManager {

// An entry of a drop-down list: the text shown and the code the site takes.
using SearchListEntry = std::pair<QString, int>;
const QList<SearchListEntry>& SearchCategories();
const QList<SearchListEntry>& SearchLocations();
const QList<SearchListEntry>& SearchViewResults();
const QList<SearchListEntry>& SearchOptions();
// By position: ending first, newly listed first, lowest and highest prices first.
const QList<SearchListEntry>& SearchSortOptions();

// The form's fields. List fields hold positions in their lists (-1: none selected).
struct SearchFields {
    QString Name;
    QString Text;
    bool IncludeDescriptions = false;
    int Category = -1;
    QString MinPrice;
    QString MaxPrice;
    int Location = -1;
    int ViewResults = -1;
    bool AcceptsPayment = false;
    int SearchOption = -1;
    int Sort = -1;
    bool operator==(const SearchFields&) const = default;
};

// The address of the search on the site's search host (a host with an optional ":port"),
// every value URL-encoded. A position outside its list adds nothing.
QString SearchAddress(const SearchFields& fields, const QString& host);
// The search host setting's value.
QString SearchHost();

// A saved search as stored: its 11 fields separated by tabs, list positions as numbers,
// truth values "True"/"False". A tab (or line break) typed into a text field is stored as
// a blank, so it cannot shift the fields after it.
QString SearchRecord(const SearchFields& fields);
// A stored record read back; what does not read (a missing field, a text where a number
// belongs) keeps its empty value.
SearchFields ParseSearchRecord(const QString& record);

// The saved searches, kept in the per-user area of application "LWFinderDeck", section
// "Searches": "Count", and "1" to "Count" each holding one record, top of the list first.
QList<SearchFields> LoadSavedSearches();
// Stores the list in its order and removes the keys of an earlier, longer list. Raises
// lw::Error when it cannot be written.
void StoreSavedSearches(const QList<SearchFields>& searches);
// The registry key of that area (current user).
QString SavedSearchesKey();

} // namespace LWSnipeManager
