#pragma once

// Whose a spare copy is, and which of its bids stand: the snipe rows they were for, as the bids
// found them. For SendingMarks only.
#include <QJsonObject>
#include <QString>

namespace lw::ado {
class Connection;
}

namespace LWParseEngine::SendingMarks::detail {

enum class Owner { Ours, OursByNumbers, Other, OtherWithOurId, Untold };

// Whose `copy` is, seen from the data folder `ours` (as copies name it) of the marks file `path`;
// `idKnown`: the folder's id was read from its own file.
Owner ownerOf(const QJsonObject& copy, const QJsonObject& ours, const QString& path, bool idKnown);

// What the user sets in a snipe's row, as it stands; empty without the row, and when the database
// cannot be read now (`unread` set then).
QJsonObject rowOf(lw::ado::Connection& db, const QString& auction, const QString& bidder, bool* unread = nullptr);

// Whether the row was changed since the bid found it as `asBid`.
bool rowChanged(const QJsonObject& asBid, const QJsonObject& now);

// Whether the database `db` has the snipe of some bid `copy` holds, as the bid found it.
bool appliesHere(const QJsonObject& copy, lw::ado::Connection& db);

} // namespace LWParseEngine::SendingMarks::detail
