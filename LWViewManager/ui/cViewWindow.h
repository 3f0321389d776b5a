#pragma once

#include "LWTypeLibrary/ISharer.h"
#include "LWViewManager/ui/frmDataView.h"

#include <QPointer>
#include <QString>

namespace LWViewManager {

// Collects grids and opens a data view of them. Every Show opens another window; a window
// stays open when this object goes.
class cViewWindow {
public:
    // Adds a grid titled `Title` of the SQL `CommandText` shown as the record kind `sTable`;
    // it runs on the component's connection (`Connection` and `CommandType` are not used).
    // A title already added, or a kind without a view table, fails. `usersSql`: the SQL is the
    // user's (an alert's), not one of the program's own grids.
    void AddGrid(const LWTypeLibrary::ConnectionPtr& Connection, const QString& CommandText, long CommandType,
                 const QString& Title, const QString& sTable, bool usersSql = true);
    // Opens a new data view of the grids added.
    frmDataView* Show(const QString& SelGrid, const QString& Find);

    const GridCollection& Grids() const { return m_grids; }
    frmDataView* Window() const { return m_window; }

private:
    GridCollection m_grids;
    QPointer<frmDataView> m_window;
};

} // namespace LWViewManager
