// Starts a job on the worker pool that runs until the program's end tells it to stop, and then
// leaves by returning from main, as a start that fails before the shell runs does. The job
// writes the file named by the first argument once it was told to stop.
#include "platform/WorkerPool.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
std::atomic<bool> g_running{false};
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string marker = argv[1];
    lw::WorkerPool().start([marker] {
        g_running = true;
        while (!lw::WorkEnding())
            QThread::msleep(1);
        // Its last step takes a while: the exit must wait for it.
        QThread::msleep(100);
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)!::write(fd, "stopped", 7);
            ::close(fd);
        }
    });
    while (!g_running)
        QThread::msleep(1);
    return 0;
}
