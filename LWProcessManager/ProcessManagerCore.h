#pragma once

#include "LWProcessManager/cProcessDetail.h"
#include "LWTypeLibrary/IProcess.h"

#include <QObject>
#include <memory>

namespace lw {
class Timer;
}

namespace LWProcessManager {

using DetailPtr = std::shared_ptr<cProcessDetail>;

// The system's one scheduler, without its tree. Primary processes run on every tick, even
// while automatic execution is paused; system processes only on request; every other
// process is timed by its record in table Processes. Requested and timed processes go
// through one run queue, one at a time: a run ends when any completion is reported.
//
// Automatic execution is the setting ProcessManager/IsRunning, read anew at each use.
// The tick comes every 2500 ms from an lw::Clock timer once RefreshRecords has run.
class ProcessManagerCore : public QObject, public LWTypeLibrary::IProcessManager {
    Q_OBJECT
public:
    static constexpr int TickMs = 2500;

    explicit ProcessManagerCore(QObject* parent = nullptr);
    ~ProcessManagerCore() override;

    // A key already registered fails with the collection's duplicate-key error.
    void Add(LWTypeLibrary::IProcessPtr process) override;
    // A key that is not registered fails; otherwise the process leaves every list.
    void Remove(const QString& key) override;
    // Asks the current process to stop; it stays current until a completion comes.
    void Cancel() override;
    // Queues a registered process, enabled or not, paused or not. Unknown keys and keys
    // already waiting are ignored.
    void Execute(const QString& key) override;
    // Ends the current run whatever `key` names, starts the next waiting process, then
    // records the completion of `key` and queues its enabled child.
    void ProcessComplete(const QString& key) override;

    // Shows and stores the run state and starts the tick.
    void RefreshRecords();
    // Automatic execution runs (true) or is paused.
    bool Enabled() const;
    void SetEnabled(bool on) { SetRunning(on); }
    void SetRunning(bool on);
    // One tick of the timer.
    void Tick();
    void QueueProcess(const QString& key);

    const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& AllProcesses() const { return m_all; }
    const LWTypeLibrary::Collection<cProcessDetail>& Details() const { return m_details; }
    const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& RunQueue() const { return m_runQueue; }
    LWTypeLibrary::IProcessPtr CurrentProcess() const { return m_current; }
    QString StatusText() const { return m_status; }
    bool IsTicking() const;

signals:
    // The status line, and the picture beside it (running or paused).
    void statusChanged(const QString& text);
    void runningChanged(bool running);
    void processRemoved(const QString& key);

private:
    void runNextProcess();
    void setStatus(const QString& text);
    // Runs `process`; a failure is reported as status and goes no further.
    void execute(const LWTypeLibrary::IProcessPtr& process);

    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> m_all;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> m_primary;
    LWTypeLibrary::Collection<cProcessDetail> m_details;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> m_runQueue;
    LWTypeLibrary::IProcessPtr m_current;
    QString m_status;
    std::unique_ptr<lw::Timer> m_tick;
};

// Whether making `childKey` the child of `parentKey` keeps the chains free of cycles:
// false when the chain from `childKey` leads back to `parentKey`, or runs into a cycle of
// its own (such a chain would queue its processes for ever).
bool CheckChildChain(const QString& parentKey, const QString& childKey,
                     const LWTypeLibrary::Collection<cProcessDetail>& details);

// The run state and the other settings of section ProcessManager.
QString ProcessSetting(const QString& key, const QString& defaultValue);
void SetProcessSetting(const QString& key, const QString& value);
// A setting's text read as a Boolean: "True"/"False" in any case, or a number (0 false).
bool SettingIsTrue(const QString& text, bool defaultValue);
// The number a setting's text starts with, rounded to a whole number (a half to the even
// neighbour); `defaultValue` when it starts with none.
int LeadingWholeNumber(const QString& text, int defaultValue);

} // namespace LWProcessManager
