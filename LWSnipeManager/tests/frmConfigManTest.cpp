/*
 * Tests the settings window frmConfigMan by adding RecordingPage objects, which append every call
 * they receive to a shared CallLog, and then driving the window through its tree and its buttons.
 * The fixture adds each page both to the manager and to the test, reads the tree back as indented
 * text, and presses buttons by object name. The checks cover which page opens first, where the
 * window sits, refused duplicate names, Save and Unload order on Submit and on a plain close, a
 * failed Save, and how settings stored during Submit reach the settings file. Pages must be added
 * before manager.Show(), and log counts add up across every Show within one test.
 */
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/ui/frmConfigMan.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

// A settings page that records what the window asks of it; its Save can be made to fail.
class RecordingPage : public LWTypeLibrary::IConfiguration {
public:
    // The log is held by reference, so it must outlive the page; the fixture declares log before
    // manager for this reason.
    RecordingPage(QString name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    // m_widget is a QPointer, so if the window or Unload has already deleted the widget, data() is
    // null and the delete does nothing.
    ~RecordingPage() override { delete m_widget.data(); }
    // The call is logged before onSave runs and before the throw, so a failing page still counts
    // one Save and still stores whatever onSave stores.
    void Save() override {
        m_log.add(m_name + QStringLiteral(".Save"));
        if (onSave)
            onSave();
        if (failSave)
            throw lw::Error(-2147217911, QStringLiteral("Settings file is read-only"), QStringLiteral("cRegistry"));
    }
    // The widget is made on demand through hWnd, so Show works even when Load was never called.
    void Show() override {
        m_log.add(m_name + QStringLiteral(".Show"));
        hWnd()->show();
    }
    // Hide only acts on a widget that exists; unlike Show, it never creates one.
    void Hide() override {
        m_log.add(m_name + QStringLiteral(".Hide"));
        if (m_widget)
            m_widget->hide();
    }
    // Each value is divided by 15, so the caller passes 15 times the pixel size; for example, a
    // width of 7200 becomes 480 pixels.
    void Move(int l, int t, int w, int h) override { hWnd()->setGeometry(l / 15, t / 15, w / 15, h / 15); }
    void Load() override {
        m_log.add(m_name + QStringLiteral(".Load"));
        // Load creates the widget so that the window has something to place in its page frame.
        hWnd();
    }
    void Unload() override {
        m_log.add(m_name + QStringLiteral(".Unload"));
        // Deleting through the QPointer nulls m_widget, so the next Load or hWnd builds a fresh
        // widget.
        delete m_widget.data();
    }
    // The object name is set to the page name, so a created widget can be found by that name.
    QWidget* hWnd() override {
        if (!m_widget) {
            m_widget = new QWidget;
            m_widget->setObjectName(m_name);
        }
        return m_widget;
    }
    QString Name() const override { return m_name; }
    // This is false when no widget exists, so an unloaded page or a page that was never loaded
    // counts as not on view.
    bool visible() const { return m_widget && m_widget->isVisible(); }
    // Set this to make every Save throw; a test clears it again to let a second Submit succeed.
    bool failSave = false;
    std::function<void()> onSave; // what the page stores

private:
    QString m_name;
    CallLog& m_log;
    // A QPointer is used because the widget, once placed in the window's page frame, can be
    // deleted along with that frame.
    QPointer<QWidget> m_widget;
};

class frmConfigManTest : public ShellFixture {
public:
    // The same shared object goes to the manager and back to the test, so the test can inspect the
    // page after handing it over.
    std::shared_ptr<RecordingPage> add(const QString& name) {
        auto page = std::make_shared<RecordingPage>(name, log);
        manager.Add(page);
        return page;
    }
    // The tree is looked up under the current window, so this is only usable while a window is
    // open.
    QTreeWidget* tree() const { return manager.Window()->findChild<QTreeWidget*>(QStringLiteral("tvwConfigs")); }
    // Flattens two levels of the tree and indents each child by two spaces. For example, a root
    // with one page gives {"Configurations", "  General Settings"}.
    QStringList entries() const {
        QStringList texts;
        QTreeWidget* t = tree();
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            texts << t->topLevelItem(i)->text(0);
            for (int j = 0; j < t->topLevelItem(i)->childCount(); ++j)
                texts << QStringLiteral("  ") + t->topLevelItem(i)->child(j)->text(0);
        }
        return texts;
    }
    void press(const char* button) {
        QAbstractButton* b = manager.Window()->findChild<QAbstractButton*>(QLatin1String(button));
        // An ASSERT inside a void helper returns only from press, not from the test that called
        // it.
        ASSERT_NE(b, nullptr);
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Runs any pending deleteLater, so a window closed by the button is already gone when
        // Window() is checked next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int count(const QString& call) const { return static_cast<int>(log.calls.count(call)); }

    // Declared before manager, so it is built first and destroyed last, since the pages keep
    // references to it.
    CallLog log;
    frmConfigMan manager;
};

} // namespace

