#pragma once

#include "LWEditManager/ui/EditorForm.h"

namespace LWEditManager {

// The bid history editor "Auction Bids": the bids placed on auctions, one per auction, bidder
// and price.
class frmBidHistory : public EditorForm {
    Q_OBJECT
public:
    explicit frmBidHistory(QWidget* parent = nullptr);

protected:
    QStringList ExtraValidation() const override;
};

// The cancellation editor "Cancellations": the bid cancellations the user orders.
class frmCancellations : public EditorForm {
    Q_OBJECT
public:
    explicit frmCancellations(QWidget* parent = nullptr);
};

// The relisting editor "Relistings".
class frmRelistings : public EditorForm {
    Q_OBJECT
public:
    explicit frmRelistings(QWidget* parent = nullptr);
};

// The feedback editor "FeedBack Messages": one message per auction and recipient.
class frmFeedBacks : public EditorForm {
    Q_OBJECT
public:
    explicit frmFeedBacks(QWidget* parent = nullptr);

protected:
    void OnFormLoad() override;
    QStringList ExtraValidation() const override;
};

} // namespace LWEditManager
