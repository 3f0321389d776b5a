#pragma once

// What the auctions window's command files share: how a row's item number is taken and how
// a failure is told.
#include "LWParseEngine/ReaderParsers.h"
#include "LWViewManager/AuctionListModel.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Errors.h"

namespace LWViewManager::commands {

inline const QString kSnipeError = QStringLiteral("Snipe Update Error");

// With the exclamation mark and one OK button.
inline void tell(const QString& text, const QString& title) {
    lw::Prompter::instance().message(text, title, lw::PromptButtons::Ok, lw::PromptIcon::Warning);
}

inline QString ErrorText(const std::exception& e) {
    const auto* error = dynamic_cast<const lw::Error*>(&e);
    return error ? error->description() : QString::fromLocal8Bit(e.what());
}

// The row's item number as its row holds it. Item numbers are digits: any other text is
// refused (lw::Error 13) before it reaches a query, an address or an editor.
inline QString ItemOf(const AuctionRowKey& row) {
    if (LWParseEngine::ItemNumberText(row.auction).isEmpty() || row.auction != row.auction.trimmed())
        throw lw::Error(13, QStringLiteral("\"%1\" is no auction number.").arg(row.auction),
                        QStringLiteral("LWViewManager"));
    return row.auction;
}

// A row of the snipes list as the user reads it: "1001 (alice)".
inline QString RowName(const AuctionRowKey& row) {
    return row.account.isEmpty() ? row.auction : QStringLiteral("%1 (%2)").arg(row.auction, row.account);
}

// The error of a snipe row that has gone since the list was filled.
inline lw::Error SnipeGone(const AuctionRowKey& row) {
    return lw::Error(
        lw::ado::err::kRowNotFound,
        QStringLiteral("The snipe of %1 on auction %2 is no longer in the database.").arg(row.account, row.auction),
        QStringLiteral("LWViewManager"));
}

} // namespace LWViewManager::commands
