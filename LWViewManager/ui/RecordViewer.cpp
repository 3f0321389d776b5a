/*
 * Builds the record viewer: a tab bar over a one-column tree whose items keep their node key and
 * tag in two user roles. ShowRecords rebuilds the tree from ReadRecordTree, keeps its query nodes
 * and attaches each row under the item whose key is its Parent, so parents must come before
 * children. A double-click or OpenNode turns the item's tag into an action with ActionOf. It then
 * either opens a data view with one grid per matching query node or shows the auctions window.
 * Errors from opening are shown in a warning box and are not passed on.
 */
#include "LWViewManager/ui/RecordViewer.h"

#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cAuctionWindow.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Types.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace LWViewManager {
namespace {

// These roles lie above Qt::UserRole, so the key and tag never collide with Qt's own item roles.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;

// Image names from the record list map to the style's standard icons; any other name gives a null
// icon.
QIcon imageFor(const QString& key) {
    QStyle* style = QApplication::style();
    if (key == QLatin1String("folder"))
        return style->standardIcon(QStyle::SP_DirIcon);
    if (key == QLatin1String("view"))
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (key == QLatin1String("auctions"))
        return style->standardIcon(QStyle::SP_FileDialogListView);
    if (key == QLatin1String("grid"))
        return style->standardIcon(QStyle::SP_FileIcon);
    if (key == QLatin1String("main"))
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    return QIcon();
}

} // namespace

RecordViewer::RecordViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RecordViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tbsTab"));
    m_tabs->addTab(QStringLiteral("Records"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwDisplay"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    layout->addWidget(m_tabs);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
        // The root stays open.
        if (item->data(0, KeyRole).toString() == QLatin1String("Main"))
            item->setExpanded(true);
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenItem(item); });
}

void RecordViewer::ShowRecords() {
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("Records")});
    // "Main" is the key that rows with Parent "Main" attach under, and the key the collapse
    // handler keeps open.
    root->setData(0, KeyRole, QStringLiteral("Main"));
    root->setData(0, TagRole, QStringLiteral("FOLDER:MAIN"));
    root->setIcon(0, imageFor(QStringLiteral("main")));
    const RecordTreeRows rows = ReadRecordTree();
    m_queryNodes = rows.queryNodes;
    for (const RecordNodeRow& row : rows.nodes) {
        QTreeWidgetItem* parent = findNode(row.Parent);
        // A node whose parent is not in the tree yet, or whose key is taken, is skipped.
        if (!parent || findNode(row.Key))
            continue;
        auto* item = new QTreeWidgetItem(parent, QStringList{row.Heading});
        item->setData(0, KeyRole, row.Key);
        item->setData(0, TagRole, row.Tag);
        item->setIcon(0, imageFor(row.Image));
    }
    root->setExpanded(true);
}

// A depth-first walk returns the first item with that key. An empty key matches nothing, so a row
// without a parent key is skipped rather than attached.
QTreeWidgetItem* RecordViewer::findNode(const QString& key) const {
    if (key.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

// A null menu is ignored. Any error from Add on a key already present goes to the caller.
void RecordViewer::AddViewMenu(const LWTypeLibrary::IViewMenuPtr& ViewMenu) {
    if (ViewMenu)
        mMain::ComponentViewMenus().Add(ViewMenu, ViewMenu->Key());
}

frmDataView* RecordViewer::OpenNode(const QString& key) { return OpenItem(findNode(key)); }

frmDataView* RecordViewer::OpenItem(QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    const QString key = item->data(0, KeyRole).toString();
    try {
        switch (ActionOf(item->data(0, TagRole).toString())) {
        case NodeAction::OpenTable: {
            // Each query node whose Parent equals this node's key becomes one grid, added in
            // m_queryNodes order as command text on the main connection.
            cViewWindow window;
            for (const cQueryNodePtr& node : m_queryNodes)
                if (node->Parent == key)
                    window.AddGrid(mMain::Connection(), node->CmdText, lw::ado::adCmdText, node->Heading,
                                   node->Interface, false);
            return window.Show(QString(), QString());
        }
        // An empty item number makes the auctions window select the first row with any text.
        case NodeAction::OpenAuctionWindow:
            cAuctionWindow().Show(QString());
            return nullptr;
        case NodeAction::None:
            return nullptr;
        }
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const lw::Error*>(&e);
        lw::Prompter::instance().message(error ? error->description() : QString::fromLocal8Bit(e.what()),
                                         QStringLiteral("View Window Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    }
    return nullptr;
}

} // namespace LWViewManager
