/*
 * Builds two editor forms on the record engine for its tests: one over the Snipes table alone and
 * one over Auctions joined to SellerAuctions. Each constructor passes EditorForm a form name, a
 * caption and a query description. It then creates its controls as children of Fields(), tags each
 * one through SetTag with a semicolon-separated field string naming its column, and lays them out
 * in a QFormLayout. The controls are public fields so that tests can type into them and read them
 * back.
 */
#pragma once

// Two small editors for the engine's tests: snipes (one table) and auctions for sale (a
// record of two tables).
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/EditorForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

namespace lw::test {

class TestSnipeEditor : public LWEditManager::EditorForm {
public:
    // The third argument groups the query, the table it writes, the two columns Sni_Auction and
    // Sni_Bidder, an empty list of column pairs and a flag; the seller editor below fills the pair
    // list instead.
    TestSnipeEditor()
        : EditorForm(QStringLiteral("frmTestSnipes"), QStringLiteral("Snipes"),
                     {QStringLiteral("SELECT Snipes.* FROM Snipes"),
                      QStringLiteral("Snipes"),
                      {QStringLiteral("Sni_Auction"), QStringLiteral("Sni_Bidder")},
                      {},
                      true}) {
        auto* form = new QFormLayout(Fields());
        auction = text("txtAuction", "Field;Sni_Auction;Alpha;NoDup;Watch Auction Number;NoNull;TextBox;The item;");
        // The bidder and basket lists are LockCombo widgets, not line edits, so they are built by
        // hand here instead of through text(); the basket's tag says IndexComboBox where the
        // bidder's says ComboBox.
        bidder = new LWEditManager::LockCombo(Fields());
        bidder->setObjectName(QStringLiteral("cboBidder"));
        LWEditManager::SetTag(bidder, QStringLiteral("Field;Sni_Bidder;Alpha;AllowDup;Bidder;NoNull;ComboBox;;"));
        maxBid = text("txtMaxBid", "Field;Sni_MaximumBid;Num;AllowDup;Maximum Bid;NoNull;TextBox;;");
        secs = text("txtSecs", "Field;Sni_SnipeTime;Num;AllowDup;Snipe Time;AllowNull;TextBox;;");
        basket = new LWEditManager::LockCombo(Fields());
        basket->setObjectName(QStringLiteral("cboBasket"));
        LWEditManager::SetTag(basket, QStringLiteral("Field;Sni_Basket;Num;AllowDup;Basket;NoNull;IndexComboBox;;"));
        status = text("txtStatus", "Field;Sni_Status;Alpha;AllowDup;Status;AllowNull;TextBox;;");
        submitted = text("txtSubmitted", "Field;Sni_DateSubmitted;Date;AllowDup;Date Submitted;AllowNull;TextBox;;");
        // Rows are added in this fixed order once every control exists, and each row is labelled
        // with the control's object name rather than its caption.
        for (QWidget* w : std::initializer_list<QWidget*>{auction, bidder, maxBid, secs, basket, status, submitted})
            form->addRow(w->objectName(), w);
    }
    // Appends each save's added flag in order, so a test can count the saves and tell which of
    // them were additions.
    void OnSaved(bool added) override { saves << added; }

    QLineEdit* auction;
    LWEditManager::LockCombo* bidder;
    QLineEdit* maxBid;
    QLineEdit* secs;
    LWEditManager::LockCombo* basket;
    QLineEdit* status;
    QLineEdit* submitted;
    QList<bool> saves;

private:
    // The line edit is parented to Fields(), so Qt deletes it along with that widget; its name and
    // tag come from Latin-1 literals.
    QLineEdit* text(const char* name, const char* tag) {
        auto* edit = new QLineEdit(Fields());
        edit->setObjectName(QString::fromLatin1(name));
        LWEditManager::SetTag(edit, QString::fromLatin1(tag));
        return edit;
    }
};

class TestSellerEditor : public LWEditManager::EditorForm {
public:
    TestSellerEditor()
        : EditorForm(QStringLiteral("frmTestSeller"), QStringLiteral("Auctions for Sale"),
                     {QStringLiteral("SELECT Auctions.*, SellerAuctions.* FROM Auctions INNER JOIN SellerAuctions ON "
                                     "Auctions.Auc_Item = SellerAuctions.SAuc_Item"),
                      QStringLiteral("Auctions,SellerAuctions"),
                      {QStringLiteral("Auc_Item")},
                      {{QStringLiteral("SAuc_Item"), QStringLiteral("Auc_Item")}},
                      true}) {
        auto* form = new QFormLayout(Fields());
        item = text("txtItem", "Field;Auc_Item;Alpha;NoDup;Auction Number;NoNull;TextBox;;");
        description = text("txtDescription", "Field;Auc_Description;Alpha;AllowDup;Description;AllowNull;TextBox;;");
        listing = text("txtListing", "Field;SAuc_Listing;Num;AllowDup;Listing;AllowNull;TextBox;;");
        relist = new QCheckBox(Fields());
        relist->setObjectName(QStringLiteral("chkRelist"));
        LWEditManager::SetTag(relist, QStringLiteral("Field;SAuc_Relist;Bool;AllowDup;Relist;AllowNull;CheckBox;;"));
        for (QWidget* w : std::initializer_list<QWidget*>{item, description, listing, relist})
            form->addRow(w->objectName(), w);
    }
    QLineEdit* item;
    QLineEdit* description;
    QLineEdit* listing;
    QCheckBox* relist;

private:
    QLineEdit* text(const char* name, const char* tag) {
        auto* edit = new QLineEdit(Fields());
        edit->setObjectName(QString::fromLatin1(name));
        LWEditManager::SetTag(edit, QString::fromLatin1(tag));
        return edit;
    }
};

} // namespace lw::test
