#pragma once

#include "LWTypeLibrary/IProcess.h"

#include <functional>

namespace LWSnipeManager {

// The process "CHECKUPDATES" and the start-up decision whether to run it.
//
// A run fetches the component list of every update source (gUpdateables) through the
// download manager; cComponentGetter and cComponent carry the cycle on from the answers.
// The run asks the connection test without waiting for it and goes on from its answer (at
// once when the last test is recent); it reports its completion then, so the scheduler's
// queue is not held while the downloads go on. The day of the last check is stamped only when a whole cycle succeeded,
// so a failed check is tried again at the next start.
class cAutoUpdater : public LWTypeLibrary::IProcess {
public:
    // Whether the machine is online: Connected is asked by the start-up decision (it never
    // dials), Detected by the process (it may dial by its own setting).
    struct NetProbes {
        std::function<bool()> connected;
        std::function<bool()> detected;
    };
    // Replaces the parse engine's connection checks (tests); empty members restore them.
    static void SetNetProbes(NetProbes probes);

    // Called once by the start-up, after every component's start-up hook.
    void RunUpdateCheck();
    // Whole calendar days since the last successful check, 0 to 100; 100 when there is none.
    short DaysSinceLastRun() const;

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("CHECKUPDATES"); }
    QString Subject() const override { return QStringLiteral("Standard Processes"); }
    QString Description() const override {
        return QStringLiteral("Connects to Server and determines if updates to any components exist.  If configured "
                              "to do so, updates may be installed automatically or user may be prompted for approval.");
    }
    QString Name() const override { return QStringLiteral("Check for Updates"); }

private:
    // The run once the connection test has answered; the process may be gone by then.
    static void checkForUpdates(bool connected);
};

// The start-up decision from the schedule settings and the days since the last check.
bool UpdateCheckDue(bool onStart, bool none, bool weekly, bool daily, int days);

} // namespace LWSnipeManager
