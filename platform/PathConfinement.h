#pragma once

#include <QString>

namespace lw {

// Install records come from a folder the user can write to, so the paths in them are not
// trusted: a record may only move a file that lies in TEMP/ to a place inside the program
// folder. Each check gives the reason a path is refused, or an empty text when it may be used.

// `relative` (as the record holds it, with "/" or "\" between names) below `programFolder`:
// refused when it is empty, absolute, holds "..", is itself a link, or passes through a
// link that leads out of the program folder.
QString destinationRefusal(const QString& programFolder, const QString& relative);

// The prepared file `path`: refused unless it is a full path lying inside `tempFolder`,
// without "..", and is not a link.
QString preparedFileRefusal(const QString& tempFolder, const QString& path);

// The record's relative destination with "/" between names, "." and empty names dropped.
QString normalisedRelative(const QString& relative);

// True when `path`, with every link on its way resolved, lies strictly inside `folder`.
bool liesInside(const QString& folder, const QString& path);

} // namespace lw
