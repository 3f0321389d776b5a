#include "platform/ProcessMark.h"

#include "platform/ProcFs.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace lw {

namespace {

using procfs::bootId;
using procfs::statOf;

// The sessions of which a process still runs.
QSet<qint64> runningSessions() {
    QSet<qint64> sessions;
    for (const qint64 id : procfs::processIds())
        if (const auto stat = statOf(id); stat && stat->alive())
            sessions.insert(stat->session);
    return sessions;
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

ProcessState processState(const QString& mark) { return processStates({mark}).front(); }

std::vector<ProcessState> processStates(const QStringList& marks) {
    const QString boot = bootId();
    std::optional<QSet<qint64>> sessions; // read once, for the first mark whose own process is gone
    const auto state = [&](const QString& mark) {
        const auto m = parse(mark);
        if (!m || boot.isEmpty())
            return ProcessState::Unknown;
        if (m->boot != boot)
            return ProcessState::Ended;
        const auto stat = statOf(m->id);
        if (stat && stat->startTicks != m->startTicks)
            return ProcessState::Ended; // the id is another process's: the session has ended
        if (stat && stat->alive())
            return ProcessState::Running;
        if (!sessions)
            sessions = runningSessions();
        return sessions->contains(m->id) ? ProcessState::Running : ProcessState::Ended;
    };
    std::vector<ProcessState> states;
    states.reserve(size_t(marks.size()));
    for (const QString& mark : marks)
        states.push_back(state(mark));
    return states;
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
