// Opening an editor to its first display, the window made anew each time (lists filled,
// records read, the first one shown), on a database of 1,000 accounts and 1,000 members,
// every state in the state lists and a row in every other table. Target: under 150 ms.
#include "LWDataManager/cDataManager.h"
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Counts of accounts and of members, each numbered from 0000.
constexpr int kPeople = 1000;

// Built once on the first call and shared by every editor benchmark, like the snipes database; the
// connection is also handed to the editors.
LWTypeLibrary::ConnectionPtr peopleDatabase() {
    static QTemporaryDir dir;
    static LWTypeLibrary::ConnectionPtr connection = [] {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        LWDataManager::cDataManager manager([](const QString&, const QString&) {});
        auto c = manager.getConnection(dir.filePath(QStringLiteral("database.mdb")));
        c->BeginTrans();
        // Protected once and reused for all 1,000 accounts.
        const QString password = lw::protectSecret(QStringLiteral("secret"));
        for (int i = 0; i < kPeople; ++i) {
            // Numbers are padded to four digits: 7 gives "0007", so names run from account0000 to
            // account0999 and member0000 to member0999.
            const QString n = QString::number(i).rightJustified(4, u'0');
            c->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State, Usr_Relist) "
                                      "VALUES (?, ?, 'CA', 0)"),
                       {QStringLiteral("account") + n, password});
            c->Execute(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName, Bid_State) VALUES (?, 'NY')"),
                       {QStringLiteral("member") + n});
        }
        // One row in each other table, naming accounts and members made above, so every editor has
        // a record to show.
        for (const char* sql : {
                 "INSERT INTO Auctions (Auc_Item, Auc_Description, Auc_Seller) VALUES ('500', 'lamp', 'member0001')",
                 "INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder) VALUES ('500', 'member0002')",
                 "INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('500', 'account0001')",
                 "INSERT INTO BlackList (Blk_UserName) VALUES ('member0003')",
                 "INSERT INTO BidHistory (ABid_Auction, ABid_Bidder, ABid_Price) VALUES ('500', 'member0004', 3)",
                 "INSERT INTO Cancellations (BidC_Auction, BidC_Bidder, BidC_Purpose) VALUES ('500', 'member0005', "
                 "'x')",
                 "INSERT INTO Relistings (Rel_Auction, Rel_Status) VALUES ('500', 'Ready to Execute')",
                 "INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText, FBk_Status) "
                 "VALUES ('500', 'member0001', 'account0001', 'ok', 'Ready to Send')",
                 "INSERT INTO eMailTemplates (MTp_Name) VALUES ('thanks')",
                 "INSERT INTO eMailMessages (Mes_Sender, Mes_Recipient, Mes_Template) "
                 "VALUES ('account0001', 'member0001', (SELECT MIN(MTp_Index) FROM eMailTemplates))",
             })
            c->Execute(QString::fromLatin1(sql));
        c->CommitTrans();
        LWEditManager::mMain::SetConnection(c);
        return c;
    }();
    return connection;
}

// Registered once for each editor kind; `kind` is the kind's name as text.
void BM_OpenEditor(benchmark::State& state, const char* kind) {
    auto connection = peopleDatabase();
    for (auto _ : state) {
        // Only opening is timed; the check and the teardown below run with the clock paused.
        LWEditManager::cEditManager().EditRecords(QString(), QString::fromLatin1(kind), connection);
        state.PauseTiming();
        auto* form = qobject_cast<LWEditManager::EditorForm*>(
            LWEditManager::EditorForms::Window(LWEditManager::FindEditorKind(QString::fromLatin1(kind))->form));
        // A visible window with its Edit button enabled is taken as proof that the first record
        // was shown.
        if (!form || !form->isVisible() || !form->NavButton(LWEditManager::cEditMaster::Edit)->isEnabled())
            state.SkipWithError("the editor did not show its first record");
        // Closing alone leaves the windows awaiting deferred deletion; delivering those events now
        // deletes them, so the next iteration makes the window anew.
        LWEditManager::EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// `#kind` turns the bare name into its string, so LW_EDITOR(User) registers BM_OpenEditor/User
// with the kind "User".
#define LW_EDITOR(kind) BENCHMARK_CAPTURE(BM_OpenEditor, kind, #kind)->Unit(benchmark::kMillisecond)->UseRealTime()
LW_EDITOR(SellerTransaction);
LW_EDITOR(BidderTransaction);
LW_EDITOR(User);
LW_EDITOR(eBayUser);
LW_EDITOR(BlackList);
LW_EDITOR(BidHistory);
LW_EDITOR(Cancellation);
LW_EDITOR(Relisting);
LW_EDITOR(FeedBackMessage);
LW_EDITOR(eMailMessage);
LW_EDITOR(TaxRate);
LW_EDITOR(InventoryItem);

} // namespace
