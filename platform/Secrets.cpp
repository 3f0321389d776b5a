/*
 * Encrypts account passwords with a libsodium secretbox under a per-user key file and decrypts
 * them again. loadKey reads the key file and, only when protecting, creates it if it is missing.
 * createKey writes the key under a temporary name and links it into place, so two processes that
 * start together end up with the same key. Key holds the key bytes on the stack and wipes them on
 * every exit, including a throw.
 */
#include "platform/Secrets.h"

#include "platform/Error.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

const QString kMarker = QStringLiteral("{LWP1}");
const QString kSource = QStringLiteral("lw.Secrets");

// The key bytes, wiped when they go out of scope.
class Key {
public:
    // Both ends zero the bytes. The destructor also runs while an Error unwinds, so a key never
    // outlives its call.
    Key() { sodium_memzero(bytes, sizeof bytes); }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    unsigned char bytes[crypto_secretbox_KEYBYTES];
};

void initSodium() {
    // The function-local static runs sodium_init once per process and keeps its result. After a
    // failure every call throws, and the library is not started again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw Error(kSecretKeyError, QStringLiteral("The encryption library could not start."), kSource);
}

// The text reads: what, then the path in quotes, then the system's reason for err.
[[noreturn]] void keyFailure(const QString& what, const QString& path, int err) {
    throw Error(kSecretKeyError,
                what + QStringLiteral(" '") + path + QStringLiteral("': ") + QString::fromLocal8Bit(std::strerror(err)),
                kSource);
}

// Short reads are retried until n bytes have come, and EINTR is read again. A file that ends early
// fails. The last read must report end of file, so a file longer than the key also fails.
bool readAll(int fd, unsigned char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0; // exactly the key, nothing more
}

bool writeAll(int fd, const unsigned char* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, buf + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += static_cast<size_t>(w);
    }
    // The key is on disk before createKey links it into place, so a crash cannot leave an empty
    // key under the real name.
    return ::fsync(fd) == 0;
}

// Reads the key; false when the file does not exist. A file of another size is damaged and
// fails: replacing it would make every stored password unreadable for good.
bool readKey(const QByteArray& path, Key& key) {
    // O_NOFOLLOW makes a symbolic link at the key's path fail to open and throw, instead of
    // reading a key from wherever the link points.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        keyFailure(QStringLiteral("The password key file cannot be opened"), QString::fromLocal8Bit(path), errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600); // someone widened it; only its owner may read the key
    const bool ok = readAll(fd, key.bytes, sizeof key.bytes);
    ::close(fd);
    if (!ok)
        throw Error(kSecretKeyError,
                    QStringLiteral("The password key file '") + QString::fromLocal8Bit(path) +
                        QStringLiteral("' is damaged."),
                    kSource);
    return true;
}

// Makes the key file: written whole under a temporary name, then linked into place, so that
// a reader never sees half a key and two processes starting at once agree on one key.
void createKey(const QByteArray& path) {
    const QString dir = QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
    if (!QDir().mkpath(dir))
        keyFailure(QStringLiteral("The folder of the password key cannot be made"), dir, errno);
    QByteArray tmpl = path + ".XXXXXX";
    // mkostemp replaces the XXXXXX in tmpl with a unique name and creates the file exclusively.
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        keyFailure(QStringLiteral("The password key file cannot be made"), QString::fromLocal8Bit(path), errno);
    Key key;
    randombytes_buf(key.bytes, sizeof key.bytes);
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.bytes, sizeof key.bytes);
    // errno is taken before close can change it.
    const int writeErr = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.constData());
        keyFailure(QStringLiteral("The password key file cannot be written"), QString::fromLocal8Bit(path), writeErr);
    }
    // When another process linked its key first, link fails with EEXIST. This key is discarded,
    // and loadKey's second read returns the key that stands.
    const int linked = ::link(tmpl.constData(), path.constData());
    const int linkErr = errno;
    ::unlink(tmpl.constData());
    if (linked != 0 && linkErr != EEXIST)
        keyFailure(QStringLiteral("The password key file cannot be made"), QString::fromLocal8Bit(path), linkErr);
}

void loadKey(const QString& keyFile, Key& key, bool create) {
    initSodium();
    const QByteArray path = QFile::encodeName(keyFile.isEmpty() ? secretKeyFile() : keyFile);
    if (readKey(path, key))
        return;
    if (!create)
        throw Error(kSecretKeyError,
                    QStringLiteral("The password key file '") + QString::fromLocal8Bit(path) +
                        QStringLiteral("' is missing: stored passwords must be entered again."),
                    kSource);
    createKey(path);
    if (!readKey(path, key))
        keyFailure(QStringLiteral("The password key file cannot be read"), QString::fromLocal8Bit(path), ENOENT);
}

} // namespace

QString secretKeyFile() { return QDir(configFolder()).filePath(QStringLiteral("password.key")); }

bool isProtectedSecret(const QString& stored) { return stored.startsWith(kMarker); }

QString protectSecret(const QString& plain, const QString& keyFile) {
    if (plain.isEmpty())
        return plain;
    Key key;
    loadKey(keyFile, key, true);
    QByteArray message = plain.toUtf8();
    // The box is the nonce (24 bytes), then the MAC (16), then the ciphertext. A 5-byte password
    // makes 45 bytes, which is 60 base64 characters and 66 characters with the marker.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), out, key.bytes);
    // The UTF-8 copy of the password is wiped. The caller's QString is not.
    sodium_memzero(message.data(), static_cast<size_t>(message.size()));
    return kMarker + QString::fromLatin1(box.toBase64());
}

QString unprotectSecret(const QString& stored, const QString& keyFile) {
    if (!isProtectedSecret(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    Key key;
    // The key is never created here. A new key could not open what the old one sealed, so a
    // missing file throws.
    loadKey(keyFile, key, false);
    // A box shorter than the nonce plus the MAC cannot hold even an empty message.
    if (box.size() < overhead)
        throw Error(kSecretOpenError, QStringLiteral("A stored password is damaged."), kSource);
    QByteArray message(box.size() - overhead, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(box.constData());
    // Opening checks the MAC first, so a wrong key and altered bytes fail alike, and nothing is
    // written out.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), in + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size()) - crypto_secretbox_NONCEBYTES, in,
                                   key.bytes) != 0)
        throw Error(kSecretOpenError,
                    QStringLiteral("A stored password cannot be read with this user's key: it must be entered again."),
                    kSource);
    const QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), static_cast<size_t>(message.size()));
    return plain;
}

} // namespace lw
