// Loaded into the real program ahead of everything else by a test (LD_PRELOAD). Removing a file
// named "stuck-step" never returns, as a step on a hung disk does not; the file named by
// LW_TEST_STUCK_MARK is left as that step begins. An exit that destroys the program's statics
// (not std::_Exit) leaves the file named by LW_TEST_EXIT_MARK.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void leave(const char* variable) {
    if (const char* path = std::getenv(variable)) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
}

__attribute__((destructor)) void onExit() { leave("LW_TEST_EXIT_MARK"); }

} // namespace

extern "C" int unlinkat(int folder, const char* path, int flags) {
    using Unlinkat = int (*)(int, const char*, int);
    static const auto real = reinterpret_cast<Unlinkat>(::dlsym(RTLD_NEXT, "unlinkat"));
    if (std::strcmp(path, "stuck-step") == 0) {
        leave("LW_TEST_STUCK_MARK");
        for (;;)
            ::sleep(1000);
    }
    return real(folder, path, flags);
}
