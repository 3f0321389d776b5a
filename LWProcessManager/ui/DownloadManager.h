#pragma once

#include "LWProcessManager/DownloadManagerCore.h"

#include <QWidget>

class QFrame;
class QTreeWidget;

namespace LWProcessManager {

// The download control the main window hosts: the waiting and the running requests in two
// lists, the running ones with their progress. It only shows a downloader that runs
// without it: the core is the program's, and outlives the control. Requests made before
// the control was shown are not listed.
class DownloadManager : public QWidget {
    Q_OBJECT
public:
    explicit DownloadManager(DownloadManagerCore& core, QWidget* parent = nullptr);

    DownloadManagerCore* core() { return &m_core; }

private:
    static void removeRow(QTreeWidget* list, const QString& key);

    DownloadManagerCore& m_core;
    QFrame* Frame;
    QTreeWidget* lvwWaiting;
    QTreeWidget* lvwDownloading;
};

} // namespace LWProcessManager