TEST_F(frmConfigManTest, OpensOnGeneralSettingsWithOneEntryPerPageEvenWhenShownTwice) {
    auto process = add(QStringLiteral("Process Manager"));
    auto general = add(QStringLiteral("General Settings"));
    auto engine = add(QStringLiteral("Internet Parsing Engine"));
    manager.Show();
    manager.Show();
    ASSERT_NE(manager.Window(), nullptr);
    ASSERT_NE(tree(), nullptr);
    EXPECT_EQ(entries(),
              (QStringList{"Configurations", "  Process Manager", "  General Settings", "  Internet Parsing Engine"}));
    EXPECT_EQ(manager.CurrentConfig(), general);
    EXPECT_TRUE(general->visible());
    EXPECT_FALSE(process->visible());
    EXPECT_EQ(count("Process Manager.Load"), 2);
    // The page is drawn inside the window's page frame.
    EXPECT_EQ(general->hWnd()->parentWidget(), manager.Window()->findChild<QWidget*>(QStringLiteral("fraConfig")));
}

// The owner's frame is at 100,50 with size 600x500. The window's frame centre must lie within 40
// pixels (Manhattan distance) of the owner's centre.
TEST_F(frmConfigManTest, ItIsADialogOfItsOwnerCentredOnItAndItsPageFrameHoldsTheLargestPageWhole) {
    QWidget owner;
    owner.setGeometry(100, 50, 600, 500);
    owner.show();
    manager.SetOwner(&owner);
    auto general = add(QStringLiteral("General Settings"));
    auto large = add(QStringLiteral("Record Viewer"));
    // A page whose content needs more than the page frame of a fixed-size window.
    (new QVBoxLayout(large->hWnd()))->addSpacerItem(new QSpacerItem(480, 380, QSizePolicy::Fixed, QSizePolicy::Fixed));
    manager.Show();
    QWidget* window = manager.Window();
    ASSERT_NE(window, nullptr);
    // Owned by the main window, so the desktop keeps it above it; a title bar to move it by.
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->windowTitle().isEmpty());
    const QPoint offCentre = window->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 40) << offCentre.x() << "," << offCentre.y();

    // MatchRecursive is needed because page entries are children of the root, not top-level items.
    QTreeWidgetItem* viewer = tree()->findItems(QStringLiteral("Record Viewer"), Qt::MatchRecursive).value(0);
    ASSERT_NE(viewer, nullptr);
    tree()->setCurrentItem(viewer);
    // setCurrentItem does not emit itemClicked, and the window responds to clicks, so the signal
    // is emitted directly.
    emit tree()->itemClicked(viewer, 0);
    QCoreApplication::processEvents();
    EXPECT_GE(large->hWnd()->width(), large->hWnd()->sizeHint().width());
    EXPECT_GE(large->hWnd()->height(), large->hWnd()->sizeHint().height());
    EXPECT_GT(large->hWnd()->sizeHint().width(), 480);
}

