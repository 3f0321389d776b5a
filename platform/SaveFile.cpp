#include "platform/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace lw {
namespace {

bool failed(QSaveFile& file, QString* error) {
    // Taken first: cancelling puts its own words in place of the system's reason.
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

// A write cut short (the disk filled up part way) fails without a reason of its own: the
// rest is tried again, which gives the system's reason, or goes on once there is room.
bool writeAll(QSaveFile& file, const QByteArray& data) {
    for (qint64 done = 0; done < data.size();) {
        const qint64 written = file.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool commitWhole(QSaveFile& file, QString* error) {
    // Flushed twice for the same reason as writeAll writes again.
    if ((!file.flush() && !file.flush()) || !file.commit())
        return failed(file, error);
    return true;
}

bool saveWhole(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAll(file, data))
        return failed(file, error);
    return commitWhole(file, error);
}

bool isOutOfRoom(const QString& error) {
    for (const int code : {ENOSPC, EDQUOT})
        if (error.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive))
            return true;
    return false;
}

QString fullDiskText(const QString& folder) {
    return QStringLiteral("The disk holding %1 is full").arg(QDir::toNativeSeparators(folder));
}

QByteArray sha256OfFile(const QString& path) {
    const QFileInfo info(path);
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (info.isSymLink() || !info.isFile() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace lw
