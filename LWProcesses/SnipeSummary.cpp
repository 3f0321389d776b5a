/*
 * Counts the pending snipes by state and posts one status line per count.
 */
#include "LWProcesses/SnipeSummary.h"

#include "LWProcesses/cSnipe.h"
#include "LWProcesses/mMain.h"

namespace LWProcesses {

void ShowSnipes() {
    int total = 0, busy = 0, nearing = 0, completed = 0;
    try {
        if (const SnipeListPtr list = mMain::PendingSnipes()) {
            total = list->Count();
            const int warningSeconds = mMain::WarningMinutes() * 60;
            for (const auto& entry : *list) {
                busy += entry->Busy ? 1 : 0;
                // With a warning of 3 minutes the window is 180 seconds; an entry past its send
                // time counts as both nearing and completed.
                nearing += entry->NearingCompletion(mMain::SiteNow(), warningSeconds) ? 1 : 0;
                completed += entry->Complete(mMain::SiteNow()) ? 1 : 0;
            }
        }
    } catch (...) {
        // The counts so far are shown.
    }
    const struct {
        int count;
        const char* text;
    } lines[] = {
        {total, " Snipes to Send within the hour."},
        {busy, " Snipes are Busy."},
        {nearing, " Snipes nearing completion."},
        {completed, " Snipes completed."},
    };
    for (const auto& line : lines) {
        // Each line is posted on its own, so one failing post leaves the others.
        try {
            mMain::Context().Status(QString::number(line.count) + QLatin1String(line.text));
        } catch (...) {
        }
    }
}

} // namespace LWProcesses
