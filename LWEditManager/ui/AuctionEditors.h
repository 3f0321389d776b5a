#pragma once

#include "LWEditManager/ui/EditorForm.h"

namespace LWEditManager {

// "Add / Edit Watch Auction": one row of WatchAuctions. A saved change of its end time asks
// for "REFRESHSNIPES", so no pending snipe is timed by the old end.
class frmWatchAucEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmWatchAucEdit(QWidget* parent = nullptr);

protected:
    bool ShowAddMessage(const RecordSelection& selection) const override;
    void OnFormLoad() override;
    void OnDisplayed() override;
    void OnSaved(bool added) override;
    QString DeleteRefusal() const override;

private:
    QString m_shownEnd;   // the end time as the last display showed it
    QString m_earlierEnd; // and as the display before that showed it
};

// "Auctions for Sale": an Auctions row and its SellerAuctions row, edited and saved together
// (in one transaction). The item number of a stored auction cannot be changed.
class frmSellerAucsEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmSellerAucsEdit(QWidget* parent = nullptr);

protected:
    void OnFormLoad() override;
    void OnNavigated(int index) override;
};

// "Auctions Bid on and Won": the auctions whose high bidder is one of the user's accounts.
class frmBidderAucsEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmBidderAucsEdit(QWidget* parent = nullptr);

protected:
    void OnFormLoad() override;
};

} // namespace LWEditManager
