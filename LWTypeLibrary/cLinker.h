#pragma once

#include "LWTypeLibrary/IDownloadable.h"

#include <QObject>
#include <QString>

namespace LWTypeLibrary {

// The events of the relay. The host's main window is the one listener; every event is
// delivered synchronously, inside the cLinker call that raised it, and a handler may make
// further requests before it returns. String arguments are references to the relay's own
// copies, so a handler's change does not reach the caller.
class cLinkerEvents : public QObject {
    Q_OBJECT
signals:
    void PlaySound(const QString& sWavFile);
    void Navigate(QString& Url);
    void NavigateText(QString& HTML);
    void ExecuteProcess(QString& Key);
    void ProcessComplete(QString& Key);
    void CancelDownloadRequested();
    void DownloadRequested(const LWTypeLibrary::IDownloadablePtr& Downloadable);
    void DownloadsRequested(const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& Downloadables);
    void StatusChange(QString& Status, short& Level);
    void ShutDownRequested();
    void RestartRequested();
    void SendMessage(QString& Message, QString& Component);
};

// The one channel through which components ask the host for shared services. It does no
// work of its own: each method raises the event of the same name on events() and returns
// when every handler has returned. A request nobody listens to goes nowhere.
class cLinker {
public:
    cLinker() = default;
    cLinker(const cLinker&) = delete;
    cLinker& operator=(const cLinker&) = delete;

    cLinkerEvents* events() { return &m_events; }

    void Navigate(QString Url) { emit m_events.Navigate(Url); }
    void NavigateText(QString HTML) { emit m_events.NavigateText(HTML); }
    void ExecuteProcess(QString Key) { emit m_events.ExecuteProcess(Key); }
    void ProcessComplete(QString Key) { emit m_events.ProcessComplete(Key); }
    void CancelDownloadRequested() { emit m_events.CancelDownloadRequested(); }
    void DownloadRequested(const IDownloadablePtr& Downloadable) { emit m_events.DownloadRequested(Downloadable); }
    void DownloadsRequested(const Collection<IDownloadable>& Downloadables) {
        emit m_events.DownloadsRequested(Downloadables);
    }
    void StatusChange(QString Status, short Level = 0) { emit m_events.StatusChange(Status, Level); }
    void SendMessage(QString Message, QString Component) { emit m_events.SendMessage(Message, Component); }
    void ShutDownRequested() { emit m_events.ShutDownRequested(); }
    void RestartRequested() { emit m_events.RestartRequested(); }
    void PlaySound(const QString& sWavFile) { emit m_events.PlaySound(sWavFile); }

private:
    cLinkerEvents m_events;
};

} // namespace LWTypeLibrary