TEST_F(frmConfigManTest, TheRootEntryHidesThePageAndActivatingTheWindowBringsItBack) {
    auto general = add(QStringLiteral("General Settings"));
    auto process = add(QStringLiteral("Process Manager"));
    manager.Show();
    QTreeWidget* t = tree();
    ASSERT_NE(t, nullptr);
    // child(1) is the second page added, which is Process Manager.
    QTreeWidgetItem* root = t->topLevelItem(0);
    emit t->itemClicked(root->child(1), 0);
    EXPECT_EQ(manager.CurrentConfig(), process);
    EXPECT_TRUE(process->visible());
    EXPECT_FALSE(general->visible());

    emit t->itemClicked(root, 0);
    EXPECT_FALSE(process->visible());
    EXPECT_EQ(manager.CurrentConfig(), process); // kept, hidden
    // sendEvent delivers the event synchronously, so the window's handler has run before the next
    // check.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(manager.Window(), &activate);
    EXPECT_TRUE(process->visible());
}

TEST_F(frmConfigManTest, WithoutAGeneralSettingsPageNoPageIsOnView) {
    auto other = add(QStringLiteral("Process Manager"));
    manager.Show();
    EXPECT_EQ(manager.CurrentConfig(), nullptr);
    EXPECT_FALSE(other->visible());
}

TEST_F(frmConfigManTest, APageOfANameAlreadyPresentIsRefusedAndTheFirstKeepsItsEntry) {
    auto first = add(QStringLiteral("General Settings"));
    // Names are compared regardless of case, so "GENERAL SETTINGS" clashes with the page already
    // added.
    EXPECT_THROW(manager.Add(std::make_shared<RecordingPage>(QStringLiteral("GENERAL SETTINGS"), log)), lw::Error);
    EXPECT_EQ(manager.Pages().Count(), 1);
    EXPECT_THROW(manager.Remove(QStringLiteral("Nothing")), lw::Error);
    manager.Show();
    EXPECT_EQ(entries(), (QStringList{"Configurations", "  General Settings"}));
    EXPECT_EQ(manager.CurrentConfig(), first);
}

