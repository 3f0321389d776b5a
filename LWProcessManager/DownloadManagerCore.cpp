#include "LWProcessManager/DownloadManagerCore.h"

#include "LWProcessManager/Library.h"
#include "LWProcessManager/ProcessManagerCore.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <QtDebug>
#include <utility>

using LWTypeLibrary::DownloadItemType;
using LWTypeLibrary::IDownloadablePtr;

namespace LWProcessManager {

struct DownloadManagerCore::Transfer {
    IDownloadablePtr item;
    QString key;
    bool high = false;
    std::unique_ptr<PageRead> read; // stopped with the Transfer
    QTemporaryFile file;            // removed with the Transfer
    bool inMemory = false;          // the answer is kept in `body`, never in `file`
    QByteArray body;
    bool cut = false; // an answer kept in memory passed maxBytes: `body` holds its start
    bool writeFailed = false;
    QString writeFailure;
    qint64 received = 0;
    qint64 maxBytes = 0; // 0: no limit
    QString description;
    // A queued read's limits in time, on the process clock: no byte for stallMs, or not
    // ended deadlineMs after it began (0: none).
    std::unique_ptr<lw::Timer> watchdog;
    qint64 startedMs = 0;
    qint64 lastByteMs = 0;
    qint64 stallMs = 0;
    qint64 deadlineMs = 0;
};

namespace {

// ItemData is the requester's code: a failure there is that request's failure.
bool readItem(const IDownloadablePtr& item, DownloadItemType& data, QString& failure) {
    try {
        data = item->ItemData();
        return true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("The download request could not be read.");
    }
    return false;
}

bool sameKey(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// When this run began. A read's file older than that was left by a run that ended before
// its requester had it (a crash, a power cut); a bid's answer may echo the password.
const QDateTime kRunStarted = QDateTime::currentDateTimeUtc();

void removeReadsOfEarlierRuns() {
    const QDir folder(lw::dataPath(QStringLiteral("TEMP")));
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("download-*.tmp")}, QDir::Files | QDir::Hidden))
        if (file.lastModified() < kRunStarted)
            QFile::remove(file.absoluteFilePath());
}

} // namespace

int MaxDownloadsFromText(const QString& text) { return std::max(1, LeadingWholeNumber(text, 5)); }

int StoredMaxDownloads() {
    return MaxDownloadsFromText(ProcessSetting(QStringLiteral("MaxDownloads"), QStringLiteral("5")));
}

int DownloadManagerCore::StoredStallSeconds() {
    return std::max(
        1, LeadingWholeNumber(ProcessSetting(QStringLiteral("ReadStallSeconds"), QString::number(DefaultStallSeconds)),
                              DefaultStallSeconds));
}

QString DownloadManagerCore::CancelledText() { return QStringLiteral("Download request cancelled."); }

DownloadManagerCore::DownloadManagerCore(QObject* parent) : DownloadManagerCore(StoredMaxDownloads(), parent) {}

DownloadManagerCore::DownloadManagerCore(int maxDownloads, QObject* parent)
    : QObject(parent), m_maxDownloads(std::max(1, maxDownloads)) {
    removeReadsOfEarlierRuns();
}

DownloadManagerCore::~DownloadManagerCore() {
    for (auto& t : m_running)
        t->read->disconnect(this);
    m_running.clear();
    m_waiting.clear();
}

bool DownloadManagerCore::isPending(const QString& key) const {
    for (const Waiting& w : m_waiting)
        if (sameKey(w.key, key))
            return true;
    for (const auto& t : m_running)
        if (sameKey(t->key, key))
            return true;
    return false;
}

// Takes one request: a high one starts at once, any other joins the queue. Returns
// whether it joined the queue, so the caller runs a queue pass.
bool DownloadManagerCore::accept(const IDownloadablePtr& item) {
    if (!item)
        return false;
    DownloadItemType d;
    QString failure;
    if (!readItem(item, d, failure)) {
        answerError(item, failure);
        return false;
    }
    if (isPending(d.Key)) {
        answerRefused(item, QString::fromLatin1(LWTypeLibrary::DuplicateRequestPrefix) +
                                QStringLiteral(" \"%1\" is already waiting or running.").arg(d.Key));
        return false;
    }
    if (d.Priority == LWTypeLibrary::eDownloadPriorityHigh) {
        startDownload(item, d);
        return false;
    }
    if (m_cancelling) {
        answerRefused(item, CancelledText());
        return false;
    }
    m_waiting.push_back({item, d.Key, d.Enabled});
    if (d.Enabled)
        emit waitingAdded(d.Key, d.Description);
    return true;
}

