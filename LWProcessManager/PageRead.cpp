#include "LWProcessManager/PageRead.h"

#include "LWTypeLibrary/IDownloadable.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace LWProcessManager {
namespace {

class SharedRead final : public PageRead {
public:
    SharedRead(QNetworkAccessManager& network, const QUrl& url, bool useCache, Sink sink) : PageRead(std::move(sink)) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             useCache ? QNetworkRequest::PreferCache : QNetworkRequest::AlwaysNetwork);
        m_reply = network.get(request);
        // Qt's network thread would otherwise take in all that the server sends, whatever
        // the pace of the sink: a download past its limit must stop near it, not in memory.
        m_reply->setReadBufferSize(qint64(1) << 20);
        // Every arrival is handed on at once: the reply's own progress signal is throttled
        // and stays silent while a slow server sends nothing more.
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            if (!m_sink(m_reply->readAll()))
                m_reply->abort(); // finishes the read as failed
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] {
            m_sink(m_reply->readAll());
            emit finished();
        });
    }
    ~SharedRead() override {
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
    }

    qint64 ExpectedLength() const override {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || m_reply->hasRawHeader("Content-Encoding"))
            return -1;
        return length.toLongLong();
    }

    QString Failure() const override {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() >= 400)
            return HttpStatusFailure(status.toInt(),
                                     m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        if (m_reply->error() == QNetworkReply::NoError)
            return QString();
        // Qt's own texts may quote the whole address.
        return WithoutAddressSecrets(WithoutAddressSecrets(m_reply->errorString(), m_reply->url()),
                                     m_reply->request().url());
    }

    void Abort() override { m_reply->abort(); }

private:
    QNetworkReply* m_reply;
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

QString WithoutAddressSecrets(QString text, const QUrl& url) {
    const auto safe = QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment;
    text.replace(url.toString(QUrl::FullyEncoded), url.toString(safe));
    text.replace(url.toString(), url.toString(safe));
    return text;
}

} // namespace LWProcessManager
