// lw_lock_holder <path>: takes an lw::InstanceLock in a process of its own, as a running
// main program or launcher would, prints "LOCKED" (or "BUSY" and ends with 2 when another
// holder has it) and keeps the lock until its standard input closes or it is killed.
#include "platform/InstanceLock.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lw_lock_holder <lock file>\n");
        return 64;
    }
    lw::InstanceLock lock(QString::fromLocal8Bit(argv[1]));
    try {
        if (!lock.tryLock()) {
            std::puts("BUSY");
            std::fflush(stdout);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::puts("LOCKED");
    std::fflush(stdout);
    char buf[64];
    while (::read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    return 0;
}
