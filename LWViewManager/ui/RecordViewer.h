#pragma once

#include "LWTypeLibrary/IViewMenu.h"
#include "LWViewManager/RecordTree.h"

#include <QList>
#include <QWidget>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace LWViewManager {

class frmDataView;

// The record viewer the main window hosts: the record views as a tree from the list
// "RECORDVIEWLIST". Double-clicking a table node opens a data view with one tab per query
// entry of that node. It also takes the record commands the host collected from the
// components, for the data views' Record menu.
class RecordViewer : public QWidget {
    Q_OBJECT
public:
    explicit RecordViewer(QWidget* parent = nullptr);

    // Builds the tree anew; a list that cannot be read leaves the root alone.
    void ShowRecords();
    // Adds a record command; a key already present fails (lw::Error 457).
    void AddViewMenu(const LWTypeLibrary::IViewMenuPtr& ViewMenu);
    // Runs the double-click action of the node `key`; the data view it opened, if any.
    frmDataView* OpenNode(const QString& key);

    QTreeWidget* Tree() const { return m_tree; }
    const QList<cQueryNodePtr>& QueryNodes() const { return m_queryNodes; }

private:
    frmDataView* OpenItem(QTreeWidgetItem* item);
    QTreeWidgetItem* findNode(const QString& key) const;

    QTabBar* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    QList<cQueryNodePtr> m_queryNodes;
};

} // namespace LWViewManager
