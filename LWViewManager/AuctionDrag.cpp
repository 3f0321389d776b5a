/*
 * Converts dragged auction or snipe rows to drag data and back, and decides what dropping them on
 * a target does. MakeMimeData encodes the rows as a text line followed by one percent-encoded
 * account per row. It keeps that payload only if DecodeRows reads it back. ReadMimeData accepts
 * only the private type and goes through the same decoder, and that decoder rejects any item
 * number that is not in its column form. ActionOf, together with TargetOfFolder, maps a drop
 * location and kind to an action.
 */
#include "LWViewManager/AuctionDrag.h"

#include "LWParseEngine/ReaderParsers.h"

#include <QMimeData>
#include <QUrl>

namespace LWViewManager::drag {
namespace {

const QString kAuctions = QStringLiteral("AUCTIONS");
const QString kSnipes = QStringLiteral("SNIPES");
const QChar kSeparator = QLatin1Char('*');

// Only an item number exactly as the item columns hold it: no sign, space, leading zero or
// other character that could reach a query or an address.
bool isItemNumber(const QString& text) { return !text.isEmpty() && LWParseEngine::ItemNumberText(text) == text; }

} // namespace

QString DragText(const DraggedRows& drag) {
    QStringList items;
    for (const AuctionRowKey& row : drag.rows)
        items << row.auction;
    return (drag.kind == DragKind::Auctions ? kAuctions : kSnipes) + items.join(kSeparator);
}

std::optional<DraggedRows> ParseDragText(const QString& text) {
    DraggedRows drag;
    QString items;
    if (text.startsWith(kAuctions)) {
        drag.kind = DragKind::Auctions;
        items = text.mid(kAuctions.size());
    } else if (text.startsWith(kSnipes)) {
        drag.kind = DragKind::Snipes;
        items = text.mid(kSnipes.size());
    } else {
        return std::nullopt;
    }
    // An empty item list still splits into one empty item, which fails the check, so "AUCTIONS"
    // alone, or "AUCTIONS1**2", parses to nothing.
    for (const QString& item : items.split(kSeparator)) {
        if (!isItemNumber(item))
            return std::nullopt;
        drag.rows << AuctionRowKey{item, QString()};
    }
    return drag;
}

QByteArray EncodeRows(const DraggedRows& drag) {
    QByteArray payload = DragText(drag).toUtf8();
    for (const AuctionRowKey& row : drag.rows)
        payload += '\n' + QUrl::toPercentEncoding(row.account);
    return payload;
}

std::optional<DraggedRows> DecodeRows(const QByteArray& payload) {
    const QList<QByteArray> lines = payload.split('\n');
    std::optional<DraggedRows> drag = ParseDragText(QString::fromUtf8(lines.first()));
    // Two rows need exactly three lines; a payload that ends in a newline counts its empty last
    // line as an empty account.
    if (!drag || lines.size() != drag->rows.size() + 1)
        return std::nullopt;
    for (qsizetype i = 0; i < drag->rows.size(); ++i)
        drag->rows[i].account = QUrl::fromPercentEncoding(lines[i + 1]);
    return drag;
}

QMimeData* MakeMimeData(const DraggedRows& drag) {
    const QByteArray payload = EncodeRows(drag);
    // Decoding the payload first means rows whose text would not parse back (for example, no rows
    // at all) give null, and no drag starts.
    if (!DecodeRows(payload))
        return nullptr;
    auto* data = new QMimeData;
    data->setData(MimeType, payload);
    data->setText(DragText(drag));
    return data;
}

std::optional<DraggedRows> ReadMimeData(const QMimeData* data) {
    if (!data || !data->hasFormat(MimeType))
        return std::nullopt;
    return DecodeRows(data->data(MimeType));
}

DropAction ActionOf(DropTarget target, DragKind kind) {
    const bool auctions = kind == DragKind::Auctions;
    switch (target) {
    case DropTarget::Category:
        return auctions ? DropAction::MoveAuctionsToCategory : DropAction::MoveSnipeAuctionsToCategory;
    case DropTarget::Basket:
        return auctions ? DropAction::OpenSnipeEditor : DropAction::MoveSnipesToBasket;
    case DropTarget::Trash:
        return auctions ? DropAction::DeleteAuctions : DropAction::RemoveSnipes;
    case DropTarget::SnipesList:
        return auctions ? DropAction::OpenSnipeEditor : DropAction::Nothing;
    case DropTarget::OtherFolder:
    case DropTarget::AuctionsList:
        break;
    }
    return DropAction::Nothing;
}

DropTarget TargetOfFolder(const QString& key, bool isCategory, bool isBasket) {
    if (isCategory)
        return DropTarget::Category;
    if (isBasket)
        return DropTarget::Basket;
    return key == QLatin1String("trash") ? DropTarget::Trash : DropTarget::OtherFolder;
}

std::optional<long> FolderIndex(const QString& key) {
    qsizetype digits = 0;
    while (digits < key.size() && key[digits] >= QLatin1Char('0') && key[digits] <= QLatin1Char('9'))
        ++digits;
    bool ok = false;
    // Only the leading digits count: "12CAT" gives 12, while "trash" gives an empty text that
    // toLong rejects, and so does a digit run too long for long.
    const long index = key.left(digits).toLong(&ok);
    return ok ? std::optional<long>(index) : std::nullopt;
}

} // namespace LWViewManager::drag
