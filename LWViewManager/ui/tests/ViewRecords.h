#pragma once

#include "LWViewManager/ui/frmDataView.h"
#include "tests/support/WaitFor.h"

#include <QPointer>

namespace lw::test {

// Until the records a view's read brings are there (or the view is gone): a read is done at
// once on the window's thread when it is quick, but a loaded machine may leave even a quick
// read to a worker, whose records come later from the event loop.
inline bool waitForRecords(const QPointer<LWViewManager::frmDataView>& view, int timeoutMs = 20000) {
    return waitFor([&] { return !view || !view->AutoRefreshing(); }, timeoutMs);
}

} // namespace lw::test
