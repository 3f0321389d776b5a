// What the removal pass of started packages does with what else lies in TEMP/Updates: a package
// folder no record names (an unpack cut short by an end that did not pass the program's own),
// and a package folder that holds another file system.
#include "FakeFolderUse.h"
#include "StartedPassFixture.h"

#include "LWSnipeManager/StartedPackages.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/FolderRemoval.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"
#include "platform/ProcessMark.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"
#include "tests/support/FakeClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QThreadPool>

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWSetSetting;

namespace {

// The log's lines while it lives.
class LogLines {
public:
    LogLines() {
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (s_lines)
                *s_lines << text;
        });
    }
    ~LogLines() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous;
};

// A file system of its own mounted on `folder` while it lives (a test file system in memory), or
// the folder `bound` of the same file system bound there.
class TestMount {
public:
    explicit TestMount(const QString& folder, const QString& bound = {}) : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        m_mounted = bound.isEmpty() ? ::mount("lotwise-test", m_folder.constData(), "tmpfs", 0, "size=1m") == 0
                                    : ::mount(QFile::encodeName(bound).constData(), m_folder.constData(), nullptr,
                                              MS_BIND, nullptr) == 0;
        m_error = errno;
    }
    ~TestMount() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

class LeftoversTest : public StartedPassTest {
protected:
    void TearDown() override {
        lw::HeldFolder::SetOtherFileSystemForTesting({});
        StartedPassTest::TearDown();
    }
    QStringList foldersInUpdates() const {
        QStringList names = QDir(updates()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        names.sort();
        return names;
    }
};

// A package folder no record and no pending install names goes once nothing has changed in it
// for a day and nothing uses it; before that day, or while a process uses it, it stays, as does
// everything in TEMP/Updates that is not such a folder.
TEST_F(LeftoversTest, APackageFolderNothingNamesGoesOnceADayOldAndUnusedAndNothingElseDoes) {
    const QDateTime made = QDateTime::currentDateTime();
    FakeFolderUse use;
    use.used = {"Widget-Us3d00"};
    const QString outside = home.file("outside");
    ASSERT_TRUE(writeFile(outside + "/keep.txt", "keep"));
    makePackage("Widget-aB3dE9");                                    // nothing names it: goes after the day
    makePackage("Widget-Us3d00");                                    // a process uses it
    makePackage("Widget-Pn4dg5");                                    // a pending install names its file
    makePackage("Setup_Helper-Rn9ng1");                              // its program still runs
    makePackage("Widget-notapackage");                               // not a package folder by its name
    makePackage("Downloads");                                        // nor this
    ASSERT_TRUE(QFile::link(outside, updates() + "/Widget-Lk1ab2")); // a link, not a folder
    lw::writeInstallRecord(lw::dataPath("TEMP/Widget.dat"),
                           {"Widget", "Components/Widget.so", updates() + "/Widget-Pn4dg5/setup.sh"});
    writeRecord("1", "Setup Helper", updates() + "/Setup_Helper-Rn9ng1",
                lw::processMark(QCoreApplication::applicationPid()).value_or(QString()));
    const QStringList all = foldersInUpdates();

    lw::test::ScopedFakeClock time(made.addSecs(23 * 3600));
    RemoveStartedPackages();
    EXPECT_EQ(foldersInUpdates(), all);

    time.clock.setNow(made.addSecs(25 * 3600));
    RemoveStartedPackages();
    QStringList left = all;
    left.removeAll("Widget-aB3dE9");
    EXPECT_EQ(foldersInUpdates(), left);
    EXPECT_EQ(snapshot(outside), QStringList{"keep.txt: keep"});
    EXPECT_EQ(recordNumbers(), QStringList{"1"});
    // Only what may go was asked about.
    QStringList asked;
    for (const lw::WatchedFolder& w : use.asked)
        asked << QFileInfo(w.folder).fileName();
    asked.removeDuplicates();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"Widget-Us3d00", "Widget-aB3dE9"}));
}

// A package folder that holds another file system (mounted in it, or on it) is never emptied:
// the pass leaves it whole, with its record, and says so in the log, at every pass.
TEST_F(LeftoversTest, APackageFolderHoldingAnotherFileSystemIsLeftWholeWithItsRecordAndALogLine) {
    FakeFolderUse use;
    const struct {
        const char* what;
        const char* mountBelow; // below the package folder ("": on it); nullptr: the pass's seam
        bool recorded;
        bool bind = false; // a folder of the same file system bound there: the same device
    } cases[] = {
        {"a file system mounted in it", "data/mnt", true},
        {"a file system mounted on it", "", true},
        {"another device, as the pass's seam says", nullptr, true},
        {"a file system mounted in a folder no record names", "data/mnt", false},
        {"a folder of the same file system bound in it", "data/mnt", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = "Setup_Helper-Mn7ab2";
        const QString package = updates() + "/" + name;
        std::unique_ptr<TestMount> mount;
        if (c.mountBelow) {
            const QString bound = c.bind ? lw::dataPath("bound") : QString();
            if (c.bind)
                QDir().mkpath(bound);
            mount = std::make_unique<TestMount>(*c.mountBelow ? package + "/" + c.mountBelow : package, bound);
            if (!mount->mounted()) {
                ADD_FAILURE() << "no test file system could be mounted (" << std::strerror(mount->error())
                              << "): run as root";
                continue;
            }
            ASSERT_TRUE(writeFile(package + "/" + c.mountBelow + "/other.txt", "another file system's"));
        } else {
            lw::HeldFolder::SetOtherFileSystemForTesting([](const QString& path) { return path.endsWith("/data"); });
        }
        makePackage(name);
        if (c.recorded)
            writeRecord("1", "Setup Helper", package, kEnded);
        const QStringList before = snapshot(package);
        std::optional<lw::test::ScopedFakeClock> time;
        if (!c.recorded)
            time.emplace(QDateTime::currentDateTime().addDays(2));

        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            LogLines log;
            RemoveStartedPackages();
            EXPECT_EQ(snapshot(package), before);
            EXPECT_EQ(recordNumbers(), c.recorded ? QStringList{"1"} : QStringList());
            ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
            EXPECT_TRUE(log.lines[0].contains(package)) << log.lines[0].toStdString();
            EXPECT_TRUE(log.lines[0].contains("another file system")) << log.lines[0].toStdString();
        }

        // Without it, the folder goes.
        mount.reset();
        lw::HeldFolder::SetOtherFileSystemForTesting({});
        RemoveStartedPackages();
        EXPECT_FALSE(QFileInfo::exists(package));
        EXPECT_EQ(recordNumbers(), QStringList());
    }
}

} // namespace
