#pragma once

// Where the memory a closing window gives back is freed: on the window's thread, or later on a
// worker of the read pool. Told by the bytes the allocator holds in use, not by time, so a
// loaded machine cannot sway it.
#include "../../tests/ViewFixture.h"
#include "LWViewManager/BackgroundRead.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <malloc.h>
#include <optional>

namespace lw::test {

// The bytes the allocator holds in use, over every thread's arena and the large blocks it maps.
inline double HeapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct FreedMb {
    double onTheThread = 0; // by `work` and what the event loop ran for it, the read pool held
    double onAWorker = 0;   // once the read pool's workers were let go
};

// Closes `window` while every worker of the read pool is held, and deletes it as the event loop
// would; then lets the workers go and waits for them. Nothing when the window never went or the
// workers never ended.
inline std::optional<FreedMb> FreedClosing(QWidget* window) {
    const QPointer<QWidget> closing(window);
    FreedMb freed;
    {
        const HeldWorkers held;
        const double before = HeapInUseMb();
        closing->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!waitFor([&] { return closing.isNull(); }, 120000))
            return std::nullopt;
        waitFor([] { return false; }, 100); // what the event loop still had to do for it
        freed.onTheThread = before - HeapInUseMb();
    }
    const double before = HeapInUseMb();
    if (!LWViewManager::WaitForReads(60000))
        return std::nullopt;
    freed.onAWorker = before - HeapInUseMb();
    return freed;
}

} // namespace lw::test
