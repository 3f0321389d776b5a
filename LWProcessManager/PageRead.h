#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace LWProcessManager {

class SingleUseReads;

// One running read of a page, whatever carries it. What arrives is handed to the sink as
// it comes; a sink that answers false stops the read, which then finishes as failed.
// `finished` is emitted once, when the read has ended (also after abort or an error the
// network layer reports without ending the read itself).
class PageRead : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<bool(const QByteArray& data)>;

    // The body's length as the server announced it; -1 when it did not, or when the body
    // is compressed (its length then says nothing about the bytes it unpacks to).
    virtual qint64 ExpectedLength() const = 0;
    // Empty once the read got through; else why not, with no password in it. An answer
    // with an HTTP error status gives "HTTP <status> <reason>".
    virtual QString Failure() const = 0;
    // Stops the read; `finished` follows, at once or soon.
    virtual void Abort() = 0;
    // The address the answer came from: the request's own, or the last one a redirect sent
    // it on to.
    virtual QUrl FinalUrl() const = 0;

signals:
    // The answer's headers are in: ExpectedLength knows what the server announced.
    void headersArrived();
    void finished();

protected:
    explicit PageRead(Sink sink) : m_sink(std::move(sink)) {}
    Sink m_sink;
};

// A read through Qt's network manager: for page reads, which may share connections.
std::unique_ptr<PageRead> StartSharedRead(QNetworkAccessManager& network, const QUrl& url, bool useCache,
                                          PageRead::Sink sink);

// "HTTP <status> <reason>" for an answer with an error status (400 and above), else empty.
QString HttpStatusFailure(int status, const QString& reason);

// The failure of a read whose site did not prove who it is (its certificate could not be
// verified): the words say so, whatever the network layer's own text.
QString CertificateFailure(const QString& detail);
// The failure of a read that the site sent on to an address whose certificate could not be
// verified: unlike CertificateFailure, the request itself has reached the site.
QString UnverifiedRedirectFailure();

// `text` with the query, user and fragment cut from every quoting of `url` (a request
// address may carry a password).
QString WithoutAddressSecrets(QString text, const QUrl& url);

} // namespace LWProcessManager
