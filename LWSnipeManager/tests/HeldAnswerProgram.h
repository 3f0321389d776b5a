#pragma once

// The whole program against a site that holds the answer to a bid's confirmation until the
// test lets it go: the bid is on its way for as long as a test needs.
#include "EarlierRunProgram.h"

#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/ui/frmBrowser.h"

namespace LWSnipeManager::test {

class HeldAnswerProgram : public EarlierRunProgram {
protected:
    void SetUp() override {
        EarlierRunProgram::SetUp();
        lw::test::FakeFault held;
        held.kind = lw::test::FakeFault::Held;
        site.setFault(QStringLiteral("AcceptBid"), held);
    }
    // Scheduler ticks until the site has read the bid's confirmation, whose answer it holds.
    void tickUntilTheConfirmationLeft(frmBrowser& window) {
        ASSERT_TRUE(lw::test::waitFor(
            [&] {
                const LWProcessManager::DownloadManagerCore* reads = window.Downloader();
                if (reads->RunningCount() == 0 && reads->WaitingCount() == 0)
                    time.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
                return site.heldCount() == 1;
            },
            30000));
    }
};

} // namespace LWSnipeManager::test
