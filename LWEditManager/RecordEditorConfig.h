#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace LWEditManager {

// What the settings page "Record Editor" keeps: the defaults that new records start from,
// as settings and as column defaults of the database.
namespace RecordEditorConfig {

inline const QString NoDefault = QStringLiteral("NO DEFAULT");

struct Category {
    QString name;
    long index = 0;
};

// The account names of table Users in the order read. Failures raise lw::Error.
QStringList AccountNames(const LWTypeLibrary::ConnectionPtr& connection);
// The categories whose flag column (Cat_WatchCategory, Cat_BidderCategory or
// Cat_SellerCategory) is set. Failures raise lw::Error.
std::vector<Category> CategoriesFlagged(const LWTypeLibrary::ConnectionPtr& connection, const QString& flagColumn);

// What the page shows when it is saved. A category list without a selection is nothing.
struct Values {
    QString bidder;
    std::optional<Category> watchCategory;
    std::optional<Category> bidderCategory;
    std::optional<Category> sellerCategory;
    QString snipeSecs;
};

// The seconds text as the page stores it, or the message that refuses it: a whole number the
// snipe editor's Snipe Seconds would take, refused in its words otherwise.
struct SnipeSecs {
    qint64 seconds = 0;
    QString refusal; // empty when accepted
};
SnipeSecs ReadSnipeSecs(const QString& text);

// Stores the page. The seconds are checked first: a refused text stores nothing. Each
// column default changes only when its value changed, through the catalog; a failure is
// reported and its setting not stored, and the other steps still run. "NO DEFAULT" removes
// the default bidder. Answers the messages of what was refused or failed (empty: all saved).
QStringList Save(const LWTypeLibrary::ConnectionPtr& connection, const Values& values);

} // namespace RecordEditorConfig
} // namespace LWEditManager
