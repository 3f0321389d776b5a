// Every window of the program as a new user first opens it on a 1600x1000 screen (the
// offscreen platform's screen is set to that size for this test): the program started with
// its components, each window opened as its command opens it, at its first-open size. No
// two visible controls side by side overlap, every caption shows whole and the window fits
// the screen.
#include "LayoutCheck.h"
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
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using LWSnipeManager::frmBrowser;
using LWSnipeManager::shellCommands;
using LWSnipeManager::test::LayoutFaults;
using LWSnipeManager::test::MainWindow;

QWidget* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Opens the settings window on the page `page`.
QWidget* settingsPage(const QString& page) {
    shellCommands().showSettings();
    auto* settings = dynamic_cast<LWSnipeManager::frmConfigMan*>(LWSnipeManager::gConfigManager.get());
    if (!settings || !settings->Window())
        return nullptr;
    auto* tree = settings->Window()->findChild<QTreeWidget*>(QStringLiteral("tvwConfigs"));
    const auto found = tree ? tree->findItems(page, Qt::MatchExactly | Qt::MatchRecursive) : QList<QTreeWidgetItem*>();
    if (found.isEmpty())
        return nullptr;
    tree->setCurrentItem(found.first());
    emit tree->itemClicked(found.first(), 0);
    return settings->Window();
}

struct WindowCase {
    QString name;
    std::function<QWidget*()> open;
};

std::vector<WindowCase> windowCases() {
    std::vector<WindowCase> cases = {
        {"main window", [] { return static_cast<QWidget*>(MainWindow()); }},
        {"auctions window",
         [] {
             shellCommands().showAuctionWindow(QString());
             return topLevel("frmAuctions");
         }},
        {"data view",
         [] {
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
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->show();
             return static_cast<QWidget*>(dialog);
         }},
        {"category dialog", [] { return static_cast<QWidget*>(LWViewManager::frmCategoryEdit::AddCategory()); }},
        {"basket dialog", [] { return static_cast<QWidget*>(LWViewManager::frmBasketEdit::AddBasket()); }},
        {"alert editor", [] {
             LWViewManager::frmEditWarning* editor = LWViewManager::frmEditWarning::Instance();
             editor->show();
             return static_cast<QWidget*>(editor);
         }},
        {"favorites window",
         [] {
             shellCommands().showFavorites();
             return topLevel("frmFavorites");
         }},
        {"search window",
         [] {
             shellCommands().showSearch();
             return topLevel("frmEBaySearch");
         }},
        {"components window",
         [] {
             shellCommands().showComponents();
             return topLevel("frmComponents");
         }},
        {"about window",
         [] {
             shellCommands().showAbout();
             return topLevel("frmAbout");
         }},
    };
    for (const char* page : {"General Settings", "Record Editor", "Record Viewer", "Internet Parsing Engine",
                             "Process Manager", "Standard Processes"})
        cases.push_back({QStringLiteral("settings window, page ") + QLatin1String(page),
                         [page] { return settingsPage(QLatin1String(page)); }});
    for (const LWEditManager::EditorKind& kind : LWEditManager::EditorKinds())
        cases.push_back({QStringLiteral("editor ") + kind.form, [kind] {
                             LWEditManager::cEditManager().EditRecords(
                                 QString(), kind.kind, LWSnipeManager::Context().Connection(), -1);
                             return LWEditManager::EditorForms::Window(kind.form);
                         }});
    return cases;
}

using WindowLayout = LWSnipeManager::test::ProgramRun;

TEST_F(WindowLayout, EveryWindowOpensWholeAndReadableOnTheScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1600, 1000))
        << "the test's screen is set by its platform's configuration file";
    runProgram([&](frmBrowser&) {
        for (const WindowCase& c : windowCases()) {
            SCOPED_TRACE(c.name.toStdString());
            // An editor over an empty table offers to add a record: the user takes it.
            prompts.prompter.answer(lw::PromptAnswer::Yes);
            QPointer<QWidget> window = c.open();
            prompts.prompter.clear();
            settle();
            ASSERT_TRUE(window) << c.name.toStdString() << " did not open";
            const QStringList faults = LayoutFaults(window);
            EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
            if (window && window != MainWindow())
                window->close();
            settle();
        }
    });
}

} // namespace
