// A prefix of the key of 200,000 watched auctions ("WAuc_Item Like '210000%'", ten rows), read
// as an alert or a grid reads it on the program's reader (translated, checked, into a static
// recordset), beside plain SQLite reading the same rows with its own Like on the same file.
// Both are index searches: the reader should stay within a small factor of plain SQLite (what
// it adds is the translation, the read-only check and the recordset), far under the alert
// check's 40 ms bound.
#include "LWDataManager/cDataManager.h"
#include "LWViewManager/ViewSql.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kAuctions = 200000;
const char* const kPrefixSql = "SELECT * FROM WatchAuctions WHERE WAuc_Item Like '210000%'";

// The program's own database with the auctions, in a folder of its own.
struct LargeDatabase {
    QTemporaryDir dir;
    QString path;
    LargeDatabase() {
        if (qEnvironmentVariableIsEmpty("LOTWISE_HOME"))
            qputenv("LOTWISE_HOME", dir.path().toUtf8());
        path = QDir(dir.path()).filePath(QStringLiteral("large.mdb"));
        const auto conn = LWDataManager::cDataManager([](const QString&, const QString&) {}).getConnection(path);
        conn->Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                     "INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description) "
                                     "SELECT 2000000 + x, 'Lot ' || x FROM c")
                          .arg(kAuctions));
        conn->Close();
    }
};
LargeDatabase& large() {
    static LargeDatabase d;
    return d;
}

void BM_PrefixReadOfLargeTableOnTheProgramsReader(benchmark::State& state) {
    const lw::ado::ConnectionPtr reader = LWViewManager::OpenReader(large().path);
    const QString sql = QString::fromLatin1(kPrefixSql);
    for (auto _ : state) {
        const lw::ado::RecordsetPtr rst = LWViewManager::OpenReaderQuery(reader, sql);
        if (rst->RecordCount() != 10)
            state.SkipWithError("the prefix read other rows");
    }
}
BENCHMARK(BM_PrefixReadOfLargeTableOnTheProgramsReader)->Unit(benchmark::kMillisecond);

void BM_PrefixReadOfLargeTableByPlainSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(large().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kPrefixSql, -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
        sqlite3_finalize(stmt);
        if (rows != 10)
            state.SkipWithError("the prefix read other rows");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PrefixReadOfLargeTableByPlainSqlite)->Unit(benchmark::kMillisecond);

} // namespace
