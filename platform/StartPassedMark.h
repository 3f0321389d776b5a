#pragma once

#include <QString>

namespace lw {

// The mark the main program leaves in the data folder once a start has brought its components
// up (every component shared and its start-up hook run). The launcher's next start takes it as
// the sign that the files its last installation replaced (BACKUP/) are no longer wanted. A
// start that ended before that (a database another program held, another instance still
// running, a signal) leaves none, so those files and the roll-back stay on offer. A system
// from before the mark has none either: it keeps BACKUP/ until a start leaves one.
inline QString startPassedMarkPath(const QString& dataFolder) { return dataFolder + QStringLiteral("/startpassed"); }

// Removes what stands at the mark's place: the mark, or anything else of its name (a folder
// with what it holds, a link but never what it points to), where the main program could never
// write its mark and so no start would count as passed again. True when nothing stands there
// afterwards.
bool removeStartPassedMark(const QString& dataFolder);

} // namespace lw
