#pragma once

#include <QIcon>
#include <QIdentityProxyModel>

namespace LWViewManager {

// The auctions window's 16 by 16 images by key ("snipe", "hot", "watch", "basket", ...),
// drawn once and kept; an unknown key gives a null icon.
QIcon AuctionImage(const QString& key);

// Shows an AuctionListModel: its image keys as icons and its colour numbers as text colours.
class AuctionListProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace LWViewManager
