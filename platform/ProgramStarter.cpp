#include "platform/ProgramStarter.h"

#include "platform/ProcessMark.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace lw {

namespace {

// posix_spawn with a session of its own: the started program leads it, so its id is the
// session's, and the session outlives it while anything it started runs (an installer that
// hands over to a child and ends). The child begins with every signal at its default and none
// blocked, whatever this program set for itself.
qint64 spawnInOwnSession(const QString& path, const QStringList& args, QString* error) {
    std::vector<QByteArray> words{QFile::encodeName(path)};
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        *error = QString::fromLocal8Bit(std::strerror(rc));
        return 0;
    }
    return pid;
}

// The started program is this program's child: its end is collected here, or it would stay a
// zombie for as long as this program runs.
void collectWhenEnded(qint64 pid) {
    std::thread([pid] {
        while (::waitpid(static_cast<pid_t>(pid), nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

class RealProgramStarter final : public ProgramStarter {
public:
    bool startDetached(const QString& absolutePath, const QStringList& args, QString* processMark) override {
        if (processMark)
            processMark->clear();
        if (!QDir::isAbsolutePath(absolutePath)) {
            qWarning().noquote() << "Refused to start a program by a relative path:" << absolutePath;
            return false;
        }
        QString error;
        const qint64 pid = spawnInOwnSession(absolutePath, args, &error);
        if (pid <= 0) {
            qWarning().noquote() << "Could not start" << absolutePath << ":" << error;
            return false;
        }
        // Taken before its end is collected, so that a program that ends at once still leaves
        // its mark (and, with it, its session).
        if (processMark)
            *processMark = lw::processMark(pid).value_or(QString());
        collectWhenEnded(pid);
        return true;
    }
    bool openUrl(const QString& url) override {
        // QDesktopServices would pull QtGui into a non-GUI library; xdg-open is what it uses.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        // A leading '-' would be taken for an option of the opener.
        if (opener.isEmpty() || url.isEmpty() || url.startsWith(u'-'))
            return false;
        return QProcess::startDetached(opener, {url});
    }
};

RealProgramStarter g_real;
std::atomic<ProgramStarter*> g_installed{nullptr};

} // namespace

ProgramStarter& ProgramStarter::instance() {
    ProgramStarter* p = g_installed.load();
    return p ? *p : g_real;
}

void ProgramStarter::setInstance(ProgramStarter* starter) { g_installed.store(starter); }

} // namespace lw
