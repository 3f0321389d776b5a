#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace lw {
class Timer;
}

namespace LWTypeLibrary {
class cLinker;
class IDownloadManager;
class IProcessManager;
class IStatusManager;
} // namespace LWTypeLibrary

namespace LWSnipeManager {

// What the relay needs of the main window.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // The first panel of the status bar.
    virtual void ShowStatusText(const QString& text) = 0;
    // The embedded browser.
    virtual void Navigate(const QString& url) = 0;
    virtual void ShowPage(const QString& html, const QUrl& baseUrl) = 0;
    // Shows the window, also when it was hidden for the tray.
    virtual void ShowWindow() = 0;
    // Unloads the window: its unload handling ends the components, and the program ends.
    virtual void Unload() = 0;
};

// The handlers of the relay's requests come in two halves. This one serves what snipes need
// whether a window is there or not: downloads, processes and sounds reach the program's
// downloader, scheduler and sound player. A handler's failure is sent on as a status line
// and goes no further, so the component that asked carries on.
class EngineRelay : public QObject {
    Q_OBJECT
public:
    EngineRelay(LWTypeLibrary::cLinker& linker, LWTypeLibrary::IProcessManager& scheduler,
                LWTypeLibrary::IDownloadManager& downloader, QObject* parent = nullptr);
    ~EngineRelay() override;

private:
    void onPlaySound(const QString& file);

    LWTypeLibrary::cLinker& m_linker;
    LWTypeLibrary::IProcessManager& m_scheduler;
    LWTypeLibrary::IDownloadManager& m_downloader;
};

// The window's half: status lines, the browser, showing and unloading the window. A
// handler's failure is shown as a status line and goes no further.
class RequestRelay : public QObject {
    Q_OBJECT
public:
    RequestRelay(LWTypeLibrary::cLinker& linker, ShellWindow& window, LWTypeLibrary::IStatusManager& statusWindow,
                 QObject* parent = nullptr);
    ~RequestRelay() override;

    // The address bar's Enter key: "snipes" asks the standard processes for their summary;
    // any other text is navigated to.
    void RunAddressBarCommand(const QString& text);

    // Set when a restart through the launcher was requested and the window was unloaded for it.
    bool RestartRequested() const { return m_restart; }
    // A restart waits while a snipe is inside its monitoring window, or an editor holds
    // changes not saved.
    bool RestartPostponed() const { return m_restartPostponed; }

    // The address that pages shown from text take as their base: the auction site's item host.
    static QUrl SiteBaseUrl();

private:
    void onStatusChange(const QString& status);
    void onRestartRequested();

    LWTypeLibrary::cLinker& m_linker;
    ShellWindow& m_window;
    LWTypeLibrary::IStatusManager& m_statusWindow;
    bool m_restart = false;
    bool m_restartPostponed = false;
    bool m_unreadableAccepted = false; // the user let the restart go ahead over unreadable snipes
    QString m_postponedText;
    std::unique_ptr<lw::Timer> m_restartRetry;
};

} // namespace LWSnipeManager
