/*
 * Holds the scheduler and the helpers for its settings section. Add files each process in the list
 * of all processes and, by subject, in the primary list or under a timing record; requests, due
 * records and children all join one run queue. runNextProcess moves the queue's head into
 * m_current only while nothing is current, and ProcessComplete clears it, starts the next, then
 * queues the finished process's enabled child. Tick, started by RefreshRecords, queues due records
 * while automatic execution is on and calls each primary process directly.
 */
#include "LWProcessManager/ProcessManagerCore.h"

#include "LWProcessManager/Library.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

using LWTypeLibrary::IProcessPtr;

namespace LWProcessManager {

namespace {
const QString Section = QStringLiteral("ProcessManager");
}

QString ProcessSetting(const QString& key, const QString& defaultValue) {
    return LWTypeLibrary::LWGetSetting(Section, key, defaultValue);
}

void SetProcessSetting(const QString& key, const QString& value) {
    // A failed write is shown as status instead of thrown, so SetRunning still completes after it.
    try {
        LWTypeLibrary::LWSetSetting(Section, key, value);
    } catch (const lw::Error& e) {
        ReportStatus(e.description());
    }
}

// Example: " TRUE " gives true, "0.0" gives false, "2" gives true, and "yes" or an empty text
// gives defaultValue, being neither word nor number.
bool SettingIsTrue(const QString& text, bool defaultValue) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok ? n != 0 : defaultValue;
}

int LeadingWholeNumber(const QString& text, int defaultValue) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return defaultValue;
    // The clamp keeps the cast within int range; nearbyint in the default rounding mode rounds
    // halves to even, so "7.5 items" gives 8, "2.5" gives 2 and ".4" gives 0.
    const double n = std::clamp(m.captured(1).toDouble(), -1e9, 1e9);
    return static_cast<int>(std::nearbyint(n));
}

ProcessManagerCore::ProcessManagerCore(QObject* parent)
    : QObject(parent), m_tick(lw::Clock::instance().createTimer([this] { Tick(); })) {}

ProcessManagerCore::~ProcessManagerCore() { m_tick->stop(); }

bool ProcessManagerCore::IsTicking() const { return m_tick->isActive(); }

void ProcessManagerCore::Add(IProcessPtr process) {
    if (!process)
        return;
    const QString key = process->Key();
    // m_all comes first: a duplicate key fails here, before any other list is touched.
    m_all.Add(process, key);
    const QString subject = process->Subject();
    // System processes stay in m_all only, so they run only when queued by key.
    if (subject == LWTypeLibrary::SystemProcessesSubject)
        return;
    if (subject == LWTypeLibrary::PrimaryProcessesSubject) {
        m_primary.TryAdd(process, key);
        return;
    }
    auto detail = std::make_shared<cProcessDetail>();
    detail->Load(key);
    m_details.TryAdd(detail, key);
}

void ProcessManagerCore::Remove(const QString& key) {
    if (!m_all.Remove(key))
        throw lw::Error(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("ProcessManager"));
    // The later steps look keys up in every list: a removed process leaves them all.
    m_primary.Remove(key);
    m_details.Remove(key);
    m_runQueue.Remove(key);
    emit processRemoved(key);
}

void ProcessManagerCore::Cancel() {
    // The local reference stays valid even if Cancel leads to ProcessComplete clearing m_current,
    // so the name can still be reported.
    if (IProcessPtr current = m_current) {
        try {
            current->Cancel();
        } catch (const std::exception& e) {
            ReportStatus(QStringLiteral("Process '%1' could not be cancelled: %2")
                             .arg(current->Name(), QString::fromUtf8(e.what())));
        }
    }
}

void ProcessManagerCore::Execute(const QString& key) { QueueProcess(key); }

void ProcessManagerCore::QueueProcess(const QString& key) {
    // Unknown keys add nothing and a key already queued is left alone; the queue still gets a
    // chance to start.
    if (IProcessPtr process = m_all.Item(key))
        m_runQueue.TryAdd(process, key);
    runNextProcess();
}

void ProcessManagerCore::runNextProcess() {
    // Nothing starts while a process is current, which keeps runs one at a time.
    if (m_runQueue.isEmpty() || m_current)
        return;
    IProcessPtr next = m_runQueue.At(0);
    // The head leaves the queue before it runs, so a completion reported from inside Execute
    // cannot start it twice.
    m_runQueue.Remove(m_runQueue.KeyAt(0));
    m_current = next;
    setStatus(QStringLiteral("Status: Running '") + next->Name() + QLatin1Char('\''));
    // The process may report its completion before Execute returns, which starts the
    // next one from in here; nothing below relies on state from before the call.
    execute(next);
}

