#pragma once

#include "LWProcessManager/DownloadManagerCore.h"

#include <QWidget>

class QFrame;
class QTreeWidget;

namespace LWProcessManager {

// The download control the main window hosts: the waiting and the running requests in two
// lists, the running ones with their progress. The downloading itself is its core's.
class DownloadManager : public QWidget, public LWTypeLibrary::IDownloadManager {
    Q_OBJECT
public:
    // The core's limit comes from the setting ProcessManager/MaxDownloads, read once here.
    explicit DownloadManager(QWidget* parent = nullptr);

    DownloadManagerCore* core() { return m_core; }

    void DownloadCollection(const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& downloads) override {
        m_core->DownloadCollection(downloads);
    }
    void Download(LWTypeLibrary::IDownloadablePtr item) override { m_core->Download(std::move(item)); }
    void Cancel() override { m_core->Cancel(); }

private:
    static void removeRow(QTreeWidget* list, const QString& key);

    DownloadManagerCore* m_core;
    QFrame* Frame;
    QTreeWidget* lvwWaiting;
    QTreeWidget* lvwDownloading;
};

} // namespace LWProcessManager
