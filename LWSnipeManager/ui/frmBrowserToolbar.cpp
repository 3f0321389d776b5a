// The main window's toolbars: the main toolbar's buttons and what their keys do, and the
// "Add Auction" button with its two commands.
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWSnipeManager/BrowserCommands.h"
#include "LWSnipeManager/SettingKeys.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWTypeLibrary/cLWGetSetting.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace LWSnipeManager {

// Both toolbars are children of m_client, not toolbar areas, so ResizeHandling places them by
// hand. m_componentsMenu is created here, so this must run before LoadDisplays fills it.
void frmBrowser::buildToolbars() {
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarButton& b : MainToolbarButtons()) {
        // A separator entry adds only a separator: no action, key or handler.
        if (b.separator()) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        QAction* action = m_toolbar->addAction(QLatin1String(b.caption));
        action->setObjectName(key);
        action->setData(key);
        // The key is captured by value and mapped to a command in onToolbarAction only when
        // clicked.
        connect(action, &QAction::triggered, this, [this, key] { onToolbarAction(key); });
        // Only the components button gets a drop-down. In MenuButtonPopup mode its main part runs
        // showComponents and its arrow opens the list of displays.
        if (b.action == ToolbarAction::ShowComponents) {
            // Its drop-down lists the displays (LoadDisplays).
            m_componentsMenu = new QMenu(this);
            m_componentsMenu->setObjectName(QStringLiteral("componentsMenu"));
            action->setMenu(m_componentsMenu);
            if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }

    m_tbAnimate = new QToolBar(m_client);
    m_tbAnimate->setObjectName(QStringLiteral("tbAnimate"));
    m_addAuction = new QToolButton(m_tbAnimate);
    m_addAuction->setObjectName(QStringLiteral("auction"));
    m_addAuction->setText(QStringLiteral("Add Auction"));
    // Stays disabled until onDocumentComplete sees a URL containing "ViewItem&item=",
    // case-insensitively.
    m_addAuction->setEnabled(false);
    auto* menu = new QMenu(m_addAuction);
    QAction* watch = menu->addAction(QStringLiteral("New Watch Auction"));
    watch->setObjectName(QStringLiteral("auction"));
    watch->setData(QStringLiteral("auction"));
    connect(watch, &QAction::triggered, this, [this] { NewWatchAuction(); });
    QAction* snipe = menu->addAction(QStringLiteral("New Snipe"));
    snipe->setObjectName(QStringLiteral("snipe"));
    snipe->setData(QStringLiteral("snipe"));
    connect(snipe, &QAction::triggered, this, [this] { NewSnipe(); });
    m_addAuction->setMenu(menu);
    m_addAuction->setPopupMode(QToolButton::MenuButtonPopup);
    // Clicking the button's main part does the same as its first menu entry, "New Watch Auction".
    connect(m_addAuction, &QToolButton::clicked, this, [this] { NewWatchAuction(); });
    m_tbAnimate->addWidget(m_addAuction);
}

// Maps the key to a command at click time. A key with no command maps to None and does nothing.
// The ShowDisplay case passes the button's own key to ShowDisplay, so that key must be a display
// key. Any exception is caught.
void frmBrowser::onToolbarAction(const QString& key) {
    const ShellCommands& commands = shellCommands();
    const auto run = [](const std::function<void()>& command) {
        if (command)
            command();
    };
    try {
        switch (ToolbarActionOf(key)) {
        case ToolbarAction::GoBack:
            m_browser->GoBack();
            break;
        case ToolbarAction::GoForward:
            m_browser->GoForward();
            break;
        case ToolbarAction::Stop:
            m_browser->Stop();
            break;
        case ToolbarAction::Refresh:
            m_browser->Refresh();
            break;
        case ToolbarAction::ShowFavorites:
            run(commands.showFavorites);
            break;
        case ToolbarAction::ShowSearch:
            run(commands.showSearch);
            break;
        case ToolbarAction::ShowSettings:
            run(commands.showSettings);
            break;
        case ToolbarAction::ShowDisplay:
            ShowDisplay(key);
            break;
        case ToolbarAction::ShowComponents:
            run(commands.showComponents);
            break;
        case ToolbarAction::None:
            break;
        }
    } catch (const std::exception&) {
        // A toolbar command that fails does nothing.
    }
}

// Writes "YES" or "NO" under the button's key in the WebBarButtonVisible section.
void frmBrowser::SaveToolbarButtonVisible(const QString& key, bool visible) {
    LWTypeLibrary::LWSetSetting(Settings::WebBarButtonVisible.section(), key,
                                visible ? QStringLiteral("YES") : QStringLiteral("NO"));
}

} // namespace LWSnipeManager
