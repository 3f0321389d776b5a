#pragma once

// The spare copy of what a run holds only in memory for one marks file: kept in folders on
// other file systems than the data folder (lw::spareFolders), so that a full disk, a held or
// damaged marks file and a busy database together lose nothing when the program ends, however
// it ends (a signal, a logout, a crash). The next start reads it as it reads the marks file.
// For SendingMarks only.
#include "LWParseEngine/SendingMarksStore.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace LWParseEngine::SendingMarks::detail {

// What a copy holds: every mark and outcome its run held, and the file's copies its run had
// settled (their rows written) but could not yet delete.
struct Spare {
    QString run;
    QList<MarkEntry> marks;
    QList<Outcome> outcomes; // in the order they came; those refused for good carry `lost`
    QList<std::pair<QString, QString>> cleared;
};

// Brings the copies in line with `s`: written (where they differ from the last one written)
// while something of it is not in the marks file `path`, removed once everything is.
void keepSpare(const QString& path, Store& s);

// The newest copy for the marks file `path` that a run other than this one left.
std::optional<Spare> readSpare(const QString& path);

} // namespace LWParseEngine::SendingMarks::detail
