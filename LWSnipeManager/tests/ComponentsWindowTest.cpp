/*
 * Tests the installed-components window and the plugin package installer, using a fixture built on
 * ShellFixture. Set-up installs the unzip library into the program folder, attaches a linker, and
 * records its events: restart requests are counted, while Navigate, ExecuteProcess and PlaySound
 * requests are logged as text. Window tests register fake components in gSharers before opening
 * the window, read its grids and buttons by object name, and script the prompter's answers in
 * advance. Install tests call cPlugin().Install directly and then check the components folder, the
 * recorded process starts and the prompts that were asked.
 */
#include "Fakes.h"
#include "ShellFixture.h"
#include "ZipFixture.h"

#include "LWSnipeManager/cPlugin.h"
#include "LWSnipeManager/ui/frmComponents.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "tests/support/RecordingProgramStarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <sys/stat.h>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

// Returns "<missing>" for a file that cannot be opened, so a comparison with expected content
// fails visibly instead of matching an empty result.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ComponentsWindowTest : public ShellFixture {
public:
    // The ASSERT ends set-up early when the unzip library cannot be installed. The lambdas capture
    // this, which is valid because the linker whose events they hang on is a member of the
    // fixture.
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(installUnzipLibrary(programFolder()));
        Context().SetLinker(&linker);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::RestartRequested, [this] { ++restarts; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::Navigate,
                         [this](QString& url) { requests << "Navigate " + url; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                         [this](QString& key) { requests << "ExecuteProcess " + key; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::PlaySound,
                         [this](const QString& file) { requests << "PlaySound " + file; });
        QDir().mkpath(downloads());
    }
    // The window is deleted while the linker is still attached. If the window is already gone, the
    // QPointer is null, and deleting null does nothing.
    void TearDown() override {
        delete window.data();
        Context().SetLinker(nullptr);
        ShellFixture::TearDown();
    }
    // Each fake gets minor 2 and revision 10, and the tests expect its version column to read
    // "1.2.10". Each fake is added to gSharers under the same name it carries.
    void share(const QStringList& names) {
        for (const QString& name : names) {
            auto sharer = std::make_shared<FakeSharer>(name);
            sharer->minor = 2;
            sharer->revision = 10;
            gSharers.Add(sharer, name);
        }
    }
    // Renders each row as "name<TAB>version". A missing item becomes an empty string, so an empty
    // row reads "\t". A grid that is not found yields an empty list.
    QStringList rows(const char* gridName) const {
        auto* grid = window->findChild<QTableWidget*>(QLatin1String(gridName));
        QStringList texts;
        for (int r = 0; grid && r < grid->rowCount(); ++r) {
            const QTableWidgetItem* name = grid->item(r, 0);
            const QTableWidgetItem* version = grid->item(r, 1);
            texts << (name ? name->text() : QString()) + QLatin1Char('\t') + (version ? version->text() : QString());
        }
        return texts;
    }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QLatin1String(name)); }
    // Packages are written under a downloads folder in the home directory; installed files are
    // looked up in the components folder.
    QString downloads() const { return home.file(QStringLiteral("downloads")); }
    QString package(const char* name) const { return downloads() + QLatin1Char('/') + QLatin1String(name); }
    QString component(const QString& name) const { return components() + QLatin1Char('/') + name; }

    LWTypeLibrary::cLinker linker;
    // Records program starts instead of running them; the tests read its starts list.
    lw::test::ScopedProgramStarter starter;
    // A QPointer, so it becomes null if the window is deleted elsewhere, which keeps TearDown's
    // delete harmless.
    QPointer<QWidget> window;
    int restarts = 0;
    QStringList requests;
};

} // namespace

