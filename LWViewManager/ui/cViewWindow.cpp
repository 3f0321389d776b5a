/*
 * Turns SQL queries into grids and opens them in a new data view window. The window is tracked
 * only through a QPointer, which turns null once the window is deleted.
 */
#include "LWViewManager/ui/cViewWindow.h"

namespace LWViewManager {

void cViewWindow::AddGrid(const LWTypeLibrary::ConnectionPtr&, const QString& CommandText, long, const QString& Title,
                          const QString& sTable, bool usersSql) {
    auto grid = std::make_shared<cGrid>();
    grid->LoadData(Title, CommandText, sTable);
    grid->SetUsersSql(usersSql);
    m_grids.Add(grid, Title);
}

frmDataView* cViewWindow::Show(const QString& SelGrid, const QString& Find) {
    // No parent is given, so the window is not owned by this object.
    m_window = new frmDataView;
    m_window->ShowGrids(m_grids, SelGrid, Find);
    return m_window;
}

} // namespace LWViewManager
