#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/cComponentContext.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace LWProcesses {

class cSnipe;

// The pending snipes: the snipes to be sent within the hour, each filed under
// cSnipe::KeyOf(auction, bidder).
using SnipeList = LWTypeLibrary::Collection<cSnipe>;
using SnipeListPtr = std::shared_ptr<const SnipeList>;

// The state the component's objects share within the process: its context (the host's
// relay and the database connection handed over last), the pending snipes and the time of
// the last refresh.
namespace mMain {

// What the component "Standard Processes" was handed; the parse-engine workers it makes
// (bid senders, page getters) are given it too.
LWTypeLibrary::cComponentContext& Context();

// Null until the first refresh has begun its list. A refresh puts a new list in place of
// the old one; a reader keeps walking the list it took.
SnipeListPtr PendingSnipes();
void SetPendingSnipes(SnipeListPtr list);

// The local wall time at which the last refresh reached its end; the zero date until then.
QDateTime LastRefresh();
void SetLastRefresh(const QDateTime& localTime);
QDateTime ZeroDate(); // 30 December 1899

// Runs `work`; the description of its failure, or nothing when it got through.
std::optional<QString> FailureOf(const std::function<void()>& work);

// --- settings of section GenProcesses -------------------------------------------------
inline const QString SettingsSection = QStringLiteral("GenProcesses");
inline constexpr int DefaultWarningMinutes = 3;
inline constexpr int MaxWarningMinutes = 30;
// The minutes before a send time from which the connection is watched: the whole number
// "SnipeMinutesWarning" starts with, within 0 to 30; 3 when it starts with none.
int WarningMinutes();
int WarningMinutesFromText(const QString& text);
// "AutoConnect" read as a truth value (default "FALSE"); text that is none raises error 13.
bool AutoConnect();

// The auction site's time now, to the millisecond: the local time plus the site clock's
// offset (the whole-second IClock::Time would add up to a second to every send), less
// ClockDriftMs when the local clock has been set.
QDateTime SiteNow();
// How far the local clock has been set since the offset was last measured (or, before
// any measurement in this run, since the site time was first asked for here): the wall
// time that passed less the time that really passed, in milliseconds. Counted only from
// ClockJumpMs on; smaller differences read 0.
qint64 ClockDriftMs();
inline constexpr qint64 ClockJumpMs = 10000;

// Minute boundaries between two wall times, seconds ignored (10:00:59 to 10:31:00 is 31).
qint64 MinuteBoundaries(const QDateTime& from, const QDateTime& to);

// Forgets the state above (tests).
void ResetForTesting();

} // namespace mMain
} // namespace LWProcesses
