/*
 * Gives the tests that look at every window of the running program one list of cases, each a name
 * and a function that opens its window the way the program's own command does and returns it. The
 * fixed cases come first, then one case for each of six settings pages, reached through
 * settingsPage, then one for each editor kind that EditorKinds lists. The functions reach the main
 * window, the shell commands and the program's connection, so they are called inside a program
 * started by ProgramRun. A function returns nullptr where its window could not be found.
 */
#pragma once

// The program's windows, each opened as its command opens it, for the tests that run the whole
// program and look at every window. Header-only, for the tests that link the shell and every
// component's windows.
#include "ProgramRun.h"

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/frmConfigMan.h"
#include "LWViewManager/ui/cAlertViewer.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmAddAuction.h"
#include "LWViewManager/ui/frmBasketEdit.h"
#include "LWViewManager/ui/frmCategoryEdit.h"
#include "LWViewManager/ui/frmEditWarning.h"
#include "LWViewManager/ui/tests/ViewRecords.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace LWSnipeManager::test {

// Finds a window by its object name among the visible top-level widgets only, so a hidden window
// of the same name is passed over; nullptr when none is shown.
inline QWidget* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

// Lets five rounds of pending events run for work that windows post to themselves; this is a fixed
// count, not a wait for any condition.
inline void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Opens the settings window on the page `page`.
inline QWidget* settingsPage(const QString& page) {
    // Returns the settings window itself, not the page; nullptr when the config manager is not a
    // frmConfigMan, when it has no window yet, or when no tree item at any level carries exactly
    // the page's text.
    LWSnipeManager::shellCommands().showSettings();
    auto* settings = dynamic_cast<LWSnipeManager::frmConfigMan*>(LWSnipeManager::gConfigManager.get());
    if (!settings || !settings->Window())
        return nullptr;
    auto* tree = settings->Window()->findChild<QTreeWidget*>(QStringLiteral("tvwConfigs"));
    const auto found = tree ? tree->findItems(page, Qt::MatchExactly | Qt::MatchRecursive) : QList<QTreeWidgetItem*>();
    if (found.isEmpty())
        return nullptr;
    tree->setCurrentItem(found.first());
    // Setting the current item alone does not emit itemClicked, so the signal is emitted by hand
    // and whatever switches pages on a click runs.
    emit tree->itemClicked(found.first(), 0);
    return settings->Window();
}

struct WindowCase {
    QString name;
    std::function<QWidget*()> open;
};

inline std::vector<WindowCase> windowCases() {
    std::vector<WindowCase> cases = {
        {"main window", [] { return static_cast<QWidget*>(MainWindow()); }},
        {"auctions window",
         [] {
             LWSnipeManager::shellCommands().showAuctionWindow(QString());
             return topLevel("frmAuctions");
         }},
        {"data view",
         [] {
             // The view window is local, so the form it shows is held through a QPointer: if the
             // form is gone by the return, data() gives nullptr rather than a dangling pointer.
             LWViewManager::cViewWindow view;
             view.AddGrid(LWSnipeManager::Context().Connection(), QStringLiteral("SELECT * FROM [Isnipes]"), 1,
                          QStringLiteral("All Snipes"), QStringLiteral("Snipe"));
             QPointer<LWViewManager::frmDataView> shown = view.Show(QString(), QString());
             lw::test::waitForRecords(shown); // it is placed once they are there
             return static_cast<QWidget*>(shown.data());
         }},
        {"alerts window",
         [] {
             LWViewManager::cAlertViewer().Show();
             return topLevel("frmAlerts");
         }},
        {"add auction dialog",
         [] {
             auto* dialog = new LWViewManager::frmAddAuction(MainWindow());
             // Closing the dialog deletes it, so each close frees it instead of leaving it alive
             // under the main window.
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->show();
             return static_cast<QWidget*>(dialog);
         }},
        {"category dialog", [] { return static_cast<QWidget*>(LWViewManager::frmCategoryEdit::AddCategory()); }},
        {"basket dialog", [] { return static_cast<QWidget*>(LWViewManager::frmBasketEdit::AddBasket()); }},
        {"alert editor",
         [] {
             LWViewManager::frmEditWarning* editor = LWViewManager::frmEditWarning::Instance();
             editor->show();
             return static_cast<QWidget*>(editor);
         }},
        {"favorites window",
         [] {
             LWSnipeManager::shellCommands().showFavorites();
             return topLevel("frmFavorites");
         }},
        {"search window",
         [] {
             LWSnipeManager::shellCommands().showSearch();
             return topLevel("frmEBaySearch");
         }},
        {"components window",
         [] {
             LWSnipeManager::shellCommands().showComponents();
             return topLevel("frmComponents");
         }},
        {"about window",
         [] {
             LWSnipeManager::shellCommands().showAbout();
             return topLevel("frmAbout");
         }},
    };
    // Each page becomes a case of its own; the names are string literals, so the pointer captured
    // by value is still valid when the case runs later.
    for (const char* page : {"General Settings", "Record Editor", "Record Viewer", "Internet Parsing Engine",
                             "Process Manager", "Standard Processes"})
        cases.push_back({QStringLiteral("settings window, page ") + QLatin1String(page),
                         [page] { return settingsPage(QLatin1String(page)); }});
    // One case per editor kind; after EditRecords the editor is looked up by its form name, which
    // gives nullptr if it did not open.
    for (const LWEditManager::EditorKind& kind : LWEditManager::EditorKinds())
        cases.push_back({QStringLiteral("editor ") + kind.form, [kind] {
                             LWEditManager::cEditManager().EditRecords(QString(), kind.kind,
                                                                       LWSnipeManager::Context().Connection(), -1);
                             return LWEditManager::EditorForms::Window(kind.form);
                         }});
    return cases;
}

} // namespace LWSnipeManager::test
