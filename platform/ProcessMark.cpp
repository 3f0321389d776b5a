#include "platform/ProcessMark.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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
    qint64 session = 0;
    QByteArray startTicks;

    bool alive() const { return state != 'Z' && state != 'X'; }
};

// /proc/<id>/stat: "id (name) state ppid pgrp session ..."; the name may hold blanks and
// parentheses, so the fields are counted from the last ')'. The start time is field 22.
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

// Whether a process of the session `session` still runs.
bool sessionRuns(qint64 session) {
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : ids) {
        bool ok = false;
        const qint64 id = name.toLongLong(&ok);
        if (!ok)
            continue;
        const auto stat = statOf(id);
        if (stat && stat->session == session && stat->alive())
            return true;
    }
    return false;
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
    // Exactly the form processMark writes: a mark edited by hand, cut or with anything around
    // it (a blank, a line end) tells nothing for sure about any process.
    static const QRegularExpression form(QStringLiteral("\\A([1-9][0-9]{0,17}) (\\S+) ([0-9]+)\\z"));
    const QRegularExpressionMatch m = form.match(mark);
    const QString boot = bootId();
    if (!m.hasMatch() || boot.isEmpty())
        return ProcessState::Unknown;
    if (m.captured(2) != boot)
        return ProcessState::Ended;
    const qint64 id = m.captured(1).toLongLong();
    const auto stat = statOf(id);
    if (stat && stat->startTicks != m.captured(3).toLatin1())
        return ProcessState::Ended; // the id is another process's: the session has ended
    if (stat && stat->alive())
        return ProcessState::Running;
    return sessionRuns(id) ? ProcessState::Running : ProcessState::Ended;
}

} // namespace lw
