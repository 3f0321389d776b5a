// The bid sender works with what the standard processes were handed, not with what the
// parse engine was: a plug-in may be shared before or without the parse engine.
#include "SnipeFixture.h"

using namespace LWProcesses;
using namespace LWProcesses::test;

namespace {

class PluginContext : public SnipeFixture {};

TEST_F(PluginContext, ABidGoesOutAndIsRecordedThroughThePluginsOwnContextAlone) {
    LWParseEngine::mMain::Context().Reset(); // the parse engine was never handed anything
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    addAccount(QStringLiteral("alice"), QStringLiteral("a-pass"));
    addAuction(QStringLiteral("1001"), end);
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"), 30, 25.0);

    cSnipe entry;
    entry.Auction = QStringLiteral("1001");
    entry.Bidder = QStringLiteral("alice");
    ASSERT_EQ(entry.SendSnipe(end.addSecs(-10)), cSnipe::SendResult::HandedOver);
    settle();

    // Both pages were asked for (the confirmation by the sender itself), the outcome was
    // written with the plug-in's connection and the refresh asked for through its relay.
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);
    ASSERT_EQ(bids().size(), 1);
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
    EXPECT_GE(executedCount(QStringLiteral("REFRESHSNIPES")), 1);
    EXPECT_EQ(executedCount(QStringLiteral("SNIPEBASKETUPDATE")), 1);
}

} // namespace
