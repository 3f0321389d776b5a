// What the file of bids being sent costs a start and a bid. A start settles what ended runs left:
// it opens the marks file beside the database, reads the data folder's id and place, looks for
// spare copies in every spare folder and reads the marks. A bid marks itself before its
// confirmation leaves and keeps its outcome when the answer comes.
//   ordinary     nothing left by ended runs, no spare copy anywhere (nearly every start);
//   copy_of_copy a spare copy of another data folder that carries the same id (a cp -a of this one)
//                lies in the spare folders: the start looks whether that folder still holds the id.
// Run by hand: build/bench/marks_start_bench
#include "LWParseEngine/SendingMarks.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

namespace SendingMarks = LWParseEngine::SendingMarks;

// Copies the data folder whole and leaves in the spare folders a copy written by the copy's
// run, naming the copy's folder and the id both carry.
void leaveACopysSpareCopy(const lw::test::TempHome& home, const QString& copy) {
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), home.path(), copy});
    auto marks = lw::ado::Connection::create();
    marks->Open(SendingMarks::FileFor(QDir(copy).filePath(QStringLiteral("database.mdb"))));
    const QString id = marks->Execute(QStringLiteral("SELECT Id FROM Folder"))->Collect(0).toString();
    const QJsonObject spare{
        {QStringLiteral("file"), QDir(copy).filePath(QStringLiteral("database.mdb.sending"))},
        {QStringLiteral("folder"), QJsonObject{{QStringLiteral("id"), id},
                                               {QStringLiteral("name"), QStringLiteral("database.mdb.sending")},
                                               {QStringLiteral("device"), QStringLiteral("1")},
                                               {QStringLiteral("inode"), QStringLiteral("1")}}},
        {QStringLiteral("run"), QStringLiteral("a run of the copy")},
        {QStringLiteral("written"), 1}};
    const QString folder = lw::spareFolders(lw::SpareUse::Write).value(0);
    QFile file(QDir(folder).filePath(QStringLiteral("sending-of-the-copy.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(spare).toJson());
}

void BM_StartSettlesTheMarks(benchmark::State& state) {
    lw::test::TempHome home;
    auto db = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
    SendingMarks::ResolveInterrupted(db); // the file is there, as at every start but the first
    SendingMarks::ForgetForTesting();
    QTemporaryDir elsewhere;
    if (state.range(0) == 1)
        leaveACopysSpareCopy(home, elsewhere.filePath(QStringLiteral("copy")));
    for (auto _ : state) {
        SendingMarks::ResolveInterrupted(db);
        state.PauseTiming();
        SendingMarks::ForgetForTesting(); // the run ends: its file is let go
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "copy_of_copy" : "ordinary");
}
BENCHMARK(BM_StartSettlesTheMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BidMarkedThenItsOutcomeKept(benchmark::State& state) {
    lw::test::TempHome home;
    auto db = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
    db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES ('100')"));
    db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('ann', 'x')"));
    db->Execute(
        QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('100', 'ann', 5)"));
    SendingMarks::ResolveInterrupted(db);
    const QDateTime at = lw::wallTime(2026, 1, 15, 12, 0, 0);
    for (auto _ : state) {
        SendingMarks::Mark(db, QStringLiteral("100"), QStringLiteral("ann"), at);
        SendingMarks::KeepOutcome(db, {QStringLiteral("100"), QStringLiteral("ann"), QStringLiteral("ERROR SENDING"),
                                       at, QStringLiteral("failed")});
        state.PauseTiming();
        db->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING'"));
        state.ResumeTiming();
    }
    SendingMarks::ForgetForTesting();
}
BENCHMARK(BM_BidMarkedThenItsOutcomeKept)->Unit(benchmark::kMicrosecond);

} // namespace
