#include "LWProcessManager/PageRead.h"

#include "LWTypeLibrary/IDownloadable.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace LWProcessManager {
namespace {

class SharedRead final : public PageRead {
public:
    SharedRead(QNetworkAccessManager& network, const QUrl& url, bool useCache, Sink sink) : PageRead(std::move(sink)) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             useCache ? QNetworkRequest::PreferCache : QNetworkRequest::AlwaysNetwork);
        // A page read may carry a password in its address: never on from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        m_reply = network.get(request);
        // Qt's network thread would otherwise take in all that the server sends, whatever
        // the pace of the sink: a download past its limit must stop near it, not in memory.
        m_reply->setReadBufferSize(qint64(1) << 20);
        // Every arrival is handed on at once: the reply's own progress signal is throttled
        // and stays silent while a slow server sends nothing more.
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            if (!m_sink(m_reply->readAll()))
                Abort(); // finishes the read as failed
        });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (!m_ended)
                emit headersArrived();
        });
        connect(m_reply, &QNetworkReply::redirected, this, [this] { m_redirected = true; });
        connect(m_reply, &QNetworkReply::finished, this, [this] { end(true); });
        // An error ends the read even where the reply does not go on to "finished": Qt 6.4
        // reports a body that does not unpack ("Decompression failed") and then, its read
        // buffer full, waits for ever.
        connect(m_reply, &QNetworkReply::errorOccurred, this, [this] { end(false); });
    }
    ~SharedRead() override {
        if (!m_reply)
            return; // its network manager went first
        m_reply->disconnect(this);
        // One that reported its error is stopped by its deletion; stopping it again would
        // report a second error.
        if (m_reply->isRunning() && m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        m_reply->deleteLater();
    }

    qint64 ExpectedLength() const override {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || m_reply->hasRawHeader("Content-Encoding"))
            return -1;
        return length.toLongLong();
    }

    QString Failure() const override { return m_ended ? m_failure : failureNow(); }

    QUrl FinalUrl() const override { return m_ended || !m_reply ? m_finalUrl : m_reply->url(); }

    void Abort() override {
        if (m_ended)
            return;
        m_aborting = true;
        m_reply->abort(); // its signals end the read
        m_aborting = false;
        end(false);
    }

private:
    QString failureNow() const {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() >= 400)
            return HttpStatusFailure(status.toInt(),
                                     m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        if (m_reply->error() == QNetworkReply::NoError)
            return QString();
        if (IsCertificateFailure(m_reply->error()))
            return m_redirected ? UnverifiedRedirectFailure() : CertificateFailure(m_reply->errorString());
        // Qt's own texts may quote the whole address.
        return WithoutAddressSecrets(WithoutAddressSecrets(m_reply->errorString(), m_reply->url()),
                                     m_reply->request().url());
    }

    static bool IsCertificateFailure(QNetworkReply::NetworkError error) {
        return error == QNetworkReply::SslHandshakeFailedError;
    }

    // Reported once, whichever of the reply's signals comes first. What failed is taken
    // before the reply is stopped, which would put "Operation canceled" in its place.
    void end(bool takeRest) {
        if (m_ended)
            return;
        if (takeRest)
            m_sink(m_reply->readAll());
        m_failure = failureNow();
        m_finalUrl = m_reply->url();
        m_ended = true;
        m_reply->disconnect(this);
        if (m_reply->isRunning() && !m_aborting && m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        emit finished();
    }

    // The network manager owns the reply: it may be gone before a read that ended is.
    QPointer<QNetworkReply> m_reply;
    bool m_ended = false;
    bool m_aborting = false;
    bool m_redirected = false; // the request went out and was sent on
    QString m_failure;
    QUrl m_finalUrl;
};

} // namespace

std::unique_ptr<PageRead> StartSharedRead(QNetworkAccessManager& network, const QUrl& url, bool useCache,
                                          PageRead::Sink sink) {
    return std::make_unique<SharedRead>(network, url, useCache, std::move(sink));
}

QString HttpStatusFailure(int status, const QString& reason) {
    if (status < 400)
        return QString();
    return (QString::fromLatin1(LWTypeLibrary::HttpStatusErrorPrefix) + QStringLiteral("%1 %2").arg(status).arg(reason))
        .trimmed();
}

QString CertificateFailure(const QString& detail) {
    return QString::fromLatin1(LWTypeLibrary::CertificateErrorPrefix) + QStringLiteral(": ") + detail;
}

QString UnverifiedRedirectFailure() {
    return QStringLiteral("The site sent the request on to an address whose identity could not be verified; it was "
                          "not followed.");
}

QString WithoutAddressSecrets(QString text, const QUrl& url) {
    const auto safe = QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment;
    text.replace(url.toString(QUrl::FullyEncoded), url.toString(safe));
    text.replace(url.toString(), url.toString(safe));
    return text;
}

} // namespace LWProcessManager
