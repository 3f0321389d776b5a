#include "platform/ProcFs.h"

#include <QFile>

#include <cstdlib>

#include <dirent.h>

namespace lw::procfs {

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

QString bootId() {
    return QString::fromLatin1(readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed());
}

// "id (name) state ppid pgrp session ...": the name may hold blanks and parentheses, so the
// fields are counted from the last ')'. The start time is field 22.
std::optional<ProcessStat> statOf(qint64 processId) {
    if (processId <= 0)
        return std::nullopt;
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(processId));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20 || fields[0].size() != 1)
        return std::nullopt;
    return ProcessStat{fields[0].at(0), fields[3].toLongLong(), fields[19]};
}

std::vector<qint64> processIds() {
    std::vector<qint64> ids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return ids;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long long id = std::strtoll(entry->d_name, &end, 10);
        if (id > 0 && end && *end == '\0')
            ids.push_back(id);
    }
    ::closedir(proc);
    return ids;
}

} // namespace lw::procfs
