// The snipe editor against the fake site: from the click on "Send Now" (confirmed) to the
// first request of the bid reaching the site (target under 100 ms), and the cost of one tick
// of the editor's time-left display (target under 1 ms).
#include "LWDataManager/cDataManager.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Prompter.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeSite.h"
#include "tests/support/SiteHosts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Answers every question with Yes (or OK), as a user who confirms the bid.
class YesPrompter final : public lw::Prompter {
public:
    lw::PromptAnswer message(const QString&, const QString&, lw::PromptButtons buttons, lw::PromptIcon) override {
        return buttons == lw::PromptButtons::Ok ? lw::PromptAnswer::Ok : lw::PromptAnswer::Yes;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> inputSecret(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<lw::FileDialogAnswer> fileDialog(const lw::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<quint32> chooseColor(quint32) override { return std::nullopt; }
    std::optional<QString> chooseFont(const QString&) override { return std::nullopt; }
};

// The program's pieces a "send now" goes through, with one snipe on the fake site.
struct Setup {
    QTemporaryDir dir;
    lw::test::FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    LWTypeLibrary::ConnectionPtr db;
    YesPrompter prompter;

    Setup() {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        site.listen();
        lw::test::PointSiteHostsAt(site);
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                    QStringLiteral("True"));
        LWDataManager::cDataManager manager([](const QString&, const QString&) {});
        db = manager.getConnection(dir.filePath(QStringLiteral("database.mdb")));
        const QDateTime end = QDateTime::currentDateTime().addDays(1);
        db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', ?)"),
                    {lw::protectSecret(QStringLiteral("d-pass"))});
        db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES ('4242', ?)"),
                    {QDateTime(end.date(), end.time(), Qt::UTC)});
        db->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) "
                                   "VALUES ('4242', 'dave', 17.25)"));
        lw::test::FakeAuction auction;
        auction.item = QStringLiteral("4242");
        site.addAuction(auction);
        site.setAccount(QStringLiteral("dave"), QStringLiteral("d-pass"));
        LWProcessManager::RouteLinker(linker, &downloads, nullptr);
        LWEditManager::mMain::SetLinker(&linker);
        LWEditManager::mMain::SetConnection(db);
        LWParseEngine::mMain::Context().SetLinker(&linker);
        LWParseEngine::mMain::Context().SetConnection(db);
        lw::Prompter::setInstance(&prompter);
    }
    LWEditManager::frmSnipeEdit* open() {
        LWEditManager::cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='4242'"), QStringLiteral("Snipe"),
                                                  db);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<LWEditManager::frmSnipeEdit*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // Lets the bid finish and makes the snipe sendable again.
    void settle() {
        QElapsedTimer waited;
        waited.start();
        while ((downloads.RunningCount() > 0 || downloads.WaitingCount() > 0) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING'"));
        LWParseEngine::cSendGuard::ResetForTesting();
        site.clearRequests();
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_SendNowClickToFirstRequest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = s.open();
        auto* button = form ? form->findChild<QAbstractButton*>(QStringLiteral("cmdSendNow")) : nullptr;
        if (!button || !button->isEnabled()) {
            state.SkipWithError("the snipe editor did not offer Send Now");
            break;
        }
        state.ResumeTiming();
        button->click();
        QElapsedTimer waited;
        waited.start();
        while (s.site.requests(QStringLiteral("MakeBid")).isEmpty() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        if (s.site.requests(QStringLiteral("MakeBid")).isEmpty())
            state.SkipWithError("no request reached the site");
        s.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SendNowClickToFirstRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_TimeLeftTick(benchmark::State& state) {
    Setup& s = setup();
    auto* form = s.open();
    if (!form) {
        state.SkipWithError("the snipe editor did not open");
        return;
    }
    for (auto _ : state)
        form->TimeLeftTick();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_TimeLeftTick)->Unit(benchmark::kMicrosecond);

} // namespace
