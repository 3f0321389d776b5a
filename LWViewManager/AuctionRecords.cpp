/*
 * Performs single-record actions on watched auctions and snipes and opens a folder's records. Each
 * action runs a parameterised statement on the connection that mMain requires; a change that
 * touches no row is reported as the record having gone. Sending a snipe builds the bid from the
 * loaded fields, adds the account's password from Users, then keeps the status the send leaves. An
 * update request hands a getter for the auction to the linker, if there is one.
 */
#include "LWViewManager/AuctionRecords.h"

#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/cTable.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("LWViewManager");

// Runs a change that must touch exactly one row; a row that has gone is the database's
// "row not found".
void changeOneRow(const QString& sql, const QVariantList& params) {
    // Stays 0 if the statement reports no count, which is then treated as the row having gone.
    long affected = 0;
    mMain::RequireConnection()->Execute(sql, params, &affected, lw::ado::adCmdText);
    if (affected == 0)
        throw lw::Error(lw::ado::err::kRowNotFound, QStringLiteral("The record no longer exists."), kSource);
}

void requestUpdate(const QString& auction) {
    auto getter = std::make_shared<LWParseEngine::cWatchAuctionGetter>(mMain::Context());
    getter->SetAuction(auction);
    // With no linker the getter is dropped and no download is requested.
    if (LWTypeLibrary::cLinker* linker = mMain::Linker())
        linker->DownloadRequested(getter);
}

} // namespace

void cWatchAuction::Move(long Category) {
    changeOneRow(QStringLiteral("UPDATE WatchAuctions SET WAuc_Category = ? WHERE WAuc_Item = ?"),
                 {static_cast<qlonglong>(Category), Auction});
}

void cWatchAuction::Delete() {
    const auto connection = mMain::RequireConnection();
    // The description is read before the delete because the error message needs it; a missing row
    // is reported as not found before any delete is tried.
    const auto row =
        connection->Execute(QStringLiteral("SELECT WAuc_Description FROM WatchAuctions WHERE WAuc_Item = ?"), {Auction},
                            nullptr, lw::ado::adCmdText);
    if (row->Eof())
        throw lw::Error(lw::ado::err::kRowNotFound, QStringLiteral("The record no longer exists."), kSource);
    const QString description = row->Collect(0).toString();
    try {
        changeOneRow(QStringLiteral("DELETE FROM WatchAuctions WHERE WAuc_Item = ?"), {Auction});
    } catch (const lw::Error& e) {
        // An integrity violation means a snipe still refers to the auction; it becomes error 221
        // naming the auction, while other errors pass through unchanged.
        if (e.number() != lw::ado::err::kIntegrityViolation)
            throw;
        throw lw::Error(221,
                        description + QStringLiteral("\r\nThis Auction currently has an associated Snipe record "
                                                     "that must be removed first"),
                        kSource);
    }
}

void cWatchAuction::RequestAuctionUpdate() { requestUpdate(Auction); }

bool cSnipe::Load(const QString& sAuction, const QString& sBidder) {
    *this = cSnipe();
    Auction = sAuction;
    Bidder = sBidder;
    const auto rs = mMain::RequireConnection()->Execute(
        QStringLiteral("SELECT Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Quantity, Sni_SnipeTime, Sni_Status, "
                       "Sni_DateSubmitted, Sni_Basket FROM Snipes WHERE Sni_Auction = ? AND Sni_Bidder = ?"),
        {sAuction, sBidder}, nullptr, lw::ado::adCmdText);
    if (rs->Eof())
        return false;
    Auction = rs->Collect(0).toString();
    Bidder = rs->Collect(1).toString();
    MaxBid = rs->Collect(2).toDouble();
    Quantity = static_cast<long>(rs->Collect(3).toLongLong());
    SnipeTime = static_cast<long>(rs->Collect(4).toLongLong());
    Status = rs->Collect(5).toString();
    const QVariant submitted = rs->Collect(6);
    // A date-time value is written as "yyyy-MM-dd HH:mm:ss"; any other type is kept as its own
    // text.
    DateSubmitted = submitted.typeId() == QMetaType::QDateTime
                        ? submitted.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : submitted.toString();
    Basket = static_cast<long>(rs->Collect(7).toLongLong());
    return true;
}

