#include "platform/ProcessMark.h"

#include <QFile>
#include <QStringList>

namespace lw {

namespace {

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

QString bootId() {
    return QString::fromLatin1(readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed());
}

struct ProcessStat {
    char state = '?';
    QByteArray startTicks;
};

// /proc/<id>/stat: "id (name) state ..."; the name may hold blanks and parentheses, so the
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
    return ProcessStat{fields[0].at(0), fields[19]};
}

} // namespace

std::optional<QString> processMark(qint64 processId) {
    const auto stat = statOf(processId);
    const QString boot = bootId();
    if (!stat || boot.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1 %2 %3").arg(processId).arg(boot, QString::fromLatin1(stat->startTicks));
}

ProcessState processState(const QString& mark) {
    const QStringList parts = mark.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const qint64 id = parts.value(0).toLongLong(&ok);
    const QString boot = bootId();
    if (parts.size() != 3 || !ok || id <= 0 || boot.isEmpty())
        return ProcessState::Unknown;
    if (parts[1] != boot)
        return ProcessState::Ended;
    const auto stat = statOf(id);
    if (!stat || stat->startTicks != parts[2].toLatin1() || stat->state == 'Z' || stat->state == 'X')
        return ProcessState::Ended;
    return ProcessState::Running;
}

} // namespace lw
