// The main window's commands as the program wires them: the favorites and search windows
// opened on the window's browser, and the database commands' choosers.
#include "FakeWebBrowser.h"
#include "ShellFixture.h"

#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWSnipeManager/ui/frmEBaySearch.h"
#include "LWSnipeManager/ui/frmFavorites.h"
#include "platform/Folders.h"
#include "tests/support/FakeClock.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

// Adds a fake clock, a started engine and a main window with a fake browser on top of the shell
// fixture; each test builds only the parts it needs.
class ShellWiringTest : public ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        // Shell commands are reset before stray windows are closed, so no command left over from
        // an earlier test can reopen one.
        ResetShellCommands();
        closeSideWindows();
    }
    // The favorites and search windows are made once and reused: those of earlier tests go.
    static void closeSideWindows() {
        // topLevelWidgets() returns a copy of the list, so deleting windows inside the loop does
        // not disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmFavorites*>(w) || qobject_cast<frmEBaySearch*>(w))
                delete w;
    }
    // Tears down in reverse: side windows, then the main window, commands and context, and the
    // base fixture last, which clears the database opener and program state.
    void TearDown() override {
        closeSideWindows();
        window.reset();
        ResetShellCommands();
        Context().Reset();
        ShellFixture::TearDown();
    }
    // Gives the first visible top-level window of type Form, or nullptr. Hidden windows kept for
    // reuse are not counted.
    template <class Form> Form* shown() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(w); form && form->isVisible())
                return form;
        return nullptr;
    }

    // Timers run only when the test advances this clock; the backup steps below depend on that.
    lw::test::ScopedFakeClock clock;
    Engine engine;
    // Filled in by FakeWebBrowser::factory when the window builds its browser; it stays nullptr
    // until then, which is why the test asserts on it.
    FakeWebBrowser* browser = nullptr;
    std::unique_ptr<frmBrowser> window;
};

} // namespace

TEST_F(ShellWiringTest, TheWindowMenuOpensFavoritesAndSearchOnTheMainWindowsBrowser) {
    engine.Start();
    window = std::make_unique<frmBrowser>(engine, frmBrowser::Parts{FakeWebBrowser::factory(browser), nullptr});
    ASSERT_NE(browser, nullptr);
    window->LoadData({}, {});
    WireBrowserWindows(window.get());
    // The address is set after wiring and before the menu is triggered, so the favorites window
    // must read the page at the moment it opens.
    browser->location = "http://example.test/item";

    QAction* favorites = window->findChild<QAction*>("mnuViewFavorites");
    ASSERT_NE(favorites, nullptr);
    favorites->trigger();
    frmFavorites* favoritesWindow = shown<frmFavorites>();
    ASSERT_NE(favoritesWindow, nullptr);
    auto* url = favoritesWindow->findChild<QLineEdit*>("txtUrl");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text(), "http://example.test/item"); // the main window's page

    QAction* search = window->findChild<QAction*>("mnuViewFind");
    ASSERT_NE(search, nullptr);
    search->trigger();
    EXPECT_NE(shown<frmEBaySearch>(), nullptr);
}

TEST_F(ShellWiringTest, ABackupNameTypedWithoutExtensionOntoAnExistingFileAsksBeforeReplacingIt) {
    // A real database with one table gives the backup something to copy; the copy is later
    // recognised by its SQLite header.
    auto live = lw::ado::Connection::create();
    live->Create(DatabasePath());
    live->Execute("CREATE TABLE t (n INTEGER)");
    Context().SetConnection(live);
    // The typed name "backup" lacks the extension; the command adds ".mdb" and so lands on this
    // existing file.
    const QString existing = home.file("backup.mdb");
    {
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous backup");
    }
    auto contents = [&] {
        QFile f(existing);
        // Reads at most 19 bytes, the length of "the previous backup", so the old and the new
        // contents can be compared directly.
        return f.open(QIODevice::ReadOnly) ? f.read(19) : QByteArray();
    };

    // Scripted answers are used in order: the save chooser gets the path without an extension, and
    // the replace question gets No.
    prompts.prompter.answerText(home.file("backup")).answer(lw::PromptAnswer::No);
    shellCommands().backupDatabase();
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.asked()[0].kind, lw::test::PromptQuestion::SaveFile);
    EXPECT_EQ(prompts.prompter.asked()[0].title, "Backup Database");
    EXPECT_EQ(prompts.prompter.asked()[1].kind, lw::test::PromptQuestion::Message);
    EXPECT_TRUE(prompts.prompter.asked()[1].text.startsWith("backup.mdb already exists."));
    // Twenty backup steps' worth of time passes, so a backup started by mistake would have
    // finished; the old contents prove that No stopped it.
    clock.clock.advance(20 * cDatabaseBackup::StepIntervalMs);
    EXPECT_EQ(contents(), "the previous backup");

    prompts.prompter.clear();
    // Yes allows the file to be replaced, and Ok closes the success message.
    prompts.prompter.answerText(home.file("backup")).answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    shellCommands().backupDatabase();
    clock.clock.advance(20 * cDatabaseBackup::StepIntervalMs);
    EXPECT_EQ(prompts.prompter.last().title, "Backup Database Successful");
    EXPECT_EQ(contents().left(15), "SQLite format 3");
}

TEST_F(ShellWiringTest, TheRestoreChooserIsCaptionedRestoreDatabaseAndOffersDatabaseFiles) {
    // A cancelled chooser must end the command, so exactly one prompt is expected.
    prompts.prompter.cancelText();
    shellCommands().restoreDatabase();
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().kind, lw::test::PromptQuestion::OpenFile);
    EXPECT_EQ(prompts.prompter.last().title, "Restore Database");
    EXPECT_EQ(prompts.prompter.last().filter, "Access Database (*.mdb)");
}

TEST_F(ShellWiringTest, TheBackupAndRestoreChoosersStartInTheDataFolderThenWhereTheLastFileWasChosen) {
    const QString elsewhere = home.file("kept backups");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Four choosers are answered in order: restore cancelled, backup picks monday.mdb, then
    // restore and backup both cancelled.
    prompts.prompter.cancelText().answerText(elsewhere + "/monday.mdb").cancelText().cancelText();
    EXPECT_FALSE(ChooseBackupToRestore());
    EXPECT_EQ(ChooseBackupTarget(), elsewhere + "/monday.mdb");
    EXPECT_FALSE(ChooseBackupToRestore());
    EXPECT_FALSE(ChooseBackupTarget());
    ASSERT_EQ(prompts.prompter.asked().size(), 4u);
    // Comparing as QDir lets the same folder written in two ways still match. A cancelled chooser
    // does not move the start folder; a chosen file moves it for both the backup and the restore
    // chooser.
    EXPECT_EQ(QDir(prompts.prompter.asked()[0].defaultText), QDir(lw::dataFolder()));
    EXPECT_EQ(QDir(prompts.prompter.asked()[1].defaultText), QDir(lw::dataFolder()));
    EXPECT_EQ(QDir(prompts.prompter.asked()[2].defaultText), QDir(elsewhere));
    EXPECT_EQ(QDir(prompts.prompter.asked()[3].defaultText), QDir(elsewhere));
}
