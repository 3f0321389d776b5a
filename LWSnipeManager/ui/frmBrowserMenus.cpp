// The main window's menu bar: the fixed commands, the Window menu's display items (built once
// from what the components offer) and the Navigate menu's favorites (rebuilt whenever the
// window becomes active).
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/SizeBar.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace LWSnipeManager {

namespace {

// A caption taken from data shows its ampersands instead of making them shortcut marks.
QString plainCaption(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

// Strips only trailing space characters, not tabs or leading blanks. For example, "Site list  "
// becomes "Site list", and a name of blanks only becomes an empty string.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The menu and its menu-bar action get the same object name, so either one can be found by it.
// LoadFavoritesMenu hides the Navigate menu through that action.
QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(QLatin1String(caption));
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// A shell command that was never set is an empty std::function. Its item then does nothing instead
// of throwing std::bad_function_call.
void runCommand(const std::function<void()>& command) {
    if (command)
        command();
}

} // namespace

// Builds the menus in menu-bar order and ends by loading the favorites, so m_navigateMenu and
// m_favoriteItems are already set when LoadFavoritesMenu runs. LoadDisplays later relies on
// m_windowMenu and the first entry of m_displayItems made here.
void frmBrowser::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // The handler is generic, so it takes any callable. It is connected with this as context, so
    // it is dropped when the window goes.
    const auto item = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* action = menu->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };
    // Wraps a page command in a handler. An exception from ExecWB is caught there and never
    // reaches the menu.
    const auto page = [this](WebBrowser::PageCommand command) {
        return [this, command] {
            try {
                m_browser->ExecWB(command);
            } catch (const std::exception&) {
                // The page refused the command.
            }
        };
    };
    using Page = WebBrowser::PageCommand;

    QMenu* file = addMenu(bar, "mnuFile", "&File");
    // Opening a file has no command of its own; the item keeps the menu's familiar shape.
    item(file, "mnuFileOpen", "Open", [] {})->setEnabled(false);
    item(file, "mnuFileSave", "Save As", page(Page::SaveAs));
    item(file, "mnuFilePageSetup", "Page Setup", page(Page::PageSetup));
    item(file, "mnuFilePrint", "Print...", page(Page::Print));
    item(file, "mnuFilePrintPreview", "Print Preview...", page(Page::PrintPreview));
    separator(file, "mnuFileDash1");
    item(file, "mnuBackup", "Backup Database...", [] { runCommand(shellCommands().backupDatabase); });
    item(file, "mnuRestoreDatabase", "Restore Database Backup...", [] { runCommand(shellCommands().restoreDatabase); });
    item(file, "mnuReset", "Emergency Reset Database", [] { runCommand(shellCommands().emergencyReset); });
    separator(file, "mnuFileDash2");
    item(file, "mnuSleep", "Sleep Mode", [] { runCommand(shellCommands().sleep); });
    separator(file, "mnuFileDash3");
    item(file, "mnuCloseWindow", "Close", [this] { close(); });

    QMenu* edit = addMenu(bar, "mnuEdit", "&Edit");
    item(edit, "mnuEditCopy", "Copy", page(Page::Copy));
    item(edit, "mnuEditSelectAll", "Select All", page(Page::SelectAll));
    separator(edit, "mnuEditDash1");
    // Focus moves to the browser widget before the page's find command runs.
    item(edit, "mnuEditFind", "Find (On This Page)...", [this, find = page(Page::Find)] {
        m_browser->widget()->setFocus();
        find();
    });

    QMenu* view = addMenu(bar, "mnuView", "&View");
    // A pane whose action PaneAction does not return adds no item, so the View menu may hold fewer
    // than three pane entries.
    for (const char* key : {"ProcessManager", "StatusManager", "RecordViewer"})
        if (QAction* action = PaneAction(QLatin1String(key)))
            view->addAction(action);
    separator(view, "mnuViewDash1");
    item(view, "mnuViewHideBrowserWindows", "Hide Browser Windows", [this] { SetAllPanesOpen(false); });
    item(view, "mnuViewShowBrowserWindows", "Show Browser Windows", [this] { SetAllPanesOpen(true); });

    m_windowMenu = addMenu(bar, "mnuWindow", "&Window");
    item(m_windowMenu, "mnuViewFavorites", "Favorites", [] { runCommand(shellCommands().showFavorites); });
    item(m_windowMenu, "mnuViewFind", "Find eBay Auctions", [] { runCommand(shellCommands().showSearch); });
    separator(m_windowMenu, "mnuViewDash4");
    item(m_windowMenu, "mnuViewConfig", "Configure Settings", [] { runCommand(shellCommands().showSettings); });
    item(m_windowMenu, "mnuViewComponents", "Components", [] { runCommand(shellCommands().showComponents); });
    m_displaySeparator = m_windowMenu->addSeparator();
    m_displaySeparator->setObjectName(QStringLiteral("mnuViewDash5"));
    // The first Window display item is a hidden placeholder until LoadDisplays gives it a caption.
    // Its handler looks up entry 0 of m_displayItems and reads the key from its data at click
    // time, so it follows whatever LoadDisplays writes.
    QAction* firstDisplay = item(m_windowMenu, "mnuViewDisplay", "Changes Dynamically",
                                 [this, index = 0] { ShowDisplay(m_displayItems.at(index)->data().toString()); });
    firstDisplay->setVisible(false);
    m_displayItems = {firstDisplay};

    m_navigateMenu = addMenu(bar, "mnuNavigates", "&Navigate");
    // A placeholder in the same way: the handler reads entry 0's data when clicked.
    // LoadFavoritesMenu rewrites that data or hides the whole menu.
    QAction* firstFavorite = item(m_navigateMenu, "mnuNavigate", "THIS CHANGES DYNAMICALLY",
                                  [this, index = 0] { Navigate(m_favoriteItems.at(index)->data().toString()); });
    m_favoriteItems = {firstFavorite};

    QMenu* help = addMenu(bar, "mnuHelp", "&Help");
    item(help, "mnuHelpInstructions", "Instructions",
         [this] { Navigate(ProductSite() + QStringLiteral("/lw/help/index.html")); });
    item(help, "mnuHelpAbout", "About Lotwise", [] { runCommand(shellCommands().showAbout); });
    LoadFavoritesMenu();
}