// All seven names go to the core grid, listed in reverse of the order they were shared, while the
// plugin grid holds a single empty row.
TEST_F(ComponentsWindowTest, ListsCoreComponentsAndPluginsInReverseShareOrder) {
    share({"Application", "Core Interface Manager", "Process Manager", "Parsing Engine", "View Manager", "Edit Manager",
           "DataManager"});
    window = frmComponents::ShowWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Installed Components"));
    EXPECT_EQ(rows("msfCore"), (QStringList{"DataManager\t1.2.10", "Edit Manager\t1.2.10", "View Manager\t1.2.10",
                                            "Parsing Engine\t1.2.10", "Process Manager\t1.2.10",
                                            "Core Interface Manager\t1.2.10", "Application\t1.2.10"}));
    EXPECT_EQ(rows("msfPlugin"), QStringList{"\t"}); // one empty row
    auto* plugins = window->findChild<QTableWidget*>(QStringLiteral("msfPlugin"));
    ASSERT_NE(plugins, nullptr);
    // Emits the click signal directly on the empty row. Remove must stay disabled, and clicking it
    // must not request a restart.
    emit plugins->cellClicked(0, 0);
    EXPECT_FALSE(button("cmdRemove")->isEnabled());
    QTest::mouseClick(button("cmdRemove"), Qt::LeftButton); // the empty row: nothing happens
    EXPECT_EQ(restarts, 0);
}

// Plugins are also listed in reverse share order, so row 1 is Standard Processes. Remove is
// enabled only once a real row is current.
TEST_F(ComponentsWindowTest, RemovingAPluginMarksItAndAsksForARestartOnlyAfterYes) {
    share({"Application", "Standard Processes", "Fixture Plug"});
    window = frmComponents::ShowWindow();
    EXPECT_EQ(rows("msfPlugin"), (QStringList{"Fixture Plug\t1.2.10", "Standard Processes\t1.2.10"}));
    auto* plugins = window->findChild<QTableWidget*>(QStringLiteral("msfPlugin"));
    ASSERT_NE(plugins, nullptr);
    EXPECT_FALSE(button("cmdRemove")->isEnabled());
    plugins->setCurrentCell(1, 0);
    ASSERT_TRUE(button("cmdRemove")->isEnabled());

    // Scripted answers are used in the order the prompts come. After No, the Plugins/Remove
    // setting stays at its default and no restart is requested.
    prompts.prompter.answer(lw::PromptAnswer::No);
    QTest::mouseClick(button("cmdRemove"), Qt::LeftButton);
    EXPECT_EQ(prompts.prompter.last().text, "Are you sure you want to delete the Standard Processes plugin?");
    EXPECT_EQ(prompts.prompter.last().title, "Remove Plugin");
    EXPECT_EQ(LWTypeLibrary::LWGetSetting("Plugins", "Remove", "<none>"), "<none>");
    EXPECT_EQ(restarts, 0);

    // Yes marks the plugin for removal under Plugins/Remove. Ok then answers the notice, and
    // exactly one restart request follows.
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    QTest::mouseClick(button("cmdRemove"), Qt::LeftButton);
    EXPECT_EQ(LWTypeLibrary::LWGetSetting("Plugins", "Remove", "<none>"), "Standard Processes");
    EXPECT_EQ(prompts.prompter.last().title, "Component Assigned for Removal");
    EXPECT_EQ(restarts, 1);
}

// Available and Update act only by emitting linker events, which show up in requests in click
// order.
TEST_F(ComponentsWindowTest, TheOtherButtonsAndTheAboutWindowGoThroughTheRelay) {
    window = frmComponents::ShowWindow();
    QTest::mouseClick(button("cmdAvailable"), Qt::LeftButton);
    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    EXPECT_EQ(requests, (QStringList{"Navigate " + ProductSite() + "/home/plugins/", "ExecuteProcess CHECKUPDATES"}));
    delete window.data();

    requests.clear();
    // Showing the About window plays pop.wav through the relay. Its Versions button opens a
    // frmComponents window, which is found by scanning the top-level widgets.
    window = frmAbout::ShowWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lotwise Summit"));
    EXPECT_EQ(requests, QStringList{"PlaySound pop.wav"});
    QTest::mouseClick(button("cmdVersions"), Qt::LeftButton);
    QPointer<frmComponents> versions;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmComponents*>(w))
            versions = c;
    ASSERT_FALSE(versions.isNull());
    EXPECT_TRUE(versions->isVisible());
    delete versions.data();
}

