#include "LWSnipeManager/ui/ShellCommands.h"

#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWSnipeManager/DatabaseCommands.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWSnipeManager/cFavorites.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/frmComponents.h"
#include "LWViewManager/ui/cAuctionWindow.h"

#include <QPointer>

namespace LWSnipeManager {

namespace {

// The components and About windows exist once: the command brings the open one forward.
template <class Window> void showOnce(QPointer<Window>& window) {
    if (!window)
        window = Window::ShowWindow();
    else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

ShellCommands defaults() {
    ShellCommands c;
    c.showSettings = [] {
        if (gConfigManager)
            gConfigManager->Show();
    };
    c.showComponents = [] {
        static QPointer<frmComponents> window;
        showOnce(window);
    };
    c.showAbout = [] {
        static QPointer<frmAbout> window;
        showOnce(window);
    };
    c.backupDatabase = [] { BackupDatabase(); };
    c.favorites = [] {
        QVector<FavoriteLink> links;
        for (const Favorite& favorite : cFavorites().List())
            links.append({favorite.Name, favorite.Url});
        return links;
    };
    c.restoreDatabase = [] { RestoreDatabaseBackup(); };
    c.emergencyReset = [] { EmergencyResetDatabase(); };
    c.showAuctionWindow = [](const QString& item) { LWViewManager::cAuctionWindow().Show(item); };
    c.editSnipes = [](const QString& whereSort) {
        LWEditManager::cEditManager().EditRecords(whereSort, QStringLiteral("Snipe"), Context().Connection(), -1);
    };
    c.storeWatchAuction = [](const QString& item, QString& pageText) {
        LWParseEngine::cWatchAuctionGetter getter;
        getter.SetAuction(item);
        return getter.ParseWatchAuction(pageText);
    };
    c.clockSynchronized = [] { return LWParseEngine::cEBayClock().IsSynchronized(); };
    return c;
}

} // namespace

ShellCommands& shellCommands() {
    static ShellCommands commands = defaults();
    return commands;
}

void ResetShellCommands() { shellCommands() = defaults(); }

} // namespace LWSnipeManager
