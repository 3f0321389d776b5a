#include "platform/ProcessMark.h"

#include "platform/ProcFs.h"

#include <QRegularExpression>

#include <limits>

namespace lw {

namespace {

using procfs::bootId;
using procfs::statOf;

// Whether a process of the session `session` still runs.
bool sessionRuns(qint64 session) {
    for (const qint64 id : procfs::processIds()) {
        const auto stat = statOf(id);
        if (stat && stat->session == session && stat->alive())
            return true;
    }
    return false;
}

struct ParsedMark {
    qint64 id = 0;
    QString boot;
    QByteArray startTicks;
};

// Exactly the form processMark writes: a mark edited by hand, cut or with anything around it
// (a blank, a line end) tells nothing for sure about any process.
std::optional<ParsedMark> parse(const QString& mark) {
    static const QRegularExpression form(QStringLiteral("\\A([1-9][0-9]{0,17}) (\\S+) ([0-9]+)\\z"));
    const QRegularExpressionMatch m = form.match(mark);
    if (!m.hasMatch())
        return std::nullopt;
    return ParsedMark{m.captured(1).toLongLong(), m.captured(2), m.captured(3).toLatin1()};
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
    const auto m = parse(mark);
    const QString boot = bootId();
    if (!m || boot.isEmpty())
        return ProcessState::Unknown;
    if (m->boot != boot)
        return ProcessState::Ended;
    const auto stat = statOf(m->id);
    if (stat && stat->startTicks != m->startTicks)
        return ProcessState::Ended; // the id is another process's: the session has ended
    if (stat && stat->alive())
        return ProcessState::Running;
    return sessionRuns(m->id) ? ProcessState::Running : ProcessState::Ended;
}

std::optional<qint64> markStartTicks(const QString& mark) {
    const auto m = parse(mark);
    const QString boot = bootId();
    if (!m || boot.isEmpty())
        return std::nullopt;
    if (m->boot != boot)
        return std::numeric_limits<qint64>::max();
    bool ok = false;
    const qint64 ticks = m->startTicks.toLongLong(&ok);
    return ok ? std::optional<qint64>(ticks) : std::nullopt;
}

} // namespace lw