void cSnipe::Move(long toBasket) {
    changeOneRow(QStringLiteral("UPDATE Snipes SET Sni_Basket = ? WHERE Sni_Auction = ? AND Sni_Bidder = ?"),
                 {static_cast<qlonglong>(toBasket), Auction, Bidder});
}

void cSnipe::Delete() {
    changeOneRow(QStringLiteral("DELETE FROM Snipes WHERE Sni_Auction = ? AND Sni_Bidder = ?"), {Auction, Bidder});
}

QString cSnipe::GetPassword() const {
    const auto rs = mMain::RequireConnection()->Execute(
        QStringLiteral("SELECT Usr_Password FROM Users WHERE Usr_UserName = ?"), {Bidder}, nullptr, lw::ado::adCmdText);
    if (rs->Eof())
        throw lw::Error(lw::ado::err::kNoCurrentRecord,
                        QStringLiteral("The account \"%1\" does not exist.").arg(Bidder), kSource);
    return rs->Collect(0).toString();
}

void cSnipe::RequestAuctionUpdate() { requestUpdate(Auction); }

LWParseEngine::SendNow::SnipeBid cSnipe::Bid() const {
    LWParseEngine::SendNow::SnipeBid bid;
    bid.auction = Auction;
    bid.bidder = Bidder;
    bid.maxBid = MaxBid;
    bid.quantity = static_cast<int>(Quantity);
    bid.status = Status;
    return bid;
}

LWParseEngine::SendNow::Result cSnipe::SendSnipe() {
    LWParseEngine::SendNow::SnipeBid bid = Bid();
    // GetPassword throws when the account is missing, so nothing is sent for an unknown bidder.
    bid.password = GetPassword();
    const LWParseEngine::SendNow::Result result = LWParseEngine::SendNow::Send(bid, mMain::Context());
    // The send may change the bid's status; it is copied back so this record reflects it.
    Status = bid.status;
    return result;
}

void cAuctionGrid::Load(const QString& sKey, const QString& sHeading, const QString& sIcon, const QString& sInterface,
                        const QString& sParentKey, const QString& sDataSource) {
    Key = sKey;
    Heading = sHeading;
    Icon = sIcon;
    Interface = sInterface;
    ParentKey = sParentKey;
    SQLData = sDataSource;
}

std::shared_ptr<lw::ado::Recordset> cAuctionGrid::rstRecords(long SortCol, bool Ascending) const {
    auto rs = lw::ado::Recordset::create();
    // A client-side cursor is what lets the set be sorted after it opens.
    rs->setCursorLocation(lw::ado::adUseClient);
    rs->Open(SQLData, mMain::RequireConnection(), lw::ado::adOpenForwardOnly, lw::ado::adLockReadOnly,
             lw::ado::adCmdText);
    // SortCol is a 0-based field index; an index out of range throws item-not-found, but only
    // after the query has run.
    if (SortCol < 0 || SortCol >= rs->Fields().Count())
        throw lw::Error(lw::ado::err::kItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                       "or ordinal."),
                        kSource);
    // A money field sorts by its raw amount, so 9.50 comes before 100.00.
    QString field = rs->Fields().Item(static_cast<int>(SortCol)).Name();
    // The sort goes to the field RawTwinOf names only when the query also returned that field;
    // otherwise it stays on the chosen one.
    if (const QString twin = RawTwinOf(field); !twin.isEmpty() && rs->Fields().indexOf(twin) >= 0)
        field = twin;
    rs->setSort(field + (Ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    return rs;
}

} // namespace LWViewManager
