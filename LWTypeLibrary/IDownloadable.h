#pragma once

#include "LWTypeLibrary/Collection.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace LWTypeLibrary {

enum DownloadPriority : int {
    eDownloadPriorityLow = 0,    // queued; served like Normal
    eDownloadPriorityNormal = 1, // queued; first come, first served under the limit
    eDownloadPriorityHigh = 2,   // started at once, outside the queue and the limit
};

// What a requester asks the download manager for.
struct DownloadItemType {
    QString Description;
    bool Synchronous = false;
    bool UseCache = false;
    QString Url;
    QString Key; // unique among pending requests
    DownloadPriority Priority = eDownloadPriorityNormal;
    bool Enabled = true; // false: completed at once with an empty file name
    // Above 0: the most the answer may hold. A longer one (announced or arriving) is cut
    // off as soon as it passes this, its partial file removed, and answered with Error.
    qint64 MaxBytes = 0;
    // Above 0: the whole read must end within this many seconds, however steadily bytes
    // come; it is stopped and answered with Error once it has not.
    int DeadlineSeconds = 0;
    // True: the answer is kept in memory and handed to CompleteInMemory, never written to a
    // file, so that no disk (full, read-only) can stop the read: a bid's own pages. Such an
    // answer is held to InMemoryLimit bytes, or MaxBytes when that is less: a longer one is
    // cut there and handed to CompleteInMemoryCut.
    bool InMemory = false;
};

inline constexpr qint64 InMemoryLimit = qint64(8) << 20;

// A download requester. ItemData is read again at every step and must not change while
// the request is pending. Exactly one of Error and Complete (CompleteInMemory or
// CompleteInMemoryCut for a request that asks for InMemory) answers each request; the request
// is no longer pending during the callback, so it may hand itself in again.
class IDownloadable {
public:
    virtual ~IDownloadable() = default;
    virtual DownloadItemType ItemData() const = 0;
    virtual void Error(const QString& description) = 0;
    // `fileName` holds what was read; it is removed once Complete returns.
    virtual void Complete(const QString& fileName) = 0;
    // Complete, with the address the answer came from: the request's own, or the one the site
    // sent the request on to. The download manager answers a read kept in a file through
    // this; a requester that judges a page by its address (whose item it is) overrides it.
    virtual void CompleteFrom(const QString& fileName, const QString& finalAddress) {
        Q_UNUSED(finalAddress);
        Complete(fileName);
    }
    // The request was turned away without being started: its key is already pending, or
    // it was cancelled while it waited. Nothing of it reached the site. A requester that
    // must tell this apart from a failed read (a bid whose twin is still in flight)
    // overrides it.
    virtual void Refused(const QString& description) { Error(description); }
    // What was read, for a request whose ItemData asks for InMemory; it answers that request
    // in place of Complete. A requester that asks for it overrides this.
    virtual void CompleteInMemory(const QByteArray& body) {
        Q_UNUSED(body);
        Error(QStringLiteral("The answer was kept in memory, which this request does not take."));
    }
    // An answer asked for InMemory that was longer than its bound: the read was stopped there,
    // and `firstBytes` holds what came up to the bound. `description` says so in words. A
    // requester that can judge an answer by its start (a bid's confirmation) overrides it;
    // for any other the read failed.
    virtual void CompleteInMemoryCut(const QByteArray& firstBytes, const QString& description) {
        Q_UNUSED(firstBytes);
        Error(description);
    }
    // CompleteInMemory and CompleteInMemoryCut, with the address the answer came from, as
    // CompleteFrom gives it: the download manager answers a read kept in memory through these,
    // and a requester that judges an answer by its address (a bid's, by its item) overrides
    // them.
    virtual void CompleteInMemoryFrom(const QByteArray& body, const QString& finalAddress) {
        Q_UNUSED(finalAddress);
        CompleteInMemory(body);
    }
    virtual void CompleteInMemoryCutFrom(const QByteArray& firstBytes, const QString& description,
                                         const QString& finalAddress) {
        Q_UNUSED(finalAddress);
        CompleteInMemoryCut(firstBytes, description);
    }
};

// The Error text of a read that the site answered with an HTTP error status begins so;
// any other Error text is a read that got no answer (the connection failed or closed).
inline constexpr char HttpStatusErrorPrefix[] = "HTTP ";
inline bool IsHttpStatusError(const QString& description) {
    return description.startsWith(QLatin1String(HttpStatusErrorPrefix));
}
// The Refused text of a request turned away because one with its key is already waiting or
// running begins so: that one answers for both.
inline constexpr char DuplicateRequestPrefix[] = "A download request with the key";
inline bool IsDuplicateRequest(const QString& description) {
    return description.startsWith(QLatin1String(DuplicateRequestPrefix));
}
// The Error text of a read whose site could not prove who it is (a certificate that cannot be
// verified) begins so: nothing was sent past the connection's set-up.
inline constexpr char CertificateErrorPrefix[] = "The site's identity could not be verified";
inline bool IsCertificateError(const QString& description) {
    return description.startsWith(QLatin1String(CertificateErrorPrefix));
}
// The Error text of a read whose answer could not be kept because the disk is full begins so.
inline constexpr char DiskFullErrorPrefix[] = "The disk holding ";
inline bool IsDiskFullError(const QString& description) {
    return description.startsWith(QLatin1String(DiskFullErrorPrefix));
}
using IDownloadablePtr = std::shared_ptr<IDownloadable>;

// The downloader.
class IDownloadManager {
public:
    virtual ~IDownloadManager() = default;
    virtual void DownloadCollection(const Collection<IDownloadable>& downloads) = 0;
    virtual void Download(IDownloadablePtr item) = 0;
    virtual void Cancel() = 0;
};

} // namespace LWTypeLibrary
