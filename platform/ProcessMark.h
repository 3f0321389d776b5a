#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lw {

// A started process, told apart from any later process that happens to get the same id: its
// id, the machine's boot and the moment the process began, as one text ("<id> <boot> <start>")
// that a setting keeps from one run of the program to the next.
//
// A process that leads a session of its own (ProgramStarter starts every program so) counts as
// running while any process of that session runs: an installer that hands over to a child and
// ends is not done while the child works. The session's id is the process's own, and the
// system gives that number to no other process while anything of the session lives; so when
// another process holds the id, the session has ended.

// The mark of the process `processId` as it runs now (or as it ended, while its end has not
// been collected); nothing when no such process is there.
std::optional<QString> processMark(qint64 processId);

enum class ProcessState {
    Running, // the process, or a process of the session it leads
    Ended,   // both gone (or zombies), or its id now belongs to another process (or another boot)
    Unknown, // the mark does not read exactly as processMark writes it
};
ProcessState processState(const QString& mark);
// processState of each of `marks`, in their order: the machine's processes are looked through
// once for all the marks whose own process is gone.
std::vector<ProcessState> processStates(const QStringList& marks);

// When the process of `mark` began, in this boot's clock ticks as /proc counts them, to tell
// which processes it may have started: for a mark of another boot, a number above the start of
// every process of this boot (it started none of them); nothing for a mark that does not read.
std::optional<qint64> markStartTicks(const QString& mark);

} // namespace lw
