// The main program's start: the time from starting `main RUN` (offscreen, with a data folder
// of its own) until it reports that it runs with its main window shown, and its peak memory
// with and without the web engine's helper processes. Targets: under 3 s, under 400 MB.
//
//   build/bench/main_start_bench [runs]
// The first run of each data folder creates the database; the others open it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// seconds is the wall time until the ready message, mainPeakKb is the main process's peak from
// ru_maxrss (kilobytes on Linux), and helpersKb is the sum of its descendants' peaks.
struct Run {
    double seconds = 0;
    long mainPeakKb = 0;
    long helpersKb = 0;
};

// Returns the number after the first line that starts with `field`, e.g. "VmHWM:   123456 kB"
// gives 123456; a missing line or a process that has gone gives 0.
long statusField(int pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

int parentOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The program name in stat may hold spaces or parentheses, so parsing starts after the last
    // ')': skipping ") " leaves the state letter, then the parent's pid.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    char state;
    int ppid = -1;
    rest >> state >> ppid;
    return ppid;
}

// The peak resident memory of every process below `root`.
long descendantsPeakKb(int root) {
    // Scans /proc again until a pass adds no process, so grandchildren are found once their
    // parents are in the family; the root's own peak is not added.
    std::vector<int> family{root};
    long total = 0;
    for (bool grew = true; grew;) {
        grew = false;
        DIR* proc = opendir("/proc");
        while (dirent* e = readdir(proc)) {
            const int pid = std::atoi(e->d_name);
            // Non-numeric entries parse as 0 and are skipped, as are processes already counted.
            if (pid <= 0 || std::find(family.begin(), family.end(), pid) != family.end())
                continue;
            if (std::find(family.begin(), family.end(), parentOf(pid)) != family.end()) {
                family.push_back(pid);
                total += statusField(pid, "VmHWM:");
                grew = true;
            }
        }
        closedir(proc);
    }
    return total;
}

Run startOnce(const char* program, const std::string& home) {
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    // The clock starts before fork(), so the time includes starting the program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only stdout reaches the pipe, where the ready message is looked for; stderr is
        // discarded.
        dup2(out[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("LOTWISE_HOME", home.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        execl(program, program, "RUN", static_cast<char*>(nullptr));
        // If exec fails, the child exits, the pipe reaches its end, and the parent reports that
        // main ended before running.
        _exit(127);
    }
    // The parent closes its write end so that read() returns 0 once the child has gone.
    close(out[1]);
    std::string text;
    char buffer[4096];
    Run run;
    // Text accumulates across reads, so a message split between two reads is still found.
    while (text.find("Lotwise is running") == std::string::npos) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            std::fprintf(stderr, "main ended before it was running\n");
            std::exit(1);
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Helpers are measured while main still runs, before it is asked to stop.
    run.helpersKb = descendantsPeakKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    // wait4() both collects the child and gives its resource use, whose ru_maxrss is main's peak.
    wait4(pid, &status, 0, &usage);
    close(out[0]);
    run.mainPeakKb = usage.ru_maxrss;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // At least one run; 5 when no count is given.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char pattern[] = "/tmp/lw-start-bench-XXXXXX";
    // One data folder for all runs, so only the first run creates the database.
    const std::string home = mkdtemp(pattern);
    std::vector<Run> later;
    std::printf("%-26s %10s %14s %16s\n", "start", "seconds", "main peak MB", "with helpers MB");
    for (int i = 0; i < runs; ++i) {
        const Run r = startOnce(LW_MAIN_PROGRAM, home);
        std::printf("%-26s %10.3f %14.1f %16.1f\n", i == 0 ? "first (new database)" : "later (existing database)",
                    r.seconds, r.mainPeakKb / 1024.0, (r.mainPeakKb + r.helpersKb) / 1024.0);
        // Only runs on the existing database enter the median.
        if (i > 0)
            later.push_back(r);
    }
    if (!later.empty()) {
        std::sort(later.begin(), later.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        // The index is size / 2: with four later runs it picks the third fastest.
        std::printf("median later start: %.3f s (target < 3 s)\n", later[later.size() / 2].seconds);
    }
    // Removes the data folder; the exit status reports whether removal succeeded.
    std::string remove = "rm -rf '" + home + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
