#pragma once

// What can still be read of a spare copy that cannot be read whole: damaged, or cut short by a
// full disk or a crash of the machine. For SendingMarks only.
#include <QByteArray>
#include <QJsonObject>

namespace LWParseEngine::SendingMarks::detail {

// The copy's marks and outcomes, in its own form: each bid whose entry is whole as it stands, and of
// an entry cut short its auction and account alone, as a mark (the bid's outcome unknown). Nothing
// else of the copy (its folder, its run, what it settled) is trusted.
QJsonObject salvaged(const QByteArray& bytes);

} // namespace LWParseEngine::SendingMarks::detail
