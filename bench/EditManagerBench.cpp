// The record editors on a table of 10,000 snipes: the settings page's change of a column
// default (a table rebuild; target under 500 ms, never run inside a scheduler tick), opening
// an editor to its first display (under 200 ms), and next and previous (under 10 ms each).
#include "LWDataManager/cDataManager.h"
#include "LWEditManager/RecordEditorConfig.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "LWEditManager/ui/tests/TestEditors.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 10,000 rows, each an auction and a snipe on it.
constexpr int kRows = 10000;

// A fresh database with kRows watched auctions and a snipe on each, made once.
LWTypeLibrary::ConnectionPtr snipesDatabase() {
    // Both statics are made on the first call and shared by every benchmark in the process; the
    // connection is destroyed before the folder, in reverse order of construction.
    static QTemporaryDir dir;
    static LWTypeLibrary::ConnectionPtr connection = [] {
        // LOTWISE_HOME must be set before getConnection() so the database is created inside the
        // temporary folder.
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        LWDataManager::cDataManager manager([](const QString&, const QString&) {});
        auto c = manager.getConnection(dir.filePath(QStringLiteral("database.mdb")));
        c->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State, Usr_Relist) "
                                  "VALUES ('alice', 'pw', 'CA', 0)"));
        // One transaction around all 20,000 inserts.
        c->BeginTrans();
        for (int i = 0; i < kRows; ++i) {
            // Items run from 100000 to 109999, so the first record in Sni_Auction order is 100000,
            // the value checked after opening.
            const QString item = QString::number(100000 + i);
            c->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description) VALUES (?, 'item')"),
                       {item});
            c->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) "
                                      "VALUES (?, 'alice', 10)"),
                       {item});
        }
        c->CommitTrans();
        // Registers the connection for the editors, which the benchmarks open without passing it.
        LWEditManager::mMain::SetConnection(c);
        return c;
    }();
    return connection;
}

void BM_SnipeTimeDefaultChange(benchmark::State& state) {
    auto connection = snipesDatabase();
    int seconds = 30;
    for (auto _ : state) {
        // Alternating 30 and 31 makes each Save a real change of the default, so each iteration
        // pays for the rebuild.
        seconds = seconds == 30 ? 31 : 30;
        const auto failures =
            LWEditManager::RecordEditorConfig::Save(connection, {QStringLiteral("NO DEFAULT"), std::nullopt,
                                                                 std::nullopt, std::nullopt, QString::number(seconds)});
        // Save returns a list of failures; any failure turns the run into an error carrying their
        // joined text.
        if (!failures.isEmpty())
            state.SkipWithError(failures.join(' ').toUtf8().constData());
    }
}
BENCHMARK(BM_SnipeTimeDefaultChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_OpenEditorToFirstDisplay(benchmark::State& state) {
    // Called only so that the database exists and the editors' connection is set.
    snipesDatabase();
    lw::test::TestSnipeEditor editor;
    editor.bidder->addItem(QStringLiteral("alice"));
    editor.basket->addItem(QStringLiteral("DEFAULT"), 0LL);
    for (auto _ : state) {
        editor.EditRecords({QStringLiteral(" ORDER BY Sni_Auction"), std::nullopt},
                           std::make_shared<LWEditManager::cFormEvents>(), 0);
        if (editor.auction->text() != QLatin1String("100000"))
            state.SkipWithError("the first record was not shown");
    }
}
BENCHMARK(BM_OpenEditorToFirstDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NextAndPrevious(benchmark::State& state) {
    snipesDatabase();
    lw::test::TestSnipeEditor editor;
    editor.bidder->addItem(QStringLiteral("alice"));
    editor.basket->addItem(QStringLiteral("DEFAULT"), 0LL);
    editor.EditRecords({QStringLiteral(" ORDER BY Sni_Auction"), std::nullopt},
                       std::make_shared<LWEditManager::cFormEvents>(), kRows / 2);
    bool forward = true;
    for (auto _ : state) {
        // Alternating keeps the position moving between records 5000 and 5001, so any number of
        // iterations never reaches an end of the table.
        editor.Engine()->Navigate(forward ? LWEditManager::cEditMaster::Next : LWEditManager::cEditMaster::Previous);
        forward = !forward;
    }
}
BENCHMARK(BM_NextAndPrevious)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
