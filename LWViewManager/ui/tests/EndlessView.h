#pragma once

#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"

#include <QPointer>

namespace lw::test {

// A data view of a query that never ends (a four-way join of the 3,000 rows ViewFixture::fillN
// makes): it holds a worker of the read pool until it is closed.
inline QPointer<LWViewManager::frmDataView> showEndlessView(const lw::ado::ConnectionPtr& conn) {
    LWViewManager::cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes] WHERE (SELECT COUNT(*) FROM N a, N b, N c, N d) > 0"), 1,
                 QStringLiteral("Endless"), QStringLiteral("Snipe"));
    return view.Show(QString(), QString());
}

} // namespace lw::test
