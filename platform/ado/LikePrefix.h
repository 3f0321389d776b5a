#pragma once

// The range of texts a Like or Glob pattern with a constant start can match, for the index
// search SQLite makes of its own Like: the program's Like and Glob are bounded functions of
// their own (CallBounds.h), which SQLite's planner never looks into.

#include <QString>

#include <optional>

namespace lw::ado {

struct PrefixRange {
    QString low;  // every text the pattern matches is at least this
    QString high; // and below this: compared without case for Like (NOCASE), byte by byte for Glob
};

// The range for `pattern` (with the Like's `escape` character, when it has one), where SQLite
// makes one for its own Like or Glob: its start runs to the first wildcard or a character SQLite
// reads as a malformed one (U+FFFD, U+FFFE, U+FFFF), and a Like's escape is one ASCII character
// that is none of its wildcards. Nothing where the pattern starts with a wildcard. So the rows
// are SQLite's own, a text stored with a malformed sequence included: its index search leaves
// out what sorts outside the range, though the Like alone might read it as the same characters.
std::optional<PrefixRange> patternPrefixRange(const QString& pattern, const std::optional<QString>& escape, bool glob);

} // namespace lw::ado
