#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>

class QTcpSocket;

namespace lw::test {

// A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests of code that reads
// from the network. Each request is answered by the handler (by default 200 with the
// path as body). A response may be held back whole or after its first bytes until the
// test releases it, to stand for a slow server.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path; // with the query
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        bool sendLength = true; // false: no Content-Length; the connection closes at the end
        bool hold = false;      // wait for release() before sending (the rest of) the body
        int sendFirst = 0;      // with hold: bytes of the body sent at once (headers always are)
        // A body made as the client takes it, never held whole (a huge answer): `lazyLength`
        // bytes from `lazyBody(offset, count)`, announced as Content-Length, or sent in
        // chunks without a length when `chunked`. Not with `hold`.
        std::function<QByteArray(qint64 offset, qint64 count)> lazyBody;
        qint64 lazyLength = 0;
        bool chunked = false;
        // Further header lines, each "Name: value" ("Content-Encoding: gzip", "Location: ...").
        QList<QByteArray> headers;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    // The same over https, with the certificate of LoopbackCertificate.h.
    enum Secure { Https };
    explicit LoopbackHttpServer(Secure, QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const { return m_server->serverPort(); }
    // "http://127.0.0.1:<port>" + path ("https://" for the https server).
    QString url(const QString& path) const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<Request>& requests() const { return m_requests; }
    QList<QByteArray> paths() const;
    int heldCount() const { return static_cast<int>(m_held.size()); }
    // Sends the held response of the first request with this path (the oldest held one
    // when empty). Returns whether one was held.
    bool release(const QByteArray& path = QByteArray());
    // Sends the next `bytes` of the held body of the first request with this path and keeps
    // holding the rest (a server that trickles). Returns whether one was held.
    bool releaseSome(const QByteArray& path, int bytes);
    void releaseAll();
    // The bytes of lazy bodies sent so far. A lazy body stops (the connection is dropped)
    // once LazyCap of it went out, so a client that does not stop cannot fill the disk.
    qint64 lazySent() const { return m_lazySent; }
    static constexpr qint64 LazyCap = qint64(256) << 20;

signals:
    void requestReceived(const QByteArray& path);

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray path;
        Response response;
    };
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void sendRest(const Held& held);
    void sendLazily(QTcpSocket* socket, const Response& response);

    std::unique_ptr<QTcpServer> m_server;
    bool m_secure = false;
    Handler m_handler;
    QList<Request> m_requests;
    QList<Held> m_held;
    qint64 m_lazySent = 0;
};

} // namespace lw::test
