#pragma once

#include <QString>
#include <optional>

namespace lw {

// A started process, told apart from any later process that happens to get the same id: its
// id, the machine's boot and the moment the process began, as one text that a setting keeps
// from one run of the program to the next.

// The mark of the process `processId` as it runs now; nothing when no such process runs.
std::optional<QString> processMark(qint64 processId);

enum class ProcessState {
    Running,
    Ended,   // gone, a zombie, or its id now belongs to another process (or another boot)
    Unknown, // the mark does not read
};
ProcessState processState(const QString& mark);

} // namespace lw
