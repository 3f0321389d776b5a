#include "LWProcesses/mMain.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace LWProcesses::mMain {
namespace {

// A moment at which the offset was known to hold: the wall and the monotonic time then.
struct ClockReference {
    bool taken = false;
    QDateTime wall;
    qint64 monotonicMs = 0;
};

struct State {
    SnipeListPtr pending;
    QDateTime lastRefresh = ZeroDate();
    ClockReference reference;
};

State& state() {
    static State s;
    return s;
}

qint64 minuteNumber(const QDateTime& t) {
    const qint64 secs = t.toSecsSinceEpoch();
    return secs >= 0 ? secs / 60 : (secs - 59) / 60;
}

} // namespace

LWTypeLibrary::cComponentContext& Context() {
    static LWTypeLibrary::cComponentContext context;
    return context;
}

SnipeListPtr PendingSnipes() { return state().pending; }
void SetPendingSnipes(SnipeListPtr list) { state().pending = std::move(list); }

QDateTime LastRefresh() { return state().lastRefresh; }
void SetLastRefresh(const QDateTime& localTime) { state().lastRefresh = localTime; }
QDateTime ZeroDate() { return lw::wallTime(1899, 12, 30); }

std::optional<QString> FailureOf(const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const lw::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

int WarningMinutesFromText(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return DefaultWarningMinutes;
    const double minutes = std::clamp(m.captured(1).toDouble(), 0.0, double(MaxWarningMinutes));
    return static_cast<int>(std::nearbyint(minutes));
}

int WarningMinutes() {
    return WarningMinutesFromText(LWTypeLibrary::LWGetSetting(SettingsSection, QStringLiteral("SnipeMinutesWarning"),
                                                              QString::number(DefaultWarningMinutes)));
}

bool AutoConnect() {
    return LWParseEngine::mMain::SettingIsTrue(SettingsSection, QStringLiteral("AutoConnect"), QStringLiteral("FALSE"));
}

qint64 ClockDriftMs() {
    const lw::Clock& clock = lw::Clock::instance();
    const QDateTime wall = clock.now();
    const qint64 monotonic = clock.monotonicMs();
    ClockReference& ref = state().reference;
    // The measurement itself is the reference, so a clock set right after it is seen too;
    // before any measurement in this run, the first time the site time was asked for here.
    const qint64 sinceMs = LWParseEngine::cEBayClock::MsSinceSynchronized();
    if (sinceMs >= 0)
        ref = {true, LWParseEngine::cEBayClock::LastSynchronized(), monotonic - sinceMs};
    else if (!ref.taken)
        ref = {true, wall, monotonic};
    const qint64 drift = ref.wall.msecsTo(wall) - (monotonic - ref.monotonicMs);
    return std::llabs(drift) < ClockJumpMs ? 0 : drift;
}

QDateTime SiteNow() {
    // A clock object loads the stored offset when none was measured in this run yet.
    const LWParseEngine::cEBayClock clock;
    const qint64 drift = ClockDriftMs();
    return lw::Clock::instance().now().addSecs(LWParseEngine::cEBayClock::Offset()).addMSecs(-drift);
}

qint64 MinuteBoundaries(const QDateTime& from, const QDateTime& to) { return minuteNumber(to) - minuteNumber(from); }

void ResetForTesting() {
    state() = State{};
    Context().Reset();
}

} // namespace LWProcesses::mMain
