// The auctions window on many auctions: closing it lets its rows free on a worker, so the
// window's thread (and the program's end, which closes the window) is not held for seconds.
#include "AuctionsWindowFixture.h"
#include "LWViewManager/BackgroundRead.h"
#include "FreedOnWorker.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

using namespace LWViewManager;

namespace {

constexpr int kAuctions = 150000;

class AuctionsLetGo : public lw::test::AuctionsWindowFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                           "INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, WAuc_Bids, "
                           "WAuc_StartDate, WAuc_EndTime, WAuc_Category) SELECT CAST(100000000 + x AS TEXT), "
                           "'Item number ' || x, x % 500 + 0.25, x % 20, '2026-12-01 10:00:00', "
                           "datetime('2026-12-20', '+' || x || ' minutes'), 0 FROM c")
                .arg(kAuctions - 1));
    }
};

// With every worker of the read pool held, closing the window gives back next to none of the
// memory its rows take: freeing them on the window's thread would hold it (and the program's end,
// which closes the window) for seconds on a million auctions. Once the workers go, they give it
// back.
TEST_F(AuctionsLetGo, ClosingTheWindowOnManyAuctionsFreesItsRowsOnAWorker) {
    QPointer<frmAuctions> w = OpenAuctionsWindow();
    w->CurrentAuctionFolder = QStringLiteral("AllAuctions");
    w->Activate();
    ASSERT_EQ(w->AuctionRows()->rowCount(), kAuctions);
    ASSERT_TRUE(WaitForReads(60000));
    const auto freed = lw::test::FreedClosing(w);
    ASSERT_TRUE(freed) << "the window closes and its rows are freed";
    EXPECT_GE(freed->onAWorker, 20) << "150,000 auctions take tens of megabytes";
    EXPECT_LE(freed->onTheThread, freed->onAWorker / 10)
        << "closing freed " << freed->onTheThread << " MB on the window's thread, the worker " << freed->onAWorker
        << " MB";
}

} // namespace

namespace {

// Counts its own end; a moved-from one counts nothing.
struct Counted {
    std::shared_ptr<std::atomic<int>> freed;
    explicit Counted(std::shared_ptr<std::atomic<int>> f) : freed(std::move(f)) {}
    Counted(Counted&&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() {
        if (freed)
            ++*freed;
    }
};

} // namespace

// Rows let go while the program runs are freed on a worker; once its end has begun they are kept
// for the process's exit, so no thread spends the end freeing millions of them.
TEST(LetGoOnWorker, WhatIsLetGoIsFreedOnAWorkerUntilTheEndBeginsThenKeptForTheExit) {
    const auto freed = std::make_shared<std::atomic<int>>(0);
    LetGoOnWorker(Counted(freed));
    ASSERT_TRUE(WaitForReads(10000));
    EXPECT_EQ(freed->load(), 1);

    lw::StopBackgroundWork();
    LetGoOnWorker(Counted(freed));
    const bool ended = lw::EndBackgroundWork();
    EXPECT_TRUE(ended);
    EXPECT_EQ(freed->load(), 1) << "freed although the end had begun";

    LetGoOnWorker(Counted(freed));
    ASSERT_TRUE(WaitForReads(10000));
    EXPECT_EQ(freed->load(), 2) << "kept although the end was over";
}