void ProcessManagerCore::ProcessComplete(const QString& key) {
    setStatus(Enabled() ? QStringLiteral("Status: Watching Processes")
                        : QStringLiteral("Status: Auto-Execution Paused"));
    // Example: A completes with B waiting and child C enabled: B starts here first, and C joins
    // the queue behind it afterwards.
    m_current.reset();
    runNextProcess();

    const DetailPtr detail = m_details.Item(key);
    // Primary and system processes have no timing record, so their completions end here.
    if (!detail)
        return;
    detail->Executed();
    const QString child = detail->ChildProcess;
    if (child.isEmpty())
        return;
    // A child without a timing record (not registered, or not a timed process) is skipped.
    const DetailPtr childDetail = m_details.Item(child);
    if (!childDetail)
        return;
    if (childDetail->Enabled) {
        QueueProcess(child);
    } else {
        const IProcessPtr childProcess = m_all.Item(child);
        ReportStatus(QStringLiteral("Child Process ") + (childProcess ? childProcess->Name() : child) +
                     QStringLiteral(" not enabled and not executed."));
    }
}

void ProcessManagerCore::Tick() {
    // Whatever keeps the timed processes from their turn shows in the status line; the
    // primary processes (the snipe check among them) run on regardless.
    try {
        if (Enabled()) {
            // Copies: the processes started here may change the lists before the loop ends.
            const auto details = m_details.entries();
            for (const auto& entry : details) {
                const DetailPtr& d = entry.item;
                // Each enabled record whose timing is due is marked as executing, then queued; one
                // already waiting is not queued twice.
                if (d->Enabled && d->IsTiming() && d->IsTimedOut()) {
                    d->Executing();
                    QueueProcess(d->Key);
                }
            }
        }
    } catch (const lw::Error& e) {
        ReportStatus(QStringLiteral("The scheduler could not start its timed processes: ") + e.description());
    } catch (const std::exception& e) {
        ReportStatus(QStringLiteral("The scheduler could not start its timed processes: ") +
                     QString::fromLocal8Bit(e.what()));
    }
    // Outside the try and the Enabled check: primary processes run every tick, each guarded by
    // execute so one failure does not stop the rest.
    const auto primaries = m_primary.entries();
    for (const auto& entry : primaries)
        execute(entry.item);
}

void ProcessManagerCore::execute(const IProcessPtr& process) {
    // Every kind of exception becomes a status line, so none escapes into the timer or the queue.
    QString failure;
    try {
        process->Execute();
        return;
    } catch (const lw::Error& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    ReportStatus(QStringLiteral("Process '%1' failed: %2").arg(process->Name(), failure));
}

bool ProcessManagerCore::Enabled() const {
    return SettingIsTrue(ProcessSetting(QStringLiteral("IsRunning"), QStringLiteral("True")), true);
}

void ProcessManagerCore::SetRunning(bool on) {
    emit runningChanged(on);
    setStatus(on ? QStringLiteral("Status: Watching Processes") : QStringLiteral("Status: Auto-Execution Paused"));
    SetProcessSetting(QStringLiteral("IsRunning"), on ? QStringLiteral("True") : QStringLiteral("False"));
}

void ProcessManagerCore::RefreshRecords() {
    SetRunning(Enabled());
    m_tick->start(TickMs);
}

void ProcessManagerCore::setStatus(const QString& text) {
    m_status = text;
    emit statusChanged(text);
}

// Names compare case-insensitively. Example: with B's child C and C's child A, making B the child
// of A returns false; if C has no child or no record, it returns true.
bool CheckChildChain(const QString& parentKey, const QString& childKey,
                     const LWTypeLibrary::Collection<cProcessDetail>& details) {
    if (childKey.compare(parentKey, Qt::CaseInsensitive) == 0)
        return false;
    QSet<QString> seen{childKey.toUpper()};
    QString key = childKey;
    for (;;) {
        const DetailPtr d = details.Item(key);
        const QString next = d ? d->ChildProcess : QString();
        if (next.isEmpty())
            return true;
        if (next.compare(parentKey, Qt::CaseInsensitive) == 0)
            return false;
        // seen holds every key visited, so a cycle that does not pass through parentKey still ends
        // the walk instead of looping for ever.
        if (seen.contains(next.toUpper()))
            return false;
        seen.insert(next.toUpper());
        key = next;
    }
}

} // namespace LWProcessManager
