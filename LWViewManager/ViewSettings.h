#pragma once

#include <QString>

// The view manager's settings, each declared once with its section and default, for every
// reader and writer.
namespace LWViewManager::settings {

struct Key {
    const char* section;
    const char* name;
    const char* fallback;

    QString Section() const { return QString::fromLatin1(section); }
    QString Name() const { return QString::fromLatin1(name); }
    QString Default() const { return QString::fromLatin1(fallback); }
};

inline constexpr char kSection[] = "ViewManager";

// Grid colours (Windows colour numbers, red in the lowest byte).
inline constexpr Key AucEvenColor{kSection, "AucEvenColor", "65535"};
inline constexpr Key AucOddColor{kSection, "AucOddColor", "16777215"};
inline constexpr Key Completed{kSection, "Completed", "&H808080"};
inline constexpr Key NearlyCompleted{kSection, "NearlyCompleted", "&HFF"};
inline constexpr Key CompletedToday{kSection, "CompletedToday", "&H80"};
inline constexpr Key StandardColor{kSection, "StandardColor", "&H0"};
inline constexpr Key EvenColor{kSection, "EvenColor", "65535"};
inline constexpr Key OddColor{kSection, "OddColor", "16777215"};
inline constexpr Key SnipeCancelColor{kSection, "SnipeCancelColor", "&HFFFFC0"};
inline constexpr Key SnipeWatchColor{kSection, "SnipeWatchColor", "65535"};
inline constexpr Key SnipeFailedColor{kSection, "SnipeFailedColor", "&HC0C0FF"};
inline constexpr Key SnipeSuccessColor{kSection, "SnipeSuccessColor", "&HC0FFC0"};
// The auctions window.
inline constexpr Key AWCompletedColor{kSection, "AWCompletedColor", "&H808080"};
inline constexpr Key AWNearlyCompletedColor{kSection, "AWNearlyCompletedColor", "&HFF"};
inline constexpr Key AWTodayCompletedColor{kSection, "AWTodayCompletedColor", "&H80"};
inline constexpr Key AWStandardColor{kSection, "AWStandardColor", "&H0"};
inline constexpr Key AucBackColor{kSection, "AucBackColor", "&H00FFFFFF"};
inline constexpr Key SniBackColor{kSection, "SniBackColor", "&H00FFFFFF"};
inline constexpr Key AWTimer{kSection, "AWTimer", "5"};
inline constexpr Key HotAuctions{kSection, "HotAuctions", "10"};
inline constexpr Key AuctionSortCol{kSection, "AuctionSortCol", "0"};
inline constexpr Key AuctionSortAsc{kSection, "AuctionSortAsc", "TRUE"};
inline constexpr Key SnipeSortCol{kSection, "SnipeSortCol", "0"};
inline constexpr Key SnipeSortAsc{kSection, "SnipeSortAsc", "TRUE"};
// The tree's width in twips, and the split between the two lists as a fraction of the
// window's inner height (written with a decimal point).
inline constexpr Key LeftSplitter{kSection, "LeftSplitter", "2000"};
inline constexpr Key TopSplitter{kSection, "TopSplitter", "0.5"};
// The alerts.
inline constexpr Key ViewAllAlerts{kSection, "ViewAllAlerts", "TRUE"};
// Written by the main program's general settings page ("Pop-Up Triggered Alerts").
inline constexpr Key AlertCheckerExecute{"Lotwise\\ViewManager\\AlertChecker", "Execute", "True"};

// The stored text, or the key's default.
QString Read(const Key& key);
void Write(const Key& key, const QString& value);

// A colour written in decimal ("65535") or hexadecimal with "&H" ("&HFFFFC0", an "&" at the
// end allowed); the default's colour when the stored text is neither.
quint32 ReadColor(const Key& key);
// The colour number a colour text stands for; false when it is no colour.
bool ParseColor(const QString& text, quint32* color);

// "True" or "False" in any letter case (or a number, 0 false); the default for other text.
bool ReadBool(const Key& key);
// A whole number; the default's for other text.
int ReadInt(const Key& key);

} // namespace LWViewManager::settings
