/*
 * Tests the cLinker relay: requests that no handler takes are dropped without failure, and its
 * events are delivered synchronously. A handler that raises another event therefore sees that
 * event finish before its own call returns. Handlers receive references, yet what they change
 * never reaches the value the caller passed in.
 */
#include "LWTypeLibrary/cLinker.h"

#include <gtest/gtest.h>

using namespace LWTypeLibrary;

TEST(cLinker, RequestNobodyHandlesDoesNothing) {
    cLinker linker;
    linker.Navigate(QStringLiteral("http://x"));
    linker.SendMessage(QStringLiteral("SHOWSNIPES"), QStringLiteral("Standard Processes"));
    linker.DownloadRequested(nullptr);
    SUCCEED();
}

TEST(cLinker, EventsAreSynchronousAndReentrant) {
    cLinker linker;
    QStringList seen;
    QObject::connect(linker.events(), &cLinkerEvents::ProcessComplete, [&](QString& key) {
        seen << QStringLiteral("in:") + key;
        if (key == QLatin1String("OUTER"))
            linker.ProcessComplete(QStringLiteral("INNER"));
        seen << QStringLiteral("out:") + key;
    });
    linker.ProcessComplete(QStringLiteral("OUTER"));
    // The nested event runs entirely inside the outer handler, which gives the in, in, out, out
    // order.
    EXPECT_EQ(seen, (QStringList{"in:OUTER", "in:INNER", "out:INNER", "out:OUTER"}));
}

TEST(cLinker, HandlerChangesDoNotReachTheCallersCopy) {
    cLinker linker;
    QObject::connect(linker.events(), &cLinkerEvents::StatusChange, [](QString& status, short& level) {
        status = QStringLiteral("changed");
        level = 9;
    });
    QString mine = QStringLiteral("Loading");
    linker.StatusChange(mine, 2);
    EXPECT_EQ(mine, QStringLiteral("Loading"));
}