void DownloadManagerCore::Download(IDownloadablePtr item) {
    if (accept(item))
        startDownloads();
}

void DownloadManagerCore::DownloadCollection(const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& downloads) {
    for (const IDownloadablePtr& item : downloads)
        accept(item);
    startDownloads();
}

// Fills the free places from the queue. A request that takes no place (disabled, or
// whose read could not start) leaves its place to the next one, so nothing is stranded.
void DownloadManagerCore::startDownloads() {
    while (!m_cancelling && !m_waiting.empty() && RunningCount() < m_maxDownloads) {
        const Waiting next = m_waiting.front();
        m_waiting.pop_front();
        if (next.enabled)
            emit waitingRemoved(next.key);
        DownloadItemType d;
        QString failure;
        if (readItem(next.item, d, failure))
            startDownload(next.item, d);
        else
            answerError(next.item, failure);
    }
}

void DownloadManagerCore::startDownload(const IDownloadablePtr& item, const DownloadItemType& d) {
    if (!d.Enabled) {
        answerComplete(item, QString(), d.Url);
        checkDownloadsDone();
        return;
    }
    const QUrl url(d.Url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        answerError(item, QStringLiteral("The address of \"%1\" is not an http or https address.").arg(d.Description));
        checkDownloadsDone();
        return;
    }
    // The file is made when the first bytes arrive, so that a request goes out before any
    // disk work (a bid's moment counts).
    auto transfer = std::make_unique<Transfer>();
    transfer->file.setFileTemplate(DownloadFolder() + QStringLiteral("/download-XXXXXX.tmp"));
    transfer->item = item;
    transfer->key = d.Key;
    transfer->high = d.Priority == LWTypeLibrary::eDownloadPriorityHigh;
    transfer->inMemory = d.InMemory;
    transfer->maxBytes = d.MaxBytes;
    if (d.InMemory && (transfer->maxBytes <= 0 || transfer->maxBytes > LWTypeLibrary::InMemoryLimit))
        transfer->maxBytes = LWTypeLibrary::InMemoryLimit;
    transfer->description = d.Description;
    Transfer* t = transfer.get();
    m_running.push_back(std::move(transfer));
    emit runningAdded(d.Key, d.Description);
    if (!m_begun) {
        m_begun = true;
        emit DownloadsBegun();
    }

    // Reads are never made synchronously: waiting for one would freeze the program.
    auto sink = [this, t](const QByteArray& data) {
        if (t->inMemory ? cutAtLimit(t, data) : tooLarge(t, data.size()))
            return false;
        if (!store(t, data))
            return false;
        if (!data.isEmpty()) {
            t->received += data.size();
            t->lastByteMs = lw::Clock::instance().monotonicMs();
            onProgress(t);
        }
        return true;
    };
    t->read = t->high ? m_highReads.Start(url, sink) : StartSharedRead(m_network, url, d.UseCache, sink);
    connect(t->read.get(), &PageRead::finished, this, [this, t] { onFinished(t); });
    // An answer announced larger than its limit is refused on its headers, before any of
    // its body is taken; one kept in memory is read up to its limit all the same.
    connect(t->read.get(), &PageRead::headersArrived, this, [t] {
        if (!t->inMemory && tooLarge(t, 0))
            t->read->Abort();
    });
    // A bid's read has its own stall limit (SingleUseReads) and must not be cut short here.
    if (!t->high)
        watch(t, d);
}

// Ends a queued read that stalls or outlives its deadline, with the reason: a server that
// sends nothing more, or a byte now and then, must not hold a place and a key for ever.
void DownloadManagerCore::watch(Transfer* t, const DownloadItemType& d) {
    lw::Clock& clock = lw::Clock::instance();
    const int stall = StoredStallSeconds();
    const int deadline = std::max(0, d.DeadlineSeconds);
    t->startedMs = t->lastByteMs = clock.monotonicMs();
    t->stallMs = qint64(stall) * 1000;
    t->deadlineMs = qint64(deadline) * 1000;
    t->watchdog = clock.createTimer([t, stall, deadline] {
        const qint64 now = lw::Clock::instance().monotonicMs();
        if (deadline > 0 && now - t->startedMs >= t->deadlineMs)
            stop(t, QStringLiteral("The read of \"%1\" did not end within %2 seconds and was stopped.")
                        .arg(t->description)
                        .arg(deadline));
        else if (now - t->lastByteMs >= t->stallMs)
            stop(t, QStringLiteral("No data arrived for %1 seconds: the read of \"%2\" was stopped.")
                        .arg(stall)
                        .arg(t->description));
    });
    const qint64 shortest = deadline > 0 ? std::min(t->stallMs, t->deadlineMs) : t->stallMs;
    t->watchdog->start(static_cast<int>(std::clamp<qint64>(shortest / 4, 10, 1000)));
}

