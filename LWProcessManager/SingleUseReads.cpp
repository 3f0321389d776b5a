#include "LWProcessManager/SingleUseReads.h"

#include <QFile>
#include <QSocketNotifier>
#include <curl/curl.h>

#include <mutex>

namespace LWProcessManager {
namespace {

constexpr long kConnectTimeoutSeconds = 30;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

class SingleUseReads::Read final : public PageRead {
public:
    Read(SingleUseReads& owner, const QUrl& url, Sink sink) : PageRead(std::move(sink)), m_owner(&owner), m_url(url) {
        m_easy = curl_easy_init();
        m_address = url.toString(QUrl::FullyEncoded).toUtf8();
        curl_easy_setopt(m_easy, CURLOPT_URL, m_address.constData());
        curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
        // A connection of its own, closed after this one read: nothing is ever re-sent on
        // another connection (libcurl retries only on a connection it re-used).
        curl_easy_setopt(m_easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(m_easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_PROXY, ""); // as the page reads: no proxy from the environment
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 10L);
        // A bid's address carries the password: a read begun over https never goes on over
        // plain http, where anyone on the way could read it.
        m_secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, m_secure ? "https" : "http,https");
        if (!owner.m_caFile.isEmpty()) {
            m_caFile = QFile::encodeName(owner.m_caFile);
            curl_easy_setopt(m_easy, CURLOPT_CAINFO, m_caFile.constData());
        }
        curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, "Mozilla/5.0");
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, owner.m_stallSeconds);
        curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Read::onData);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &Read::onHeader);
        curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
        m_errorBuffer[0] = '\0';
    }

    ~Read() override {
        if (m_owner)
            m_owner->remove(this);
        curl_easy_cleanup(m_easy);
    }

    CURL* easy() const { return m_easy; }
    bool running() const { return m_owner && !m_done; }

    // The read has ended with `result`.
    void finish(CURLcode result) {
        m_done = true;
        m_result = result;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_status);
        char* address = nullptr;
        if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &address) == CURLE_OK && address)
            m_finalUrl = QUrl(QString::fromUtf8(address));
        emit finished();
    }
    // The owner is going: nothing more is reported.
    void detach() { m_owner = nullptr; }

    qint64 ExpectedLength() const override {
        if (m_encoded)
            return -1;
        curl_off_t length = -1;
        if (curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            return -1;
        return length;
    }

    QString Failure() const override {
        if (!m_done)
            return QStringLiteral("The read did not end.");
        // A site that cannot prove who it is got nothing, unless it was only the address an
        // earlier answer sent the request on to: the request itself has then gone out.
        if (isCertificateFailure(m_result))
            return requestLeft() ? UnverifiedRedirectFailure() : CertificateFailure(detail());
        // https itself is allowed: only a redirect can have asked for another protocol.
        if (m_result == CURLE_UNSUPPORTED_PROTOCOL && m_secure)
            return QStringLiteral("The site sent the request on from https to http; it was not followed.");
        // A read its sink stopped (an answer cut at its limit) still had the site's status.
        if (m_result == CURLE_WRITE_ERROR && m_status >= 400)
            return HttpStatusFailure(static_cast<int>(m_status), m_reason);
        if (m_result != CURLE_OK)
            return detail();
        return HttpStatusFailure(static_cast<int>(m_status), m_reason);
    }

    QUrl FinalUrl() const override { return m_finalUrl.isValid() ? m_finalUrl : m_url; }

    void Abort() override {
        if (!running())
            return;
        // Not from inside libcurl's own callbacks: a sink that refuses data stops the read
        // through the write callback instead.
        m_owner->remove(this);
        finish(CURLE_ABORTED_BY_CALLBACK);
    }

private:
    bool requestLeft() const {
        long redirects = 0;
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_COUNT, &redirects);
        return m_answered || redirects > 0;
    }
    static bool isCertificateFailure(CURLcode result) {
        return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_ISSUER_ERROR ||
               result == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
    }
    QString detail() const {
        return WithoutAddressSecrets(m_errorBuffer[0] ? QString::fromLocal8Bit(m_errorBuffer)
                                                      : QString::fromLatin1(curl_easy_strerror(m_result)),
                                     m_url);
    }

    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto* read = static_cast<Read*>(self);
        const size_t bytes = size * count;
        if (!read->m_sink(QByteArray(data, static_cast<qsizetype>(bytes))))
            return 0; // CURLE_WRITE_ERROR ends the read
        return bytes;
    }

    // Keeps the reason phrase and whether the body is compressed, of the last answer
    // (a redirect starts a new one).
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* read = static_cast<Read*>(self);
        const size_t bytes = size * count;
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
        if (line.startsWith("HTTP/")) {
            read->m_answered = true;
            const QList<QByteArray> parts = line.split(' ');
            read->m_reason = QString::fromLatin1(parts.mid(2).join(' '));
            read->m_encoded = false;
        } else if (line.toLower().startsWith("content-encoding:")) {
            read->m_encoded = !line.mid(17).trimmed().isEmpty();
        }
        return bytes;
    }

    SingleUseReads* m_owner;
    QUrl m_url;
    QUrl m_finalUrl; // once finished
    QByteArray m_address;
    CURL* m_easy;
    char m_errorBuffer[CURL_ERROR_SIZE];
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
    long m_status = 0;
    QString m_reason;
    bool m_encoded = false;
    bool m_answered = false; // an answer (a redirect, say) came: the request went out
    bool m_secure = false;
    QByteArray m_caFile;
};

