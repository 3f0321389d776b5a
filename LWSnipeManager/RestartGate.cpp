/*
 * Answers whether a restart may go ahead now. CheckSnipeWindow counts the user's watching snipes
 * that fall due within the monitoring window by the site clock, and EditorsWithUnsavedChanges asks
 * the installed editors probe. Tests can replace the snipe check through SetSnipeWindowProbe.
 * UnreadableSnipesAccepted sets a process-wide flag for its lifetime, which the relay reads.
 */
#include "LWSnipeManager/RestartGate.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <cmath>

namespace LWSnipeManager {

namespace {

std::function<bool()>& probeOverride() {
    static std::function<bool()> probe;
    return probe;
}

// The monitoring window as the snipe check reads it: the whole minutes the setting starts
// with, within 0 to 30; 3 when it starts with none.
int warningSeconds() {
    const std::optional<double> minutes = LeadingNumber(LWTypeLibrary::LWGetSetting(
        QStringLiteral("GenProcesses"), QStringLiteral("SnipeMinutesWarning"), QStringLiteral("3")));
    // "5.7" gives 6 minutes, 360 s; "45" is held to 30, 1800 s; text with no leading number gives
    // 180 s.
    return static_cast<int>(std::nearbyint(std::clamp(minutes.value_or(3.0), 0.0, 30.0))) * 60;
}

// Binds the site time twice and the window in seconds. A snipe is due when its auction has not
// ended and the seconds left are at most Sni_SnipeTime plus the window: 150 left, snipe time 10
// and window 180 is due.
const QString kDueSoon = QStringLiteral(
    "SELECT COUNT(*) AS Due FROM WatchAuctions INNER JOIN (Users INNER JOIN Snipes ON Users.Usr_UserName = "
    "Snipes.Sni_Bidder) ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction "
    "WHERE Snipes.Sni_Status = 'WATCHING' AND WatchAuctions.WAuc_EndTime > ? "
    "AND (strftime('%s', WatchAuctions.WAuc_EndTime) - strftime('%s', ?)) <= Snipes.Sni_SnipeTime + ?");

bool g_unreadableAccepted = false;

} // namespace

UnreadableSnipesAccepted::UnreadableSnipesAccepted() { g_unreadableAccepted = true; }
UnreadableSnipesAccepted::~UnreadableSnipesAccepted() { g_unreadableAccepted = false; }
bool UnreadableSnipesAccepted::Active() { return g_unreadableAccepted; }

void SetSnipeWindowProbe(std::function<bool()> probe) { probeOverride() = std::move(probe); }

namespace {
std::function<QStringList()>& editorsProbe() {
    static std::function<QStringList()> probe;
    return probe;
}
} // namespace

QStringList EditorsWithUnsavedChanges() { return editorsProbe() ? editorsProbe()() : QStringList(); }

void SetUnsavedEditorsProbe(std::function<QStringList()> probe) { editorsProbe() = std::move(probe); }

SnipeWindowState CheckSnipeWindow(QString* why) {
    // An installed probe answers alone and never yields Unreadable.
    if (probeOverride())
        return probeOverride()() ? SnipeWindowState::SnipeDue : SnipeWindowState::Clear;
    if (!Context().Connection())
        return SnipeWindowState::Clear;
    try {
        QDateTime siteNow = LWParseEngine::cEBayClock().Time();
        // Milliseconds are dropped so the bound time is a whole second.
        siteNow = siteNow.addMSecs(-siteNow.time().msec());
        const lw::ado::RecordsetPtr rs =
            Context().Connection()->Execute(kDueSoon, {siteNow, siteNow, warningSeconds()});
        // No row counts as not due.
        const bool due = !rs->Eof() && rs->Collect(QStringLiteral("Due")).toLongLong() > 0;
        rs->Close();
        return due ? SnipeWindowState::SnipeDue : SnipeWindowState::Clear;
    } catch (const std::exception& e) {
        if (why)
            *why = DescriptionOf(e);
        return SnipeWindowState::Unreadable;
    }
}

} // namespace LWSnipeManager