void DownloadManagerCore::stop(Transfer* t, const QString& reason) {
    t->watchdog->stop();
    if (!t->writeFailed) {
        t->writeFailed = true;
        t->writeFailure = reason;
    }
    t->read->Abort();
}

void DownloadManagerCore::onProgress(Transfer* t) {
    if (m_cancelling)
        return;
    const qint64 total = t->read->ExpectedLength();
    const qint64 received = t->received;
    // Without a length from the server the growing byte count is all there is to show.
    const QString text =
        total > 0 ? QLocale().toString(100.0 * static_cast<double>(received) / static_cast<double>(total), 'f', 2) +
                        QLatin1Char('%')
                  : QString::number(received);
    emit progressChanged(t->key, text);
}

// Whether the answer passes its request's limit with `arriving` more bytes (or by the length
// the server announced): the read is then stopped, nothing more is written, and the failure
// says why.
bool DownloadManagerCore::tooLarge(Transfer* t, qint64 arriving) {
    if (t->maxBytes <= 0 || t->writeFailed)
        return t->writeFailed;
    const qint64 announced = t->read ? t->read->ExpectedLength() : -1;
    if (t->received + arriving <= t->maxBytes && announced <= t->maxBytes)
        return false;
    t->writeFailed = true;
    t->writeFailure = QStringLiteral("The download of \"%1\" was stopped: it is larger than its limit of %2 bytes.")
                          .arg(t->description)
                          .arg(t->maxBytes);
    // What was kept of it goes at once.
    if (t->file.isOpen())
        t->file.resize(0);
    t->body = QByteArray();
    return true;
}

// Whether an answer kept in memory passes its limit with `arriving`: what fits is kept and
// the read is stopped there, so that an answer without end cannot fill the memory, while its
// start (where a bid's confirmation says how it went) is still handed on.
bool DownloadManagerCore::cutAtLimit(Transfer* t, const QByteArray& arriving) {
    if (t->writeFailed || t->cut)
        return true;
    if (t->maxBytes <= 0)
        return false;
    const qint64 room = t->maxBytes - t->received;
    if (arriving.size() <= room)
        return false;
    t->body += arriving.left(room);
    t->received = t->maxBytes;
    t->cut = true;
    return true;
}

// Writes what arrived into the request's file, making the file first; false (with the
// failure noted) when that cannot be done.
bool DownloadManagerCore::store(Transfer* t, const QByteArray& data) {
    if (t->writeFailed)
        return false;
    if (t->inMemory) {
        t->body += data;
        return true;
    }
    if (!t->file.isOpen() && !t->file.open()) {
        noteWriteFailure(t, QStringLiteral("Cannot create a file for the download: %1"));
        return false;
    }
    if (!data.isEmpty() && t->file.write(data) != data.size()) {
        noteWriteFailure(t, QStringLiteral("Cannot write the downloaded file: %1"));
        return false;
    }
    return true;
}

// A full disk is named as such: the read itself got through, and the fault is not the
// network's.
void DownloadManagerCore::noteWriteFailure(Transfer* t, const QString& what) {
    const QString why = t->file.errorString();
    t->writeFailed = true;
    t->writeFailure = lw::isOutOfRoom(why) ? QStringLiteral("%1: the download of \"%2\" could not be kept (%3).")
                                                 .arg(lw::fullDiskText(lw::dataFolder()), t->description, why)
                                           : what.arg(why);
}

std::unique_ptr<DownloadManagerCore::Transfer> DownloadManagerCore::takeRunning(Transfer* t) {
    for (auto it = m_running.begin(); it != m_running.end(); ++it)
        if (it->get() == t) {
            std::unique_ptr<Transfer> owned = std::move(*it);
            m_running.erase(it);
            return owned;
        }
    return nullptr;
}

