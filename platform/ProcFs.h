#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Reading the kernel's process table (/proc), shared by the process marks and the look for
// programs that use a folder. Internal to the platform.
namespace lw::procfs {

// Up to 4 KB of a small file; empty when it cannot be read.
QByteArray readSmallFile(const QString& path);

// This boot's id; empty where it cannot be told.
QString bootId();

struct ProcessStat {
    char state = '?';
    qint64 session = 0;
    QByteArray startTicks; // since the boot, in the kernel's clock ticks

    bool alive() const { return state != 'Z' && state != 'X'; }
};

// /proc/<id>/stat; nothing when no such process is there.
std::optional<ProcessStat> statOf(qint64 processId);

// The ids of every process there is now.
std::vector<qint64> processIds();

} // namespace lw::procfs
