/*
 * Tests the sharer classes. The core cSharer reports a fixed name and version, offers empty
 * process, config, display and view-menu lists, and accepts null links and messages without
 * failing. cSharerBase takes a name, a version triple and a component context. It forwards the
 * linker and each connection it is given into that context only. There, Status, RequestProcess and
 * CompleteProcess become StatusChange, ExecuteProcess and ProcessComplete events on the linker.
 */
#include "LWTypeLibrary/cComponentContext.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/cSharer.h"
#include "platform/ado/Connection.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(CoreSharer, NamesItselfReportsItsVersionAndOffersNothing) {
    LWTypeLibrary::cSharer sharer;
    EXPECT_EQ(sharer.Name(), QStringLiteral("Core Interface Manager"));
    EXPECT_EQ(sharer.Major(), 1);
    EXPECT_EQ(sharer.Minor(), 2);
    EXPECT_EQ(sharer.Revision(), 0);
    EXPECT_TRUE(sharer.Description().isEmpty());
    EXPECT_EQ(sharer.GetProcesses().Count(), 0);
    EXPECT_EQ(sharer.GetConfigs().Count(), 0);
    EXPECT_EQ(sharer.GetDisplays().Count(), 0);
    EXPECT_EQ(sharer.GetViewMenus().Count(), 0);
    sharer.SetConnection(nullptr);
    sharer.SetLinker(nullptr);
    sharer.ReceiveMessage(QStringLiteral("SHOWSNIPES"));
    sharer.Execute();
    sharer.Terminate();
}

TEST(SharerBase, HandsTheRelayAndEachNewConnectionToTheComponentsContextOnly) {
    LWTypeLibrary::cComponentContext context, other;
    LWTypeLibrary::cSharerBase sharer(QStringLiteral("View Manager"), {3, 4, 5}, &context);
    EXPECT_EQ(sharer.Name(), QStringLiteral("View Manager"));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(sharer.Major()).arg(sharer.Minor()).arg(sharer.Revision()),
              QStringLiteral("3.4.5"));

    LWTypeLibrary::cLinker linker;
    QStringList seen;
    using E = LWTypeLibrary::cLinkerEvents;
    QObject::connect(linker.events(), &E::StatusChange,
                     [&](QString& s, short& level) { seen << QStringLiteral("%1 (%2)").arg(s).arg(level); });
    QObject::connect(linker.events(), &E::ExecuteProcess, [&](QString& k) { seen << "run " + k; });
    QObject::connect(linker.events(), &E::ProcessComplete, [&](QString& k) { seen << "done " + k; });

    // Before the relay is handed over nothing goes anywhere, and nothing fails.
    context.Status(QStringLiteral("lost"));
    sharer.SetLinker(&linker);
    const auto first = std::make_shared<lw::ado::Connection>();
    const auto renewed = std::make_shared<lw::ado::Connection>();
    sharer.SetConnection(first);
    sharer.SetConnection(renewed); // the renewal replaces it
    EXPECT_EQ(context.Linker(), &linker);
    EXPECT_EQ(context.Connection(), renewed);
    // other was never passed to the sharer, so it stays empty.
    EXPECT_EQ(other.Linker(), nullptr);
    EXPECT_EQ(other.Connection(), nullptr);

    // A Status call with no level argument reaches the handler as level 1.
    context.Status(QStringLiteral("busy"));
    context.RequestProcess(QStringLiteral("REFRESHSNIPES"));
    context.CompleteProcess(QStringLiteral("SYNCHCLOCK"));
    EXPECT_EQ(seen, QStringList({"busy (1)", "run REFRESHSNIPES", "done SYNCHCLOCK"}));

    // Reset clears both links, leaving the context as it was before SetLinker.
    context.Reset();
    EXPECT_EQ(context.Linker(), nullptr);
    EXPECT_EQ(context.Connection(), nullptr);
}