void DownloadManagerCore::onFinished(Transfer* t) {
    std::unique_ptr<Transfer> owned = takeRunning(t);
    if (!owned)
        return;
    owned->read->disconnect(this);
    owned->watchdog.reset();
    const QString readFailure = owned->read->Failure();
    const QString finalAddress = owned->read->FinalUrl().toString(QUrl::FullyEncoded);
    // The read may be reporting from inside its own signal: it goes once that is over, and
    // before the readers it came from.
    m_endedReads.push_back(std::move(owned->read));
    if (m_endedReads.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { m_endedReads.clear(); }, Qt::QueuedConnection);
    store(owned.get(), QByteArray()); // makes the file of an empty body
    if (!owned->inMemory) {
        if (!owned->writeFailed && !owned->file.flush())
            noteWriteFailure(owned.get(), QStringLiteral("Cannot write the downloaded file: %1"));
        owned->file.close();
    }
    emit runningRemoved(owned->key);

    // An error status is the site's answer, whatever the length of its page.
    if (owned->cut && !LWTypeLibrary::IsHttpStatusError(readFailure))
        answerCompleteInMemoryCut(
            owned->item, std::exchange(owned->body, QByteArray()),
            QStringLiteral("The answer to \"%1\" was larger than %2 bytes; it was read no further.")
                .arg(owned->description)
                .arg(owned->maxBytes),
            finalAddress);
    else if (const QString failure = owned->writeFailed ? owned->writeFailure : readFailure; !failure.isEmpty())
        answerError(owned->item, failure);
    else if (owned->inMemory)
        answerCompleteInMemory(owned->item, std::exchange(owned->body, QByteArray()), finalAddress);
    else
        answerComplete(owned->item, owned->file.fileName(), finalAddress);
    owned.reset(); // the file goes once the requester has had it

    checkDownloadsDone();
    startDownloads();
}

void DownloadManagerCore::Cancel() {
    const bool wasCancelling = m_cancelling;
    m_cancelling = true;
    const bool found = !m_waiting.empty() || !m_running.empty();

    std::vector<IDownloadablePtr> dropped;
    std::vector<std::unique_ptr<Transfer>> stopped;
    for (const Waiting& w : m_waiting) {
        if (w.enabled)
            emit waitingRemoved(w.key);
        dropped.push_back(w.item);
    }
    m_waiting.clear();
    for (auto it = m_running.begin(); it != m_running.end();) {
        if ((*it)->high) {
            ++it;
            continue;
        }
        stopped.push_back(std::move(*it));
        it = m_running.erase(it);
    }
    std::vector<IDownloadablePtr> stoppedItems;
    for (auto& t : stopped) {
        t->read->disconnect(this);
        emit runningRemoved(t->key);
        stoppedItems.push_back(t->item);
    }
    stopped.clear(); // stops the reads

    for (const IDownloadablePtr& item : dropped)
        answerRefused(item, CancelledText());
    for (const IDownloadablePtr& item : stoppedItems)
        answerError(item, CancelledText());
    if (found) {
        ReportStatus(QStringLiteral("All Download Requests Cancelled."));
        checkDownloadsDone();
    }
    m_cancelling = wasCancelling;
}

void DownloadManagerCore::checkDownloadsDone() {
    if (m_running.empty() && m_waiting.empty()) {
        m_begun = false;
        emit DownloadsComplete();
    }
}

// A requester's failure is its own: it must not stop the downloads of the others.
template <class Call> static void answer(const char* what, Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        qWarning("Download requester failed in %s: %s", what, e.what());
    } catch (...) {
        qWarning("Download requester failed in %s", what);
    }
}

void DownloadManagerCore::answerComplete(const IDownloadablePtr& item, const QString& fileName,
                                         const QString& finalAddress) {
    answer("Complete", [&] { item->CompleteFrom(fileName, finalAddress); });
}

void DownloadManagerCore::answerCompleteInMemory(const IDownloadablePtr& item, const QByteArray& body,
                                                 const QString& finalAddress) {
    answer("CompleteInMemory", [&] { item->CompleteInMemoryFrom(body, finalAddress); });
}

void DownloadManagerCore::answerCompleteInMemoryCut(const IDownloadablePtr& item, const QByteArray& firstBytes,
                                                    const QString& description, const QString& finalAddress) {
    answer("CompleteInMemoryCut", [&] { item->CompleteInMemoryCutFrom(firstBytes, description, finalAddress); });
}

void DownloadManagerCore::answerRefused(const IDownloadablePtr& item, const QString& description) {
    answer("Refused", [&] { item->Refused(description); });
}

void DownloadManagerCore::answerError(const IDownloadablePtr& item, const QString& description) {
    answer("Error", [&] { item->Error(description); });
}

} // namespace LWProcessManager