// The package's entries sit in subfolders. After the install, only the library and the xml file
// are placed flat in the components folder, with the library replacing the old v1 file. The readme
// and the installer are not placed there.
TEST_F(ComponentsWindowTest, AddingAPackageShowsWhatWillLoadAndRunThenPlacesItsFilesFlat) {
    ASSERT_TRUE(writeZip(package("fixture.lwx"), {{"bin/x86/FixturePlug.so", "library v2"},
                                                  {"docs/readme.txt", "read me"},
                                                  {"setup/install.exe", "installer"},
                                                  {"data/plug.xml", "<plug/>"}}));
    QFile old(component("FixturePlug.so"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("library v1");
    old.close();
    window = frmComponents::ShowWindow();
    prompts.prompter.answerFile(package("fixture.lwx"), 0).answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);

    // Three prompts are expected in order: the file chooser, a confirmation that names what will
    // load and the installer that will run, and the restart notice.
    const auto& asked = prompts.prompter.asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].title, "Open Component File");
    EXPECT_EQ(asked[0].filter, "LW Plugin File (*.lwx)");
    EXPECT_TRUE(asked[1].text.contains("loaded at the next start of Lotwise Summit: FixturePlug.so"))
        << asked[1].text.toStdString();
    EXPECT_TRUE(asked[1].text.contains("run its installer install.exe now"));
    EXPECT_EQ(asked[2].title, "Please Restart Now");
    EXPECT_EQ(contents(component("FixturePlug.so")), "library v2"); // replaced
    EXPECT_EQ(contents(component("plug.xml")), "<plug/>");
    EXPECT_FALSE(QFile::exists(component("readme.txt")));
    EXPECT_FALSE(QFile::exists(component("install.exe")));
    // Hidden files are counted too, so exactly two entries means no temporary file was left
    // behind.
    EXPECT_EQ(QDir(components()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
    // The installer is unpacked beside the package and started once, and it keeps the bytes it had
    // in the archive.
    ASSERT_EQ(starter.starter.starts.size(), 1u);
    EXPECT_EQ(starter.starter.starts[0].path, package("install.exe"));
    EXPECT_EQ(contents(package("install.exe")), "installer");
    EXPECT_EQ(restarts, 0); // the user is asked to restart, nothing restarts by itself
}

// Each case starts from an empty components folder, no recorded starts and no prompt history. The
// package's file name is reused, so every case overwrites the same file.
TEST_F(ComponentsWindowTest, PackagesThatAreDeclinedBrokenOrHostileChangeNothingTheyShouldNot) {
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        bool corrupt;
        // Answer Ok marks a case where only the error message is expected, with no confirmation.
        lw::PromptAnswer answer; // to the confirmation; Ok: no confirmation expected
        cPlugin::Result result;
        QStringList placed; // in Components afterwards
        bool started;
    };
    const Case cases[] = {
        {"declined",
         {{"Plug.so", "lib"}, {"install.exe", "run me"}},
         false,
         lw::PromptAnswer::No,
         cPlugin::Result::Declined,
         {},
         false},
        {"no installer: nothing runs",
         {{"Plug.so", "lib"}},
         false,
         lw::PromptAnswer::Yes,
         cPlugin::Result::Installed,
         {"Plug.so"},
         false},
        // Refused whole, as the update refuses such a package: the one unpacker's rules.
        {"an entry that would leave the folder", {{"../../escape.so", "lib"}, {"Plug.so", "lib"}}, false,
         lw::PromptAnswer::Ok, cPlugin::Result::Failed, {}, false},
        {"a link", {{"evil-link.so", "/etc/passwd", ZipEntry::Link}, {"Plug.so", "lib"}}, false,
         lw::PromptAnswer::Ok, cPlugin::Result::Failed, {}, false},
        {"not a zip", {}, true, lw::PromptAnswer::Ok, cPlugin::Result::Failed, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(components()).removeRecursively();
        QDir().mkpath(components());
        starter.starter.starts.clear();
        prompts.prompter.clear();
        const QString file = package("case.lwx");
        if (c.corrupt) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The bytes begin like a zip entry header but do not form a whole archive.
            f.write("PK\x03\x04 this is not a whole archive");
        } else {
            ASSERT_TRUE(writeZip(file, c.entries));
        }
        if (c.answer == lw::PromptAnswer::Ok)
            prompts.prompter.answer(lw::PromptAnswer::Ok); // the error message
        else
            prompts.prompter.answer(c.answer);
        EXPECT_EQ(cPlugin().Install(file), c.result);
        EXPECT_EQ(QDir(components()).entryList(QDir::Files | QDir::Hidden), c.placed);
        EXPECT_EQ(starter.starter.starts.empty(), !c.started);
        // Every failure is reported under the same error title. For every case, nothing may appear
        // outside the home directory, beside the package, or as a plugin-* staging folder in TEMP.
        if (c.result == cPlugin::Result::Failed) {
            EXPECT_EQ(prompts.prompter.last().title, "Error Installing Component: 20");
        }
        EXPECT_FALSE(QFile::exists(home.file("escape.so")));
        EXPECT_FALSE(QFile::exists(downloads() + "/install.exe"));
        EXPECT_TRUE(QDir(home.file("TEMP")).entryList({"plugin-*"}, QDir::Dirs).isEmpty()); // staging removed
    }
}

