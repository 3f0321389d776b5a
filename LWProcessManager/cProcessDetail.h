#pragma once

#include <QDateTime>
#include <QString>

namespace LWProcessManager {

// The scheduler's record of one timed process: its row of table Processes (whether the
// timer may queue it, its interval, its child and its last completion) plus, in memory,
// the countdown to its next timed run and a mark set while the timer's run is pending.
//
// The countdown runs on lw::Clock's boot time: a wall clock set back (the end of
// daylight-saving time, a synchronisation, the user) or forward neither holds a process back
// nor runs it early, and the time the machine was suspended counts, so that a process due
// during a suspend runs at the resume. LastExecution, which the row keeps and the tree and
// editor show, is the local wall-clock time of the last completion.
class cProcessDetail {
public:
    QString Key;
    QString ChildProcess;    // empty: none
    QDateTime LastExecution; // null: never run
    bool Enabled = true;
    // The local wall-clock time the countdown pointed at when it last started; shown only,
    // the countdown itself does not read it.
    QDateTime NextExecution;

    // Interval in seconds (0: no timer). Writing it restarts the countdown from now.
    int SecondsDelay() const { return m_delay; }
    void SetSecondsDelay(int seconds);

    void Executing() { m_executing = true; }
    // Records a completion: last run now, the row saved, the countdown restarted.
    void Executed();
    bool IsTiming() const { return !m_executing && m_delay > 0; }
    bool IsTimedOut() const;
    // Whole seconds to the next timed run (negative once overdue); 999999 without a timer.
    int SecondsLeft() const;

    // Reads the row of `key`; a missing row or column keeps the defaults. Never writes.
    void Load(const QString& key);
    // Writes the record into its row, adding the row when missing. Failures leave the
    // in-memory values as they are: the schedule goes on with them.
    void Save();

private:
    // Starts the countdown of the interval from now.
    void restartCountdown();

    int m_delay = 0;
    bool m_executing = false;
    qint64 m_dueMs = 0; // boot time
};

} // namespace LWProcessManager
