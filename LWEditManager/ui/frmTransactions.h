#pragma once

#include "LWEditManager/ui/EditorForm.h"

namespace LWEditManager {

// The sales editor "Seller Transaction Editor": one row of SellerTransactions per auction and
// high bidder, beside the auction's panel and the kind of feedback left for the buyer.
class frmSellerTransactions : public EditorForm {
    Q_OBJECT
public:
    explicit frmSellerTransactions(QWidget* parent = nullptr);

protected:
    QStringList ExtraValidation() const override;
    void OnDisplayed() override;
    bool event(QEvent* e) override;

private:
    void showFeedback();
};

// The purchases editor "Purchases": one row of BidderTransactions per auction and winning
// account. Two accounts may win one auction, so a purchase is unique by both together.
class frmBidderTransactions : public EditorForm {
    Q_OBJECT
public:
    explicit frmBidderTransactions(QWidget* parent = nullptr);

protected:
    void OnFormLoad() override;
    QStringList ExtraValidation() const override;
};

} // namespace LWEditManager
