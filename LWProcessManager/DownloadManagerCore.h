#pragma once

#include "LWTypeLibrary/IDownloadable.h"

#include "LWProcessManager/SingleUseReads.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <deque>
#include <memory>
#include <vector>

namespace LWProcessManager {

// The system's one downloader, without its lists: requests wait by key in arrival order
// and start while fewer than MaxDownloads run; a high-priority request (a bid) starts at
// once, outside the queue and the limit, on a connection of its own that is never used
// twice (SingleUseReads: a bid's confirmation must reach the site once). Each read streams
// into a temporary file in the data folder's TEMP, which is removed once the requester's
// Complete has returned; a read whose requester asks for it (InMemory: a bid's pages) is
// kept in memory instead, so that a full disk never stops it, and is cut at its limit (the
// requester gets its start). A read that could not be kept for want of room says that the
// disk is full.
//
// Every request handed in is answered exactly once: by Complete (through CompleteFrom, with
// the address the answer came from after any redirect; a read kept in memory through
// CompleteInMemoryFrom or CompleteInMemoryCutFrom, with it too) or Error, or by Refused when it is
// turned away unstarted because its key is already pending (DuplicateRequestPrefix) or
// because Cancel dropped it while it waited.
// The signals carry what the DownloadManager control shows in its two lists.
class DownloadManagerCore : public QObject, public LWTypeLibrary::IDownloadManager {
    Q_OBJECT
public:
    // The limit comes from the setting ProcessManager/MaxDownloads, read once here.
    explicit DownloadManagerCore(QObject* parent = nullptr);
    DownloadManagerCore(int maxDownloads, QObject* parent = nullptr);
    // Running reads are aborted; nothing is answered any more at the end of the run.
    ~DownloadManagerCore() override;

    void Download(LWTypeLibrary::IDownloadablePtr item) override;
    void DownloadCollection(const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& downloads) override;
    // Drops every waiting request and every running one but those of high priority (a bid
    // that has left cannot be called back, and its outcome must be recorded), answering
    // each dropped request with Error.
    void Cancel() override;

    int MaxDownloads() const { return m_maxDownloads; }
    // How long a queued read may go without a byte before it is stopped as failed, read from
    // the setting ProcessManager/ReadStallSeconds when each read starts.
    static constexpr int DefaultStallSeconds = 60;
    static int StoredStallSeconds();
    // How long a bid's read may go without a byte before it fails (SingleUseReads); tests
    // shorten it.
    void SetStallSeconds(long seconds) { m_highReads.SetStallSeconds(seconds); }
    // The certificates a bid's site must chain to (tests serve https of their own).
    void SetCaFile(const QString& path) { m_highReads.SetCaFile(path); }
    int WaitingCount() const { return static_cast<int>(m_waiting.size()); }
    int RunningCount() const { return static_cast<int>(m_running.size()); }

    static QString CancelledText();

signals:
    // An enabled request joined or left the waiting queue.
    void waitingAdded(const QString& key, const QString& description);
    void waitingRemoved(const QString& key);
    // A read started (its progress text is "0%") or ended.
    void runningAdded(const QString& key, const QString& description);
    void runningRemoved(const QString& key);
    void progressChanged(const QString& key, const QString& text);
    // A read started while nothing was pending; both queues were found empty.
    void DownloadsBegun();
    void DownloadsComplete();

private:
    struct Transfer;
    struct Waiting {
        LWTypeLibrary::IDownloadablePtr item;
        QString key;
        bool enabled = true;
    };

    bool isPending(const QString& key) const;
    bool accept(const LWTypeLibrary::IDownloadablePtr& item);
    void startDownloads();
    void startDownload(const LWTypeLibrary::IDownloadablePtr& item, const LWTypeLibrary::DownloadItemType& data);
    void onProgress(Transfer* t);
    static bool store(Transfer* t, const QByteArray& data);
    static void noteWriteFailure(Transfer* t, const QString& what);
    static bool tooLarge(Transfer* t, qint64 arriving);
    static bool cutAtLimit(Transfer* t, const QByteArray& arriving);
    void watch(Transfer* t, const LWTypeLibrary::DownloadItemType& d);
    static void stop(Transfer* t, const QString& reason);
    void onFinished(Transfer* t);
    std::unique_ptr<Transfer> takeRunning(Transfer* t);
    void checkDownloadsDone();
    void answerComplete(const LWTypeLibrary::IDownloadablePtr& item, const QString& fileName,
                        const QString& finalAddress);
    void answerCompleteInMemory(const LWTypeLibrary::IDownloadablePtr& item, const QByteArray& body,
                                const QString& finalAddress);
    void answerCompleteInMemoryCut(const LWTypeLibrary::IDownloadablePtr& item, const QByteArray& firstBytes,
                                   const QString& description, const QString& finalAddress);
    void answerError(const LWTypeLibrary::IDownloadablePtr& item, const QString& description);
    void answerRefused(const LWTypeLibrary::IDownloadablePtr& item, const QString& description);

    QNetworkAccessManager m_network;
    SingleUseReads m_highReads;
    std::deque<Waiting> m_waiting;
    std::vector<std::unique_ptr<Transfer>> m_running;
    int m_maxDownloads;
    bool m_cancelling = false;
    bool m_begun = false;
    std::vector<std::unique_ptr<PageRead>> m_endedReads; // deleted soon, and before the readers
};

// The number a stored MaxDownloads stands for: its leading number rounded, at least 1;
// 5 when it does not start with one.
int MaxDownloadsFromText(const QString& text);
// The limit the setting ProcessManager/MaxDownloads holds now.
int StoredMaxDownloads();

} // namespace LWProcessManager
