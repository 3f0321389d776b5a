// What a check or start pays to judge started packages whose programs have ended: the look at
// their sessions (every process's stat), taken once for all of them, and the look at every
// process's working folder, program, open and mapped files that tells whether a helper that left
// the session still uses a package. Argument 0: this machine as it is; 1: a desktop's load on
// top of it, 200 more processes and one like a web browser (4000 mappings, 1000 open files).
#include "platform/FolderUse.h"
#include "platform/ProcessMark.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

pid_t spawn(const char* program, const char* arg) {
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(arg), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

struct Desktop {
    Desktop() {
        QFile file(dir.filePath(QStringLiteral("library.so")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096 * 64, 'x'));
        file.close();
        // Kept from the idle processes, or each would hold them too.
        const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        // Alternate protections, so that the kernel keeps each mapping apart, as a browser's are.
        for (int i = 0; i < 4000; ++i) {
            void* at = ::mmap(nullptr, 4096, (i % 2) ? PROT_READ : PROT_NONE, MAP_PRIVATE, fd, (i % 64) * 4096);
            if (at != MAP_FAILED)
                maps.push_back(at);
        }
        for (int i = 0; i < 1000; ++i)
            fds.push_back(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        ::close(fd);
        for (int i = 0; i < 200; ++i)
            if (const pid_t pid = spawn("/bin/sleep", "600"))
                processes.push_back(pid);
    }
    ~Desktop() {
        for (void* at : maps)
            ::munmap(at, 4096);
        for (int fd : fds)
            ::close(fd);
        for (const pid_t pid : processes) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    QTemporaryDir dir;
    std::vector<void*> maps;
    std::vector<int> fds;
    std::vector<pid_t> processes;
};

std::unique_ptr<Desktop> desktopFor(const benchmark::State& state) {
    return state.range(0) ? std::make_unique<Desktop>() : nullptr;
}

// A program that has ended (its mark), and its package folder.
struct Package {
    Package() {
        QDir().mkpath(folder.filePath(QStringLiteral("Setup_Helper-a1b2c3")));
        const pid_t pid = spawn("/bin/true", nullptr);
        mark = lw::processMark(pid).value_or(QString()); // taken before its end is collected
        ::waitpid(pid, nullptr, 0);
    }
    QTemporaryDir folder;
    QString mark;
};

void processCount(benchmark::State& state) {
    state.counters["processes"] =
        static_cast<double>(QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs).size());
}

void BM_SessionOfAnEndedProgram(benchmark::State& state) {
    const auto desktop = desktopFor(state);
    const Package package;
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::processState(package.mark));
    processCount(state);
}
BENCHMARK(BM_SessionOfAnEndedProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pass over five packages whose programs have ended: the session look serves all of them.
void BM_SessionsOfFiveEndedPrograms(benchmark::State& state) {
    const auto desktop = desktopFor(state);
    const std::vector<Package> packages(5);
    QStringList marks;
    for (const Package& package : packages)
        marks << package.mark;
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::processStates(marks));
    processCount(state);
}
BENCHMARK(BM_SessionsOfFiveEndedPrograms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FolderUseOfAnEndedProgram(benchmark::State& state) {
    const auto desktop = desktopFor(state);
    const Package package;
    const std::vector<lw::WatchedFolder> watched = {
        {package.folder.filePath(QStringLiteral("Setup_Helper-a1b2c3")), package.mark}};
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::FolderUseProbe::instance().use(watched));
    processCount(state);
}
BENCHMARK(BM_FolderUseOfAnEndedProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