// A file named like the package's installer already sits beside the package. The install must
// leave that file untouched.
TEST_F(ComponentsWindowTest, AnUnrelatedFileBesideThePackageIsNeverReplaced) {
    ASSERT_TRUE(writeZip(package("fixture.lwx"), {{"Plug.so", "lib"}, {"install.exe", "from the package"}}));
    QFile mine(package("install.exe"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    EXPECT_EQ(cPlugin().Install(package("fixture.lwx")), cPlugin::Result::Installed);
    EXPECT_EQ(contents(package("install.exe")), "the user's own file");
    ASSERT_EQ(starter.starter.starts.size(), 1u);
    const QString ran = starter.starter.starts[0].path;
    // The installer that runs is a separate copy under TEMP/installer-, which holds the package's
    // bytes and is marked executable.
    EXPECT_TRUE(ran.startsWith(home.file("TEMP/installer-"))) << ran.toStdString();
    EXPECT_EQ(contents(ran), "from the package");
    EXPECT_TRUE(QFileInfo(ran).isExecutable());
}

// The single entry is password protected. A masked password prompt comes first, then the
// confirmation, and the library is placed with its decrypted content.
TEST_F(ComponentsWindowTest, AnEncryptedPackageInstallsAfterThePasswordQuestion) {
    ASSERT_TRUE(writeZip(package("locked.lwx"), {{"Plug.so", "locked library", ZipEntry::File, "s3cret"}}));
    prompts.prompter.answerText("s3cret").answer(lw::PromptAnswer::Yes);
    EXPECT_EQ(cPlugin().Install(package("locked.lwx")), cPlugin::Result::Installed);
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.asked()[0].text, "Please Enter The Password!");
    EXPECT_TRUE(prompts.prompter.asked()[0].masked);
    EXPECT_EQ(contents(component("Plug.so")), "locked library");

    // No password: refused with the unpacker's words, nothing placed.
    QFile::remove(component("Plug.so"));
    // The history is cleared so that last() refers to this second run. Cancelling the password
    // prompt fails the install with the usual error title and places nothing.
    prompts.prompter.clear();
    prompts.prompter.cancelText().answer(lw::PromptAnswer::Ok);
    EXPECT_EQ(cPlugin().Install(package("locked.lwx")), cPlugin::Result::Failed);
    EXPECT_EQ(prompts.prompter.last().title, "Error Installing Component: 20");
    EXPECT_FALSE(QFile::exists(component("Plug.so")));
}
