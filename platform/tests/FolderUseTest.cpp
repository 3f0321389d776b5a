#include "platform/FolderUse.h"

#include "platform/ProcessMark.h"
#include "tests/support/StandInProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lw {
namespace {

bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file of the folder mapped into this process, its descriptor closed, as a loaded library is.
class Mapping {
public:
    explicit Mapping(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        m_at = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
    }
    ~Mapping() {
        if (m_at != MAP_FAILED)
            ::munmap(m_at, 4096);
    }
    bool mapped() const { return m_at != MAP_FAILED; }

private:
    void* m_at = MAP_FAILED;
};

// Whatever of a process of this machine uses the package folder, whichever session it runs in:
// seen while it runs, and no longer once it has ended. A folder whose name only begins like the
// package's is another folder.
TEST(FolderUse, SeesAProcessThatWorksInRunsFromMapsOrHoldsAFileOfTheFolder) {
    QTemporaryDir home;
    const QString package = home.filePath("Setup_Helper-a1b2c3");
    const QString sibling = package + "-2"; // begins like it
    ASSERT_TRUE(QDir().mkpath(package + "/sub") && QDir().mkpath(sibling));
    ASSERT_TRUE(writeFile(package + "/payload.bin", QByteArray(8192, 'p')));
    ASSERT_TRUE(QFile::copy("/bin/sleep", package + "/helper"));
    ASSERT_TRUE(QFile::setPermissions(package + "/helper", QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(package, home.filePath("through-a-link")));
    // The program started from the package, begun before anything that uses it.
    const test::StandInProgram installer;
    const QString startedBy = processMark(installer.processId()).value_or("");
    ASSERT_FALSE(startedBy.isEmpty());
    const std::vector<WatchedFolder> watched = {
        {package, startedBy}, {sibling, startedBy}, {home.filePath("through-a-link"), startedBy}};
    auto& probe = FolderUseProbe::instance();
    const std::vector<FolderUse> unused(3, FolderUse::Unused);
    ASSERT_EQ(probe.use(watched), unused);

    const struct {
        const char* what;
        std::function<std::shared_ptr<void>()> start;
    } cases[] = {
        {"working in it",
         [&] { return std::make_shared<test::StandInProgram>("/bin/sleep", QStringList{"600"}, package + "/sub"); }},
        {"running a program of it",
         [&] { return std::make_shared<test::StandInProgram>(package + "/helper", QStringList{"600"}, "/"); }},
        {"holding a file of it open",
         [&] {
             return std::make_shared<test::StandInProgram>("/bin/sleep", QStringList{"600"}, "/",
                                                           package + "/payload.bin");
         }},
        {"a file of it mapped", [&] { return std::make_shared<Mapping>(package + "/payload.bin"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<void> user = c.start();
        EXPECT_EQ(probe.use(watched), (std::vector<FolderUse>{FolderUse::Used, FolderUse::Unused, FolderUse::Used}));
        user.reset();
        EXPECT_EQ(probe.use(watched), unused);
    }
    EXPECT_EQ(probe.use({{home.filePath("not-there"), {}}}), std::vector<FolderUse>{FolderUse::Unused});
}

// Packages whose paths part early (two entries' packages): each is looked for whole, whichever
// of them is asked about first.
TEST(FolderUse, EachOfFoldersWhosePathsPartEarlyIsSeenInUseWhicheverComesFirst) {
    QTemporaryDir home;
    const QString first = home.filePath("Setup_Helper-a1b2c3");
    const QString second = home.filePath("Widget-d4e5f6");
    for (const QString& folder : {first, second})
        ASSERT_TRUE(QDir().mkpath(folder) && writeFile(folder + "/payload.bin", QByteArray(8192, 'p')));
    auto& probe = FolderUseProbe::instance();
    for (const QString& used : {first, second}) {
        SCOPED_TRACE(used.toStdString());
        const Mapping mapping(used + "/payload.bin");
        ASSERT_TRUE(mapping.mapped());
        // Whether each is seen used (one not used may still read as Unknown: a process of the
        // user that cannot be looked at may have been started from it).
        const auto seenUsed = [](const std::vector<FolderUse>& uses) {
            std::vector<bool> seen;
            for (const FolderUse use : uses)
                seen.push_back(use == FolderUse::Used);
            return seen;
        };
        const bool a = used == first;
        EXPECT_EQ(seenUsed(probe.use({{first, {}}, {second, {}}})), (std::vector<bool>{a, !a}));
        EXPECT_EQ(seenUsed(probe.use({{second, {}}, {first, {}}})), (std::vector<bool>{!a, a}));
    }
}

// Some processes hide their files even from their own user (agents that keep secrets): one of
// them may be a helper started from the folder only when it is this user's and began no
// earlier than the program started from it.
TEST(FolderUse, AProcessThatCannotBeLookedAtCountsOnlyWhereItMayHaveBeenStartedFromTheFolder) {
    const QString folder = "/data/TEMP/Updates/Setup_Helper-a1b2c3";
    const qint64 started = 5000;
    const auto hidden = [](bool sameUser, qint64 startTicks) { return SeenProcess{sameUser, false, startTicks, {}}; };
    const SeenProcess user{true, true, 100, {folder + "/payload.bin"}};
    const struct {
        const char* what;
        std::vector<SeenProcess> seen;
        std::optional<qint64> startTicks;
        FolderUse use;
    } cases[] = {
        {"none", {}, started, FolderUse::Unused},
        {"this user's, begun after the program", {hidden(true, started + 1)}, started, FolderUse::Unknown},
        {"this user's, begun with the program", {hidden(true, started)}, started, FolderUse::Unknown},
        {"this user's, begun before the program", {hidden(true, started - 1)}, started, FolderUse::Unused},
        {"this user's, the program not known", {hidden(true, 1)}, std::nullopt, FolderUse::Unknown},
        {"another user's", {hidden(false, started + 1)}, started, FolderUse::Unused},
        {"beside one seen using it", {hidden(true, started + 1), user}, started, FolderUse::Used},
        {"one using a folder that only begins like it",
         {SeenProcess{true, true, 1, {folder + "-2/x"}}},
         started,
         FolderUse::Unused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judgeFolderUse(folder, c.startTicks, c.seen), c.use) << c.what;

    // The ticks a mark holds are those /proc counts; the program of a mark of another boot
    // started none of this boot's processes.
    const auto mark = processMark(QCoreApplication::applicationPid());
    ASSERT_TRUE(mark);
    EXPECT_EQ(markStartTicks(*mark), mark->section(' ', 2).toLongLong());
    EXPECT_EQ(judgeFolderUse(folder, markStartTicks("1 another-boot 77"), {hidden(true, started)}), FolderUse::Unused);
    EXPECT_EQ(markStartTicks("installer"), std::nullopt);
}

} // namespace
} // namespace lw
