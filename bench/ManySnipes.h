#pragma once

// A new database of many snipes for the record command's benchmarks.
#include "LWDataManager/cDataManager.h"
#include "platform/ado/Connection.h"

#include <QString>

namespace lw::bench {

// The database `path` made anew with the account 'u' and `count` watched auctions numbered
// from 1000000 on, each with a snipe of that account, a third of them failed.
inline lw::ado::ConnectionPtr ManySnipes(const QString& path, int count) {
    auto conn = LWDataManager::cDataManager([](const QString&, const QString&) {}).getConnection(path);
    conn->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('u', 'x', 'CA')"));
    const QString rows =
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ").arg(count - 1);
    conn->BeginTrans();
    conn->Execute(rows + QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, "
                                        "WAuc_EndTime) SELECT CAST(1000000 + x AS TEXT), 'Item number ' || x, "
                                        "x % 500 + 0.25, datetime('2026-01-01', '+' || (x * 97) || ' seconds') "
                                        "FROM c"));
    conn->Execute(rows + QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                                        "SELECT CAST(1000000 + x AS TEXT), 'u', x % 700 + 0.5, CASE WHEN x % 3 "
                                        "THEN 'WATCHING' ELSE 'ERROR SENDING' END FROM c"));
    conn->CommitTrans();
    return conn;
}

} // namespace lw::bench
