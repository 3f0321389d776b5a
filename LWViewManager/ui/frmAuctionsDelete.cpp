// The auctions window's commands that cannot be undone: deleting watched auctions, removing
// snipes and sending a snipe's bid at once. Each acts on the rows the user chose, by auction
// and account.
#include "LWParseEngine/SendNow.h"
#include "LWViewManager/ui/AuctionCommands.h"
#include "LWViewManager/ui/frmAuctions.h"

namespace LWViewManager {

using commands::tell;

void frmAuctions::mnuAuctionDelete_Click() { deleteRows(true, SelectedKeys(QStringLiteral("WatchAuction"))); }
void frmAuctions::mnuSnipeRemove_Click() { deleteRows(false, SelectedKeys(QStringLiteral("Snipe"))); }

// Row by row in list order; a row deleted leaves the list at once. The first failure ends the
// command: the rows deleted before it stay deleted, the rest stay in the list, and the
// message names them. `chosen` are the selected rows, or the rows dragged onto the trash.
void frmAuctions::deleteRows(bool auctions, const QList<AuctionRowKey>& chosen) {
    AuctionListModel* model = auctions ? m_auctionRows : m_snipeRows;
    if (chosen.isEmpty())
        return;

    lw::Prompter& prompter = lw::Prompter::instance();
    QString question, title;
    if (chosen.size() == 1) {
        const AuctionRowKey& row = chosen.first();
        const cTablePtr& table = auctions ? m_auctionTable : m_snipeTable;
        question = model->Text(model->RowOf(row), model->ColumnOf(table->DisplayCol)) + QStringLiteral("\r\n") +
                   (auctions ? QStringLiteral("Are you sure you want to delete this Watch Auction?")
                             : QStringLiteral("Are you sure you want to remove this Snipe?"));
        title = QStringLiteral("Delete Confirmation");
    } else if (auctions) {
        question = QStringLiteral("Are you sure you want to delete all of these Watch Auctions from the Database?");
        title = QStringLiteral("Multiple Delete Confirmation");
    } else {
        question = QStringLiteral("Are you sure you want to remove all of these Snipes from the Database?");
        title = QStringLiteral("Multiple Remove Confirmation");
    }
    if (prompter.message(question, title, lw::PromptButtons::YesNo, lw::PromptIcon::Question) != lw::PromptAnswer::Yes)
        return;

    QList<AuctionRowKey> left = chosen;
    try {
        for (const AuctionRowKey& row : chosen) {
            if (auctions) {
                cWatchAuction auction;
                auction.Auction = commands::ItemOf(row);
                auction.Delete();
            } else {
                cSnipe snipe;
                snipe.Auction = commands::ItemOf(row);
                snipe.Bidder = row.account;
                snipe.Delete();
            }
            model->Remove(row);
            left.removeFirst();
        }
    } catch (const std::exception& e) {
        QString text = commands::ErrorText(e);
        if (chosen.size() > 1) {
            QStringList names;
            for (const AuctionRowKey& row : left)
                names << commands::RowName(row);
            text += (auctions ? QStringLiteral("\r\n\r\nThese Watch Auctions were not deleted: ")
                              : QStringLiteral("\r\n\r\nThese Snipes were not removed: ")) +
                    names.join(QStringLiteral(", "));
        }
        tell(text, auctions ? QStringLiteral("Deletion Error") : QStringLiteral("Snipe Remove Error"));
    }
    SetStatusText(auctions ? 2 : 3, QString::number(model->rowCount()) +
                                        (auctions ? QStringLiteral(" Auctions.") : QStringLiteral(" Snipes.")));
}

// Asks first, and only about a snipe whose bid can go: one still "WATCHING" and not on its
// way already. The row is read again after the answer, by auction and account, and the bid
// goes through the one send guard.
void frmAuctions::mnuSnipeSendSnipe_Click() {
    const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("Snipe"));
    if (!row)
        return;
    namespace send = LWParseEngine::SendNow;
    const auto refuse = [](send::Result result, const cSnipe& snipe) {
        tell(send::Refusal(result, snipe.Bid()),
             result == send::Result::InFlight ? send::Title() : commands::kSnipeError);
    };
    try {
        const QString item = commands::ItemOf(*row);
        cSnipe snipe;
        if (!snipe.Load(item, row->account))
            throw commands::SnipeGone(*row);
        if (const std::optional<send::Result> refused = send::Refuse(snipe.Bid())) {
            refuse(*refused, snipe);
            return;
        }
        if (lw::Prompter::instance().message(send::Question(), send::Title(), lw::PromptButtons::YesNo,
                                             lw::PromptIcon::Warning) != lw::PromptAnswer::Yes)
            return;
        // The row may have changed while the question was open.
        if (!snipe.Load(item, row->account))
            throw commands::SnipeGone(*row);
        const send::Result result = snipe.SendSnipe();
        if (result != send::Result::HandedOver)
            refuse(result, snipe);
    } catch (const std::exception& e) {
        tell(commands::ErrorText(e), commands::kSnipeError);
    }
}

} // namespace LWViewManager
