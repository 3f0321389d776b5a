/*
 * Supplies the shell's command table: one static ShellCommands, built on first use by defaults()
 * with the commands that call straight into the settings, components, About, database, favorites,
 * auction window, snipe editor, watch-auction parser and site clock code. WireBrowserWindows later
 * adds the favorites and search commands, which need the main browser window. ResetShellCommands
 * assigns a fresh defaults() table, so every entry set since then, including those two, is
 * dropped. The two choosers ask the common dialog for a backup file, starting in the folder last
 * picked for database files or else in the data folder.
 */
#include "LWSnipeManager/ui/ShellCommands.h"

#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWSnipeManager/DatabaseCommands.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWSnipeManager/cFavorites.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWSnipeManager/ui/frmComponents.h"
#include "LWSnipeManager/ui/frmEBaySearch.h"
#include "LWSnipeManager/ui/frmFavorites.h"
#include "LWTypeLibrary/ui/cCommonDialog.h"
#include "LWViewManager/ui/cAuctionWindow.h"
#include "platform/Folders.h"

#include <QPointer>

namespace LWSnipeManager {

namespace {

// The components and About windows exist once: the command brings the open one forward.
template <class Window> void showOnce(QPointer<Window>& window) {
    // A QPointer turns null once its window has been destroyed, so the next call creates a new
    // window instead of using a dangling pointer.
    if (!window)
        window = Window::ShowWindow();
    else {
        // Showing, raising and activating together bring a hidden or covered window to the front
        // and give it focus.
        window->show();
        window->raise();
        window->activateWindow();
    }
}

ShellCommands defaults() {
    ShellCommands c;
    c.showSettings = [] {
        // Opening the settings does nothing while no config manager exists.
        if (gConfigManager)
            gConfigManager->Show();
    };
    c.showComponents = [] {
        // Each lambda keeps its own static pointer, so the components and About windows are
        // tracked apart. The pointers outlive ResetShellCommands, which only rebuilds the lambdas.
        static QPointer<frmComponents> window;
        showOnce(window);
    };
    c.showAbout = [] {
        static QPointer<frmAbout> window;
        showOnce(window);
    };
    // The backup and restore commands hand the choosers below to the database code, which uses
    // them to ask the user for the file.
    c.backupDatabase = [] { BackupDatabase(ChooseBackupTarget); };
    c.favorites = [] {
        QVector<FavoriteLink> links;
        // Name and URL are copied in the list's stored order; anything List() throws reaches the
        // caller of favorites.
        for (const Favorite& favorite : cFavorites().List())
            links.append({favorite.Name, favorite.Url});
        return links;
    };
    c.restoreDatabase = [] { RestoreDatabaseBackup(ChooseBackupToRestore); };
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

void WireBrowserWindows(frmBrowser* window) {
    // Each lambda holds the window through a QPointer, so after the main window is destroyed the
    // name and URL read as empty strings and Navigate does nothing.
    const QPointer<frmBrowser> main = window;
    const BrowserLink link{[main] { return main ? main->Browser().LocationName() : QString(); },
                           [main] { return main ? main->Browser().LocationURL() : QString(); },
                           [main](const QString& url) {
                               if (main)
                                   main->Browser().Navigate(url);
                           }};
    // Only this call fills these two entries; before it, or after ResetShellCommands, they are
    // empty.
    shellCommands().showFavorites = [link, main] { frmFavorites::ShowWindow(link, main); };
    shellCommands().showSearch = [link, main] { frmEBaySearch::ShowWindow(link, main); };
}

namespace {
// Backups are written and read where the database is, until the user picks another folder.
const QString kDatabaseFiles = QStringLiteral("database files");
} // namespace

std::optional<QString> ChooseBackupTarget() {
    QString file, title = QStringLiteral("Backup Database"), filter = QStringLiteral("Access Database (*.mdb)|*.mdb");
    long filterIndex = 1, flags = 0;
    // A cancelled dialog returns false: nothing is remembered and nullopt ends the command.
    if (!LWTypeLibrary::cCommonDialog().VBGetSaveFileName(file, title, true, filter, filterIndex,
                                                          lw::dialogFolder(kDatabaseFiles, lw::dataFolder()), QString(),
                                                          QStringLiteral("mdb"), flags))
        return std::nullopt;
    // The chosen file's folder becomes the starting folder of the next backup or restore dialog.
    lw::rememberDialogFolder(kDatabaseFiles, file);
    return file;
}

std::optional<QString> ChooseBackupToRestore() {
    QString file, title = QStringLiteral("Restore Database"), filter = QStringLiteral("Access Database (*.mdb)|*.mdb");
    long filterIndex = 1, flags = 0;
    bool readOnly = false;
    if (!LWTypeLibrary::cCommonDialog().VBGetOpenFileName(
            file, title, true, false, readOnly, false, filter, filterIndex,
            lw::dialogFolder(kDatabaseFiles, lw::dataFolder()), QString(), QString(), flags))
        return std::nullopt;
    lw::rememberDialogFolder(kDatabaseFiles, file);
    return file;
}

ShellCommands& shellCommands() {
    // A function-local static, built by defaults() on the first call and shared by every later
    // caller.
    static ShellCommands commands = defaults();
    return commands;
}

void ResetShellCommands() { shellCommands() = defaults(); }

} // namespace LWSnipeManager
