#include "LWProcesses/mMain.h"

#include "LWParseEngine/mMain.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace LWProcesses::mMain {
namespace {

struct State {
    SnipeListPtr pending;
    QDateTime lastRefresh = ZeroDate();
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

int WarningMinutes() { return WarningMinutesFromText(Keys::SnipeMinutesWarning.Get()); }

bool AutoConnect() { return LWParseEngine::mMain::SettingIsTrue(Keys::AutoConnect); }

qint64 MinuteBoundaries(const QDateTime& from, const QDateTime& to) { return minuteNumber(to) - minuteNumber(from); }

void ResetForTesting() {
    state() = State{};
    Context().Reset();
}

} // namespace LWProcesses::mMain
