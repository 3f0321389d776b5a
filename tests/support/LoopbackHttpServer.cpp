#include "tests/support/LoopbackHttpServer.h"

#include "tests/support/LoopbackCertificate.h"

#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>

namespace lw::test {

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), m_server(std::make_unique<QTcpServer>()) {
    m_handler = [](const Request& r) {
        Response resp;
        resp.body = r.path;
        return resp;
    };
    connect(m_server.get(), &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    m_server->listen(QHostAddress::LocalHost, 0);
}

// A secure connection is handed over once its handshake is through.
LoopbackHttpServer::LoopbackHttpServer(Secure, QObject* parent) : LoopbackHttpServer(parent) {
    m_server->close();
    auto secure = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(LoopbackCertificatePem)));
    tls.setPrivateKey(QSslKey(QByteArray(LoopbackKeyPem), QSsl::Ec));
    secure->setSslConfiguration(tls);
    m_server = std::move(secure);
    m_secure = true;
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onConnection);
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() { m_server->close(); }

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port())
        .arg(path);
}

QList<QByteArray> LoopbackHttpServer::paths() const {
    QList<QByteArray> out;
    for (const Request& r : m_requests)
        out << r.path;
    return out;
}

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        if (socket->bytesAvailable() > 0) // arrived with the handshake
            onReadable(socket);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Clients here send one request at a time on a connection, so a socket's buffer holds at
// most one request head at once; what is read past it stays for the next turn.
void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
    QByteArray buffer = socket->property("lwBuffer").toByteArray() + socket->readAll();
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
        }
        m_requests.append(request);
        const Response response = m_handler(request);

        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        head += "Content-Type: text/html\r\n";
        for (const QByteArray& line : response.headers)
            head += line + "\r\n";
        if (response.lazyBody && response.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (response.lazyBody)
            head += "Content-Length: " + QByteArray::number(response.lazyLength) + "\r\n";
        else if (response.sendLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        else
            head += "Connection: close\r\n";
        head += "\r\n";
        Held held{socket, request.path, response};
        if (response.lazyBody) {
            socket->write(head);
            sendLazily(socket, response);
        } else if (response.hold) {
            socket->write(head + response.body.left(response.sendFirst));
            held.response.body = response.body.mid(response.sendFirst);
            m_held.append(held);
        } else {
            socket->write(head);
            sendRest(held);
        }
        emit requestReceived(request.path);
    }
    socket->setProperty("lwBuffer", buffer);
}

void LoopbackHttpServer::sendRest(const Held& held) {
    if (!held.socket)
        return;
    held.socket->write(held.response.body);
    if (!held.response.sendLength)
        held.socket->disconnectFromHost();
}

// Keeps about a MiB waiting in the socket: the next piece is made only as the client reads.
void LoopbackHttpServer::sendLazily(QTcpSocket* socket, const Response& response) {
    auto sent = std::make_shared<qint64>(0);
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto pump = [this, socket, response, sent, connection] {
        constexpr qint64 Piece = 64 * 1024;
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (qint64(1) << 20)) {
            if (*sent >= response.lazyLength || *sent >= LazyCap) {
                QObject::disconnect(*connection);
                if (*sent >= response.lazyLength && response.chunked)
                    socket->write("0\r\n\r\n");
                else if (*sent < response.lazyLength)
                    socket->abort();
                return;
            }
            const QByteArray piece = response.lazyBody(*sent, std::min(Piece, response.lazyLength - *sent));
            if (piece.isEmpty()) {
                socket->abort();
                return;
            }
            if (response.chunked)
                socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            else
                socket->write(piece);
            *sent += piece.size();
            m_lazySent += piece.size();
        }
    };
    *connection = connect(socket, &QTcpSocket::bytesWritten, this, pump);
    pump();
}

bool LoopbackHttpServer::release(const QByteArray& path) {
    for (int i = 0; i < m_held.size(); ++i)
        if (path.isEmpty() || m_held[i].path == path) {
            const Held held = m_held.takeAt(i);
            sendRest(held);
            return true;
        }
    return false;
}

bool LoopbackHttpServer::releaseSome(const QByteArray& path, int bytes) {
    for (Held& held : m_held)
        if (held.path == path) {
            if (held.socket)
                held.socket->write(held.response.body.left(bytes));
            held.response.body.remove(0, bytes);
            return true;
        }
    return false;
}

void LoopbackHttpServer::releaseAll() {
    while (release()) {
    }
}

} // namespace lw::test