TEST_F(frmConfigManTest, SubmitSavesEveryPageAndClosesClosingWithoutSubmitSavesNone) {
    add(QStringLiteral("General Settings"));
    add(QStringLiteral("Never Looked At"));
    manager.Show();
    // cmdUnload closes without saving, yet unloads every page, including one never put on view.
    press("cmdUnload");
    EXPECT_EQ(manager.Window(), nullptr);
    EXPECT_EQ(count("General Settings.Save"), 0);
    EXPECT_EQ(count("General Settings.Unload"), 1);
    EXPECT_EQ(count("Never Looked At.Unload"), 1);

    manager.Show(); // loaded afresh
    EXPECT_EQ(count("Never Looked At.Load"), 2);
    press("cmdSubmit");
    EXPECT_EQ(manager.Window(), nullptr);
    EXPECT_EQ(count("General Settings.Save"), 1);
    EXPECT_EQ(count("Never Looked At.Save"), 1);
    // Comparing positions in the log shows that the page was saved before it was unloaded.
    EXPECT_LT(log.calls.lastIndexOf("Never Looked At.Save"), log.calls.lastIndexOf("Never Looked At.Unload"));
    EXPECT_EQ(count("Never Looked At.Unload"), 2);
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(frmConfigManTest, APageWhoseSaveFailsDoesNotStopTheOthersAndTheWindowStaysOpenNamingIt) {
    add(QStringLiteral("General Settings"));
    auto failing = add(QStringLiteral("Process Manager"));
    failing->failSave = true;
    add(QStringLiteral("Internet Parsing Engine"));
    manager.Show();
    // Sets the answer the fake prompter gives to the failure box, so that the click returns
    // without waiting for a user.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    press("cmdSubmit");

    EXPECT_EQ(count("General Settings.Save"), 1);
    // A page added after the failing one is still saved.
    EXPECT_EQ(count("Internet Parsing Engine.Save"), 1); // after the failing page
    ASSERT_NE(manager.Window(), nullptr);
    EXPECT_TRUE(manager.Window()->isVisible());
    EXPECT_EQ(count("General Settings.Unload"), 0); // what the user typed is still there
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(prompts.prompter.last().text.contains("Process Manager: Settings file is read-only"));
    EXPECT_FALSE(prompts.prompter.last().text.contains("General Settings"));
    EXPECT_EQ(manager.CurrentConfig(), failing); // the failed page is put on view
    EXPECT_TRUE(failing->visible());

    failing->failSave = false;
    press("cmdSubmit");
    EXPECT_EQ(manager.Window(), nullptr);
    EXPECT_EQ(count("Process Manager.Save"), 2);
}

namespace {

// The settings file as it lies on the disk: which file it is and when it was last written.
std::pair<ino_t, qint64> settingsFileStamp() {
    // Reads the inode and the modification time in nanoseconds; for example, tv_sec 2 and tv_nsec
    // 5 give 2000000005. The result is {0, 0} when stat fails.
    struct stat st {};
    if (::stat(QFile::encodeName(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser)).constData(), &st) != 0)
        return {0, 0};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

// Each write of the settings file waits for the disk, and Submit runs on the window's thread,
// where the snipe check runs: the pages' settings are written together, once.
TEST_F(frmConfigManTest, SubmitStoresThePagesSettingsInOneWriteOfTheSettingsFile) {
    using LWTypeLibrary::LWGetSetting;
    using LWTypeLibrary::LWSetSetting;
    // Stored before Show, so the file already exists and the stamp taken before Submit belongs to
    // a written file.
    LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("HotAuctions"), QStringLiteral("5"));
    auto colours = add(QStringLiteral("General Settings"));
    // The first page stores thirteen settings, ending with HotAuctions changed from 5 to 7.
    colours->onSave = [] {
        for (int i = 0; i < 12; ++i)
            LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("Colour%1").arg(i), QString::number(i * 1000));
        LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("HotAuctions"), QStringLiteral("7"));
    };
    std::optional<std::pair<ino_t, qint64>> duringSubmit;
    QString readBack;
    auto later = add(QStringLiteral("Record Viewer"));
    // The second page is saved after the first. It records the file stamp at that moment and reads
    // HotAuctions back, which should give 7 from the earlier page's store.
    later->onSave = [&] {
        duringSubmit = settingsFileStamp();
        readBack = LWGetSetting(QStringLiteral("ViewManager"), QStringLiteral("HotAuctions"), QString());
        LWSetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), QStringLiteral("False"));
    };
    manager.Show();
    const auto before = settingsFileStamp();
    press("cmdSubmit");

    EXPECT_EQ(manager.Window(), nullptr);
    EXPECT_EQ(readBack, QStringLiteral("7")) << "a page reads what an earlier one stored";
    ASSERT_TRUE(duringSubmit);
    // An unchanged stamp means nothing was written to the file while the pages were still being
    // saved.
    EXPECT_EQ(*duringSubmit, before) << "the settings file was written before the last page was saved";
    EXPECT_NE(settingsFileStamp(), before);
    QString stored;
    // The setting is read on a separate thread to check that it is visible from outside the
    // window's thread.
    std::thread other([&] { stored = LWGetSetting(QStringLiteral("ViewManager"), QStringLiteral("Colour11"), {}); });
    other.join();
    EXPECT_EQ(stored, QStringLiteral("11000"));
    EXPECT_EQ(LWGetSetting(QStringLiteral("Application"), QStringLiteral("Sounds"), {}), QStringLiteral("False"));
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// The box that names a failed page runs the window's events meanwhile, the snipe check and the
// scheduler's ticks among them: what they store then reaches the settings file at once, as it
// would outside Submit, not only once the user has closed the box.
TEST_F(frmConfigManTest, ASettingStoredWhileTheFailureIsShownIsWrittenAtOnce) {
    using LWTypeLibrary::LWGetSetting;
    using LWTypeLibrary::LWSetSetting;
    // With the only page failing, Submit shows the failure box exactly once.
    add(QStringLiteral("General Settings"))->failSave = true;
    manager.Show();
    QString storedMeanwhile;
    // This hook runs while the box is up: it stores a setting and reads it from another thread
    // before the box is answered.
    prompts.prompter.onQuestion([&](const lw::test::PromptQuestion&) {
        LWSetSetting(QStringLiteral("Application"), QStringLiteral("LastUpdateCheck"), QStringLiteral("2026-12-15"));
        std::thread other([&] {
            storedMeanwhile = LWGetSetting(QStringLiteral("Application"), QStringLiteral("LastUpdateCheck"), {});
        });
        other.join();
    });
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    press("cmdSubmit");

    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(storedMeanwhile, QStringLiteral("2026-12-15"));
}
