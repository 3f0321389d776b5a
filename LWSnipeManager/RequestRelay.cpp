/*
 * Routes the linker's request signals to the program's parts. EngineRelay hands downloads,
 * processes and sounds to the downloader, scheduler and sound player, and RequestRelay hands
 * status lines, browsing, showing and unloading to the window. Most handlers run inside guarded,
 * so a std::exception becomes a status line instead of leaving the slot. A restart request is
 * checked against due snipes, bids awaiting answers and unsaved editors. While any of these holds,
 * a retry timer asks again; once none does, the relay marks the restart and unloads the window.
 */
#include "LWSnipeManager/RequestRelay.h"

#include "LWSnipeManager/SettingKeys.h"

#include "LWParseEngine/mMain.h"
#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/IDownloadable.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/IStatusManager.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Clock.h"

namespace LWSnipeManager {

using LWTypeLibrary::cLinkerEvents;

namespace {

// Runs a handler; its failure goes out as a status line.
template <class F> void guarded(LWTypeLibrary::cLinker& linker, F&& f) {
    // Only std::exception is caught; anything else leaves the slot.
    try {
        f();
    } catch (const std::exception& e) {
        linker.StatusChange(DescriptionOf(e), 1);
    }
}

} // namespace

EngineRelay::EngineRelay(LWTypeLibrary::cLinker& linker, LWTypeLibrary::IProcessManager& scheduler,
                         LWTypeLibrary::IDownloadManager& downloader, QObject* parent)
    : QObject(parent), m_linker(linker), m_scheduler(scheduler), m_downloader(downloader) {
    // The relay is each connection's context object, so the handlers stop when it is destroyed.
    cLinkerEvents* events = linker.events();
    connect(events, &cLinkerEvents::DownloadRequested, this, [this](const LWTypeLibrary::IDownloadablePtr& item) {
        guarded(m_linker, [&] { m_downloader.Download(item); });
    });
    connect(events, &cLinkerEvents::CancelDownloadRequested, this,
            [this] { guarded(m_linker, [&] { m_downloader.Cancel(); }); });
    connect(events, &cLinkerEvents::DownloadsRequested, this,
            [this](const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& items) {
                guarded(m_linker, [&] { m_downloader.DownloadCollection(items); });
            });
    connect(events, &cLinkerEvents::ExecuteProcess, this,
            [this](const QString& key) { guarded(m_linker, [&] { m_scheduler.Execute(key); }); });
    connect(events, &cLinkerEvents::ProcessComplete, this,
            [this](const QString& key) { guarded(m_linker, [&] { m_scheduler.ProcessComplete(key); }); });
    connect(events, &cLinkerEvents::PlaySound, this, [this](const QString& file) { onPlaySound(file); });
}

EngineRelay::~EngineRelay() = default;

void EngineRelay::onPlaySound(const QString& file) {
    // Read on every sound, so switching Sounds off takes effect at the next one; the key's default
    // is True.
    if (ReadBooleanSetting(Settings::Sounds))
        PlaySoundFile(file);
}

RequestRelay::RequestRelay(LWTypeLibrary::cLinker& linker, ShellWindow& window,
                           LWTypeLibrary::IStatusManager& statusWindow, QObject* parent)
    : QObject(parent), m_linker(linker), m_window(window), m_statusWindow(statusWindow) {
    cLinkerEvents* events = linker.events();
    // The short code is ignored; onStatusChange catches its own failures.
    connect(events, &cLinkerEvents::StatusChange, this,
            [this](const QString& status, short) { onStatusChange(status); });
    connect(events, &cLinkerEvents::Navigate, this,
            [this](const QString& url) { guarded(m_linker, [&] { m_window.Navigate(url); }); });
    connect(events, &cLinkerEvents::NavigateText, this, [this](const QString& html) {
        guarded(m_linker, [&] {
            // Shown first so the page appears even when the window was hidden for the tray.
            m_window.ShowWindow();
            m_window.ShowPage(html, SiteBaseUrl());
        });
    });
    // A plain shutdown: m_restart stays false.
    connect(events, &cLinkerEvents::ShutDownRequested, this, [this] { guarded(m_linker, [&] { m_window.Unload(); }); });
    connect(events, &cLinkerEvents::RestartRequested, this, [this] { onRestartRequested(); });
}

RequestRelay::~RequestRelay() = default;

void RequestRelay::onStatusChange(const QString& status) {
    // Both displays are tried; a failure here has nowhere further to be reported.
    try {
        m_window.ShowStatusText(status);
    } catch (...) {
    }
    try {
        m_statusWindow.SetStatus(status);
    } catch (...) {
    }
}

void RequestRelay::onRestartRequested() {
    // Checked before anything else, so a missing launcher aborts even when the restart would
    // otherwise be postponed.
    if (!FileExists(LauncherPath())) {
        m_linker.StatusChange(QStringLiteral("Launcher not found.  Restart aborted."), 1);
        // A reset or restore waiting for this restart would otherwise strike at some later start.
        for (const QString& text : DropDeferredDatabaseWork(QStringLiteral("the launcher was not found")))
            m_linker.StatusChange(text, 1);
        return;
    }
    QString why;
    const SnipeWindowState state = CheckSnipeWindow(&why);
    // Snipes that cannot be read hold back a restart the program asks for itself; one the
    // user asked for after being told so goes ahead, since it is what mends the database.
    if (UnreadableSnipesAccepted::Active())
        m_unreadableAccepted = true;
    // A bid whose answer is still to come: its outcome would be lost with the program.
    QStringList awaited;
    for (const auto& bid : AnswersAwaited())
        awaited << bid.auction;
    const QStringList editors = EditorsWithUnsavedChanges();
    // Any one of four reasons postpones the restart. The chain below names only the first that
    // holds, in the order: snipe due, unreadable snipes, awaited answer, unsaved editors.
    if (state == SnipeWindowState::SnipeDue || (state == SnipeWindowState::Unreadable && !m_unreadableAccepted) ||
        !awaited.isEmpty() || !editors.isEmpty()) {
        // Asked again until no snipe is about to go out and no editor holds changes; one
        // status line per reason.
        QString text;
        if (state == SnipeWindowState::SnipeDue)
            text = QStringLiteral("Restart postponed: a Snipe is about to be sent.  Lotwise restarts once no Snipe is "
                                  "due within its monitoring window.");
        else if (state == SnipeWindowState::Unreadable && !m_unreadableAccepted)
            text = QStringLiteral("Restart postponed: the Snipes could not be read (%1), so one may be about to be "
                                  "sent.  Lotwise restarts once they can be read and none is due.")
                       .arg(why);
        else if (!awaited.isEmpty())
            text = QStringLiteral("Restart postponed: the site has not yet answered the bid on auction %1.  Lotwise "
                                  "restarts once the answer has come.")
                       .arg(awaited.join(QStringLiteral(", ")));
        else
            text = QStringLiteral("Restart postponed: changes in %1 are not saved.  Lotwise restarts once they are "
                                  "saved or discarded.")
                       .arg(editors.join(QStringLiteral(", ")));
        // A status line is written only when the restart is first postponed or the reason changes,
        // so a retry every 15 s with the same snipe due writes nothing new.
        if (!m_restartPostponed || text != m_postponedText)
            m_linker.StatusChange(text, 1);
        m_postponedText = text;
        m_restartPostponed = true;
        // Made once and kept; it calls this method again, which rechecks every reason.
        if (!m_restartRetry)
            m_restartRetry = lw::Clock::instance().createTimer([this] { onRestartRequested(); });
        // Started only when not already running, with RestartRetryMs (15000 ms).
        if (!m_restartRetry->isActive())
            m_restartRetry->start(RestartRetryMs);
        return;
    }
    if (m_restartRetry)
        m_restartRetry->stop();
    m_restartPostponed = false;
    m_unreadableAccepted = false;
    // Set before Unload so it is already true while the unload handling runs and ends the program.
    m_restart = true;
    guarded(m_linker, [&] { m_window.Unload(); });
}

void RequestRelay::RunAddressBarCommand(const QString& text) {
    // Exact, case-sensitive match; "snipes" never reaches the browser, even when the standard
    // processes are missing or fail.
    if (text == QLatin1String("snipes")) {
        try {
            if (const auto processes = gSharers.Item(QStringLiteral("Standard Processes")))
                processes->ReceiveMessage(QStringLiteral("SHOWSNIPES"));
        } catch (...) {
        }
        return;
    }
    guarded(m_linker, [&] { m_window.Navigate(text); });
}

QUrl RequestRelay::SiteBaseUrl() {
    using LWParseEngine::mMain::SiteHost;
    // The trailing slash makes relative links in the shown page resolve under the site base rather
    // than replacing its last path segment.
    return QUrl(LWParseEngine::mMain::SiteBase(SiteHost::Item) + QLatin1Char('/'));
}

} // namespace LWSnipeManager
