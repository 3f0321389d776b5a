#pragma once

// A fresh program database handed to the edit manager as its connection, in a temporary
// home, with helpers to add rows.
#include "LWEditManager/mMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/TempHome.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace lw::test {

class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LWEditManager::mMain::ResetForTesting();
        conn = openFreshDatabase(home.file(QStringLiteral("database.mdb")));
        LWEditManager::mMain::SetConnection(conn);
    }
    void TearDown() override { LWEditManager::mMain::ResetForTesting(); }

    void exec(const QString& sql, const QVariantList& params = {}) { conn->Execute(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        auto rs = conn->Execute(sql, params);
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }
    // Read back through a connection of its own, as another program would see it.
    QVariant readBack(const QString& sql, const QVariantList& params = {}) {
        auto other = lw::ado::Connection::create();
        other->Open(home.file(QStringLiteral("database.mdb")));
        auto rs = other->Execute(sql, params);
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }
    void addUser(const QString& name, const QString& password = QStringLiteral("pw")) {
        exec(
            QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State, Usr_Relist) VALUES (?,?,'CA',0)"),
            {name, password});
    }
    void addWatch(const QString& item, const QString& description = QStringLiteral("item")) {
        exec(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description) VALUES (?,?)"),
             {item, description});
    }

    void addEBayUser(const QString& name) {
        exec(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES (?)"), {name});
    }
    void addAuction(const QString& item, const QString& seller = QString(), double price = 10, int quantity = 1) {
        exec(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Seller, Auc_Price, Auc_Quantity) VALUES (?,?,?,?)"),
             {item, seller, price, quantity});
    }
    // A feedback row for `item` to recipient "r" from account "s", made with what it needs.
    void addFeedback(const QString& item, const QString& type) {
        if (!scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Usr_UserName='s'")).toInt())
            addUser(QStringLiteral("s"));
        if (!scalar(QStringLiteral("SELECT COUNT(*) FROM eBayUsers WHERE Bid_UserName='r'")).toInt())
            addEBayUser(QStringLiteral("r"));
        addAuction(item);
        exec(QStringLiteral("INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText, "
                            "FBk_FeedBackType, FBk_Status) VALUES (?, 'r', 's', 't', 'POSITIVE', 'Ready to Send')"),
             {item});
        // The column's rule allows three words; readers must cope with any letter case and others.
        exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        exec(QStringLiteral("UPDATE FeedBacks SET FBk_FeedBackType = ? WHERE FBk_Auction = ?"), {type, item});
        exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    }

    TempHome home;
    lw::ado::ConnectionPtr conn;
};

} // namespace lw::test
