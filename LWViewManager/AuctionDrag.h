#pragma once

#include "LWViewManager/AuctionListModel.h"

#include <QList>
#include <QString>
#include <optional>

class QMimeData;

namespace LWViewManager::drag {

// Rows dragged out of the auctions window's lists travel in a type of their own, so text
// dropped from another program never acts on records.
inline const QString MimeType = QStringLiteral("application/x-lotwise-auction-rows");

enum class DragKind { Auctions, Snipes };

struct DraggedRows {
    DragKind kind = DragKind::Auctions;
    QList<AuctionRowKey> rows; // in list order; the account is empty for watched auctions
    bool operator==(const DraggedRows&) const = default;
};

// "AUCTIONS" or "SNIPES" followed by the rows' item numbers joined by "*", e.g.
// "AUCTIONS111*222".
QString DragText(const DraggedRows& drag);

// The kind and item numbers of a drag text (accounts empty); nothing unless it begins with
// one of the two words and every item number is digits only.
std::optional<DraggedRows> ParseDragText(const QString& text);

// The drag text on the first line, then each row's account on a line of its own
// (percent-encoded), so two accounts sniping on one auction stay two rows.
QByteArray EncodeRows(const DraggedRows& drag);
// Nothing unless the text parses and there is exactly one account line per item.
std::optional<DraggedRows> DecodeRows(const QByteArray& payload);

// Drag data of rows: the private payload, and the drag text for other programs to read.
// Null when any item number is not digits only (such a drag does not start).
QMimeData* MakeMimeData(const DraggedRows& drag);
// The rows of drag data, read from the private payload only: plain text, whatever it says,
// is no drag of rows.
std::optional<DraggedRows> ReadMimeData(const QMimeData* data);

// Where rows are dropped.
enum class DropTarget { Category, Basket, Trash, OtherFolder, SnipesList, AuctionsList };

// What a drop does.
enum class DropAction {
    Nothing,
    MoveAuctionsToCategory,      // each dragged auction into the category
    MoveSnipeAuctionsToCategory, // each dragged snipe's watched auction into the category
    OpenSnipeEditor,             // the snipe editor on the first dragged auction
    MoveSnipesToBasket,          // each dragged snipe (auction and account) into the basket
    DeleteAuctions,              // the Delete Auction command on the selected auctions
    RemoveSnipes,                // the Remove Snipe command on the selected snipes
};

DropAction ActionOf(DropTarget target, DragKind kind);

// The folder kind of a tree folder: category, basket, the trash can (key "trash") or other.
DropTarget TargetOfFolder(const QString& key, bool isCategory, bool isBasket);

// The numeric value of a folder key's leading digits ("12CAT" is 12), or nothing.
std::optional<long> FolderIndex(const QString& key);

} // namespace LWViewManager::drag
