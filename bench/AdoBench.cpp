// The data layer at the sizes the program meets: 10,000 rows walked through an editable
// recordset, 10,000 rows added in one transaction, and a 10,000-row list saved as XML and
// opened again. Each should stay well under half a second on one core. And one call of Jet's
// Format over a pattern of many grouped placeholders, which no time limit can cut: it should
// grow with the pattern, not with its square.
#include "platform/Clock.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace lw::ado;

namespace {

// Each benchmark's row count, and the factor of its items processed: 10 iterations of 10,000 rows
// report 100,000 items.
constexpr int kRows = 10000;

const char* const kTable =
    "CREATE TABLE WatchAuctions (WAuc_Item TEXT(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
    "WAuc_Description TEXT(50) COLLATE NOCASE, WAuc_Price CURRENCY REAL, WAuc_Quantity INTEGER, "
    "WAuc_Bids SMALLINT DEFAULT 0, WAuc_StartDate DATETIME, WAuc_EndTime DATETIME, "
    "WAuc_Seller TEXT(50) COLLATE NOCASE, WAuc_HighBidder TEXT(50) COLLATE NOCASE, WAuc_Watch BOOLEAN)";

// A database file in a temporary folder of its own, made anew by each benchmark; `dir` is declared
// before `conn`, so the connection is destroyed before the folder and its file are removed.
struct Database {
    Database() {
        conn = Connection::create();
        conn->Create(QDir(dir.path()).filePath(QStringLiteral("database.mdb")));
        conn->Execute(QString::fromUtf8(kTable));
    }
    // Empties the table first: the item is the primary key, so a second fill would otherwise clash
    // on item 1000000. The 10,000 inserts share one transaction and give items 1000000 to 1009999,
    // prices 0 to 2499.75, bids 0 to 6, and every even row watched.
    void fill() {
        conn->Execute(QStringLiteral("DELETE FROM WatchAuctions"));
        conn->BeginTrans();
        for (int i = 0; i < kRows; ++i)
            conn->Execute(
                QStringLiteral("INSERT INTO WatchAuctions VALUES (?, ?, ?, 1, ?, ?, ?, 'seller', 'bidder', ?)"),
                {QString::number(1000000 + i), QStringLiteral("Auction number %1").arg(i), i * 0.25, i % 7,
                 lw::wallTime(2002, 12, 10, 15, 33, 3), lw::wallTime(2002, 12, 17, 15, 33, 3), i % 2 == 0});
        conn->CommitTrans();
    }
    QTemporaryDir dir;
    ConnectionPtr conn;
};

void BM_WalkEditableRecordset(benchmark::State& state) {
    Database db;
    db.fill();
    for (auto _ : state) {
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("SELECT * FROM WatchAuctions"), db.conn, adOpenKeyset, adLockOptimistic);
        double total = 0;
        // Each row reads the price and the end time by name and field 1 (the description) by
        // index; DoNotOptimize keeps those reads from being dropped.
        for (; !rs->Eof(); rs->MoveNext()) {
            total += rs->Fields()[QStringLiteral("WAuc_Price")].Value().toDouble();
            benchmark::DoNotOptimize(rs->Fields()[QStringLiteral("WAuc_EndTime")].Value());
            benchmark::DoNotOptimize(rs->Fields()[1].Value());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WalkEditableRecordset)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AddNewUpdateInOneTransaction(benchmark::State& state) {
    Database db;
    for (auto _ : state) {
        // The delete runs outside the timing, yet it is needed: without it the second iteration
        // would add item 1000000 again against the primary key.
        state.PauseTiming();
        db.conn->Execute(QStringLiteral("DELETE FROM WatchAuctions"));
        state.ResumeTiming();
        auto rs = Recordset::create();
        // Opened by table name (adCmdTable) rather than by a query; the columns left unset take
        // their defaults, such as 0 bids.
        rs->Open(QStringLiteral("WatchAuctions"), db.conn, adOpenKeyset, adLockOptimistic, adCmdTable);
        db.conn->BeginTrans();
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            rs->Fields()[QStringLiteral("WAuc_Item")].setValue(QString::number(1000000 + i));
            rs->Fields()[QStringLiteral("WAuc_Description")].setValue(QStringLiteral("Auction number %1").arg(i));
            rs->Fields()[QStringLiteral("WAuc_Price")].setValue(i * 0.25);
            rs->Fields()[QStringLiteral("WAuc_EndTime")].setValue(lw::wallTime(2002, 12, 17, 15, 33, 3));
            rs->Fields()[QStringLiteral("WAuc_Watch")].setValue(true);
            rs->Update();
        }
        db.conn->CommitTrans();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AddNewUpdateInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveAndOpenXml(benchmark::State& state) {
    Database db;
    db.fill();
    auto rs = Recordset::create();
    // Opened once on the client side, static and read-only, outside the loop, so only the saving
    // and reopening are timed.
    rs->setCursorLocation(adUseClient);
    rs->Open(QStringLiteral("SELECT * FROM WatchAuctions"), db.conn, adOpenStatic, adLockReadOnly);
    const QString path = QDir(db.dir.path()).filePath(QStringLiteral("list.xml"));
    for (auto _ : state) {
        state.PauseTiming();
        // Removed untimed, so each Save writes a file that does not exist yet.
        QFile::remove(path);
        state.ResumeTiming();
        rs->Save(path, adPersistXML);
        auto back = Recordset::create();
        back->Open(path);
        // The reopened list must hold all 10,000 rows, or the run is marked as failed.
        if (back->RecordCount() != kRows)
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveAndOpenXml)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

void BM_FormatOfManyGroupedPlaceholders(benchmark::State& state) {
    Database db;
    // The pattern is "#," followed by N zeros: Arg(100000) gives 100,002 characters, bound as a
    // parameter; length() brings back only a number, so the cost lies in Format itself.
    const QVariantList pattern{QStringLiteral("#,") + QString(int(state.range(0)), u'0')};
    for (auto _ : state)
        benchmark::DoNotOptimize(db.conn->Execute(QStringLiteral("SELECT length(Format(1, ?))"), pattern));
}
BENCHMARK(BM_FormatOfManyGroupedPlaceholders)->Unit(benchmark::kMillisecond)->Arg(100000)->Arg(300000)->Arg(1000000);

// Supplies main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
