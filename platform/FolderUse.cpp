#include "platform/FolderUse.h"

#include "platform/ProcFs.h"
#include "platform/ProcessMark.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace lw {

namespace {

bool inside(const QString& path, const QString& folder) {
    return path.startsWith(folder) && (path.size() == folder.size() || path.at(folder.size()) == u'/');
}

bool refused() { return errno == EACCES || errno == EPERM; }

// The folders looked for, as real paths in bytes. A path is looked up by each folder above it,
// not compared with every folder: a pass over thousands of packages reads every process's
// mappings once, in time of their own.
class Folders {
public:
    explicit Folders(const std::vector<std::string>& folders) : m_folders(folders.begin(), folders.end()) {
        if (!folders.empty())
            m_common = folders.front();
        for (const std::string& folder : folders)
            m_common.resize(size_t(std::mismatch(m_common.begin(), m_common.end(), folder.begin(), folder.end()).first -
                                   m_common.begin()));
    }
    bool contain(std::string_view path) const {
        // What lies in none of them, nearly every path of the machine, costs one comparison.
        if (!path.starts_with(m_common))
            return false;
        for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
            if (m_folders.contains(path.substr(0, slash)))
                return true;
            if (slash == std::string_view::npos)
                return false;
        }
    }

private:
    // Looked up by a part of a path, without making a string of it.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> m_folders;
    std::string m_common; // how every one of them begins
};

// Looks at one process for paths inside any of `folders`.
class ProcessLook {
public:
    ProcessLook(qint64 id, const Folders& folders) : m_base("/proc/" + std::to_string(id) + '/'), m_folders(folders) {}

    void run() {
        for (const char* link : {"cwd", "exe", "root"})
            readLink(m_base + link);
        readFds();
        readMaps();
    }
    bool readable() const { return m_readable; }
    const QStringList& paths() const { return m_paths; }

private:
    void note(std::string_view path) {
        if (m_folders.contain(path))
            m_paths << QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
    }
    void readLink(const std::string& link) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        if (n < 0) {
            // ENOENT: the process ended meanwhile, or it has no such thing (a kernel thread).
            if (refused())
                m_readable = false;
            return;
        }
        if (n > 0 && target[0] == '/')
            note(std::string_view(target, size_t(n)));
    }
    void readFds() {
        const std::string fds = m_base + "fd/";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir) {
            if (refused())
                m_readable = false;
            return;
        }
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                readLink(fds + entry->d_name);
        ::closedir(dir);
    }
    // Each line: "address perms offset device inode path"; the path, where there is one, is
    // the first '/' of the line (the fields before it hold none).
    void readMaps() {
        const int fd = ::open((m_base + "maps").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (refused())
                m_readable = false;
            return;
        }
        std::string text;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && refused())
                m_readable = false;
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
        }
        ::close(fd);
        std::string_view rest(text);
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const size_t slash = line.find('/');
            if (slash != std::string_view::npos)
                note(line.substr(slash));
        }
    }

    std::string m_base;
    const Folders& m_folders;
    bool m_readable = true;
    QStringList m_paths;
};

bool sameUser(qint64 id) {
    // "Uid:\treal\teffective\tsaved\tfilesystem"
    const QByteArray status = procfs::readSmallFile(QStringLiteral("/proc/%1/status").arg(id));
    const qsizetype at = status.indexOf("\nUid:");
    if (at < 0)
        return false;
    const QList<QByteArray> ids = status.mid(at + 5, status.indexOf('\n', at + 1) - at - 5).simplified().split(' ');
    const QByteArray me = QByteArray::number(::getuid());
    return (!ids.isEmpty() && ids[0] == me) || (ids.size() > 1 && ids[1] == me);
}

class RealFolderUseProbe final : public FolderUseProbe {
public:
    std::vector<FolderUse> use(const std::vector<WatchedFolder>& watched) override {
        std::vector<FolderUse> answers(watched.size(), FolderUse::Unused);
        std::vector<QString> real;
        std::vector<std::string> folders;
        for (const WatchedFolder& w : watched) {
            real.push_back(QFileInfo(w.folder).canonicalFilePath());
            if (!real.back().isEmpty())
                folders.push_back(QFile::encodeName(real.back()).toStdString());
        }
        if (folders.empty())
            return answers;

        const Folders looked(folders);
        std::vector<SeenProcess> seen;
        for (const qint64 id : procfs::processIds()) {
            const auto stat = procfs::statOf(id);
            if (!stat || !stat->alive())
                continue; // gone, or a zombie, which holds no files
            ProcessLook look(id, looked);
            look.run();
            if (!look.paths().isEmpty() || !look.readable())
                seen.push_back({sameUser(id), look.readable(), stat->startTicks.toLongLong(), look.paths()});
        }
        for (size_t i = 0; i < watched.size(); ++i)
            if (!real[i].isEmpty())
                answers[i] = judgeFolderUse(real[i], markStartTicks(watched[i].startedBy), seen);
        return answers;
    }
};

RealFolderUseProbe g_real;
std::atomic<FolderUseProbe*> g_installed{nullptr};

} // namespace

FolderUse judgeFolderUse(const QString& folder, std::optional<qint64> startTicks,
                         const std::vector<SeenProcess>& seen) {
    FolderUse use = FolderUse::Unused;
    for (const SeenProcess& p : seen) {
        for (const QString& path : p.paths)
            if (inside(path, folder))
                return FolderUse::Used;
        if (!p.readable && p.sameUser && (!startTicks || p.startTicks >= *startTicks))
            use = FolderUse::Unknown;
    }
    return use;
}

FolderUseProbe& FolderUseProbe::instance() {
    FolderUseProbe* p = g_installed.load();
    return p ? *p : g_real;
}

void FolderUseProbe::setInstance(FolderUseProbe* probe) { g_installed.store(probe); }

} // namespace lw