SingleUseReads::SingleUseReads(QObject* parent) : QObject(parent) {
    initCurlOnce();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &SingleUseReads::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &SingleUseReads::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // No limit of connections to one host or in all: each bid has its own at once.
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 0L);
    curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 0L);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

SingleUseReads::~SingleUseReads() {
    const auto reads = m_reads;
    for (Read* read : reads) {
        curl_multi_remove_handle(m_multi, read->easy());
        read->detach();
    }
    m_reads.clear();
    for (const Watch& w : std::as_const(m_watches)) {
        delete w.read;
        delete w.write;
    }
    m_watches.clear();
    curl_multi_cleanup(m_multi);
}

std::unique_ptr<PageRead> SingleUseReads::Start(const QUrl& url, PageRead::Sink sink) {
    auto read = std::make_unique<Read>(*this, url, std::move(sink));
    m_reads.insert(read->easy(), read.get());
    curl_multi_add_handle(m_multi, read->easy());
    // The connection is opened now, not at the next turn of the event loop. A read that
    // ends at once (an address that cannot be used) is reported from the event loop,
    // after the caller has its read.
    int running = 0;
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    QMetaObject::invokeMethod(this, &SingleUseReads::collectFinished, Qt::QueuedConnection);
    return read;
}

void SingleUseReads::remove(Read* read) {
    if (m_reads.remove(read->easy()) > 0)
        curl_multi_remove_handle(m_multi, read->easy());
}

int SingleUseReads::onSocket(void*, int socket, int what, void* self, void*) {
    auto* reads = static_cast<SingleUseReads*>(self);
    Watch& watch = reads->m_watches[socket];
    auto want = [&](QSocketNotifier*& notifier, QSocketNotifier::Type type, bool on, int event) {
        if (on && !notifier) {
            notifier = new QSocketNotifier(socket, type);
            connect(notifier, &QSocketNotifier::activated, reads,
                    [reads, socket, event] { reads->act(socket, event); });
        }
        if (notifier)
            notifier->setEnabled(on);
    };
    if (what == CURL_POLL_REMOVE) {
        // The notifier may be the one whose signal is being handled.
        for (QSocketNotifier* n : {watch.read, watch.write})
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        reads->m_watches.remove(socket);
        return 0;
    }
    want(watch.read, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
    want(watch.write, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
    return 0;
}

int SingleUseReads::onTimer(void*, long timeoutMs, void* self) {
    auto* reads = static_cast<SingleUseReads*>(self);
    if (timeoutMs < 0)
        reads->m_timer.stop();
    else
        reads->m_timer.start(static_cast<int>(timeoutMs));
    return 0;
}

void SingleUseReads::act(int socket, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectFinished();
}

// Reports every read that ended. A read's `finished` may start or end other reads.
void SingleUseReads::collectFinished() {
    if (m_collecting)
        return;
    m_collecting = true;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        const auto it = m_reads.find(msg->easy_handle);
        if (it == m_reads.end())
            continue;
        Read* read = it.value();
        const CURLcode result = msg->data.result;
        m_reads.erase(it);
        curl_multi_remove_handle(m_multi, read->easy());
        read->finish(result);
    }
    m_collecting = false;
}

} // namespace LWProcessManager
