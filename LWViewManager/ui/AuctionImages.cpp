/*
 * Draws the auctions window's small images and hands them to views through a proxy model. Each
 * entry of a fixed table gives a key, an ARGB colour and a shape letter. AuctionImage draws every
 * entry into a 16 by 16 pixmap on its first call, keeps them in a static hash and looks keys up
 * there afterwards. AuctionListProxy asks the source model for its icon key and colour number
 * roles and turns them into an icon and a QColor, passing every other role through unchanged.
 */
#include "LWViewManager/ui/AuctionImages.h"

#include "LWViewManager/AuctionListModel.h"
#include "LWViewManager/ui/VbColors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace LWViewManager {
namespace {

struct Picture {
    const char* key;
    QRgb color;
    char shape; // o circle, s square, t triangle, f folder, b basket
};

// Plain shapes in distinct colours: the keys carry the meaning, the pictures only tell the
// rows and buttons apart.
constexpr Picture kPictures[] = {
    {"snipe", 0xff2060c0, 't'},      {"auction", 0xff808080, 'o'},    {"green", 0xff20a020, 'o'},
    {"red", 0xffd02020, 'o'},        {"yellow", 0xffe0c000, 'o'},     {"folderx", 0xffc0a040, 'f'},
    {"category1x", 0xff6080c0, 'f'}, {"category2x", 0xff60a0c0, 'f'}, {"basket", 0xffa06020, 'b'},
    {"error", 0xffd02020, 's'},      {"star", 0xfff0c000, 't'},       {"watch", 0xff2080d0, 'o'},
    {"trash", 0xff606060, 'b'},      {"category2", 0xff40a0c0, 'f'},  {"category1", 0xff4060c0, 'f'},
    {"hot", 0xfff06000, 't'},        {"folder", 0xffe0b040, 'f'},     {"baskets", 0xffc08030, 'b'},
    {"edit", 0xff8040c0, 's'},       {"alert", 0xffe04040, 't'},      {"refresh", 0xff20a0a0, 'o'},
    {"cancelled", 0xff909090, 's'},  {"new", 0xff40c040, 's'},        {"full2", 0xff4040a0, 's'},
    {"full1", 0xff4080a0, 's'},      {"split", 0xff60a060, 's'},      {"update", 0xff20c0c0, 't'},
    {"foldermain", 0xffd0a020, 'f'},
};

// The outline is a darker shade of the fill colour. Any shape letter without its own case, 's'
// included, falls to the default square.
QIcon draw(const Picture& p) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(p.color).darker(150));
    painter.setBrush(QColor(p.color));
    switch (p.shape) {
    case 'o':
        painter.drawEllipse(2, 2, 12, 12);
        break;
    case 't':
        painter.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
        break;
    // The folder is a body from y 4 to 14 with a small tab above its left end, from y 2 to 4.
    case 'f':
        painter.drawRect(1, 4, 14, 10);
        painter.drawRect(1, 2, 6, 2);
        break;
    case 'b':
        painter.drawRect(2, 6, 12, 8);
        // drawArc takes angles in sixteenths of a degree, so 0 to 180*16 draws the handle as the
        // upper half of an ellipse.
        painter.drawArc(4, 1, 8, 10, 0, 180 * 16);
        break;
    default:
        painter.drawRect(2, 2, 12, 12);
    }
    return QIcon(pixmap);
}

} // namespace

QIcon AuctionImage(const QString& key) {
    static QHash<QString, QIcon> images;
    // The table is never empty, so the hash is built on the first call only. A key not in it gives
    // a default-constructed, null QIcon. QPixmap needs a GUI application, so the first call must
    // come after one exists.
    if (images.isEmpty())
        for (const Picture& p : kPictures)
            images.insert(QString::fromLatin1(p.key), draw(p));
    return images.value(key);
}

QVariant AuctionListProxy::data(const QModelIndex& index, int role) const {
    switch (role) {
    case Qt::DecorationRole: {
        // A row with no key gets no decoration rather than a null icon.
        const QVariant key = QIdentityProxyModel::data(index, AuctionListModel::IconKeyRole);
        return key.isValid() ? QVariant(AuctionImage(key.toString())) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QVariant color = QIdentityProxyModel::data(index, AuctionListModel::ForeColorRole);
        // Colours arrive as Windows colour numbers, red in the low byte, so FromVbColor turns
        // 0x0000FF into pure red.
        return color.isValid() ? QVariant(FromVbColor(color.toUInt())) : QVariant();
    }
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace LWViewManager