// Each display adds an entry to the toolbar's components drop-down and fills one Window menu item.
// m_componentsMenu comes from buildToolbars, so that must have run first.
void frmBrowser::LoadDisplays(const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays) {
    m_displays = displays;
    int index = 0;
    for (const auto& display : displays) {
        const QString key = display->Key();
        const QString caption = plainCaption(display->Name());
        QAction* entry = m_componentsMenu->addAction(caption);
        entry->setObjectName(key);
        entry->setData(key);
        connect(entry, &QAction::triggered, this, [this, key] { ShowDisplay(key); });

        // With displays A, B and C, A fills the placeholder at index 0, and B and C get new
        // actions at indexes 1 and 2. Each new action's handler captures its own index.
        if (index > 0) {
            QAction* added = m_windowMenu->addAction(QString());
            added->setObjectName(QStringLiteral("mnuViewDisplay"));
            connect(added, &QAction::triggered, this,
                    [this, index] { ShowDisplay(m_displayItems.at(index)->data().toString()); });
            m_displayItems << added;
        }
        QAction* menuItem = m_displayItems.at(index);
        menuItem->setVisible(true);
        menuItem->setText(caption);
        menuItem->setData(key);
        ++index;
    }
}

LWTypeLibrary::IDisplayPtr frmBrowser::GetDisplay(const QString& key) const { return m_displays.Item(key); }

// An unknown key yields a null display and nothing happens. An exception from Show is caught here.
void frmBrowser::ShowDisplay(const QString& key) {
    try {
        if (const auto display = GetDisplay(key))
            display->Show();
    } catch (const std::exception&) {
        // A display that fails to show does nothing.
    }
}

// Deleting an action removes it from its menu, so only the placeholder survives before refilling.
// For example, going from four favorites to two deletes items 1 to 3, rewrites item 0 and adds one
// new item.
void frmBrowser::LoadFavoritesMenu() {
    while (m_favoriteItems.size() > 1)
        delete m_favoriteItems.takeLast();
    QVector<FavoriteLink> favorites;
    // With no favorites command set, the list stays empty and the menu is hidden below.
    try {
        if (shellCommands().favorites)
            favorites = shellCommands().favorites();
    } catch (const std::exception&) {
        // Favorites that cannot be read leave the menu hidden until they can.
        favorites.clear();
    }
    int index = 0;
    for (const FavoriteLink& favorite : favorites) {
        if (index > 0) {
            QAction* added = m_navigateMenu->addAction(QString());
            added->setObjectName(QStringLiteral("mnuNavigate"));
            connect(added, &QAction::triggered, this,
                    [this, index] { Navigate(m_favoriteItems.at(index)->data().toString()); });
            m_favoriteItems << added;
        }
        // The visible text is cleaned of trailing blanks and its ampersands are doubled. The URL
        // goes to the data, which the handler passes to Navigate.
        m_favoriteItems.at(index)->setText(plainCaption(withoutTrailingBlanks(favorite.name)));
        m_favoriteItems.at(index)->setData(favorite.url);
        ++index;
    }
    // With no favorites, the placeholder keeps its old text, but the whole Navigate menu is
    // hidden.
    m_navigateMenu->menuAction()->setVisible(!favorites.isEmpty());
}

// Runs the base handler first. Each activation clears the shown-without-keys state, then rebuilds
// the favorites unless the window is unloaded.
void frmBrowser::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetShownWithoutKeys(false);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_unloaded)
        LoadFavoritesMenu();
    if (event->type() == QEvent::WindowStateChange)
        onWindowStateChange();
}

// Slides the three panes in a fixed order: processes, records, then status.
void frmBrowser::SetAllPanesOpen(bool open) {
    for (PaneId id : {PaneId::Processes, PaneId::Records, PaneId::Status}) {
        // Opened together, the status window leaves room for its bar.
        const int offset = open && id == PaneId::Status && pane(id).bar ? pane(id).bar->Rect().height : 0;
        SlidePane(id, open, offset);
    }
}

} // namespace LWSnipeManager
