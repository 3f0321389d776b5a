#include "LWSnipeManager/PackagePreparer.h"

#include "LWSnipeManager/CGUnzipFiles.h"
#include "LWSnipeManager/UpdateSignature.h"
#include "platform/Error.h"
#include "platform/WorkerPool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace LWSnipeManager {

namespace {

PackageResult failed(long number, const QString& description) {
    PackageResult r;
    r.number = number;
    r.description = description;
    return r;
}

// A name that can stand in a file name: letters and digits, everything else an underscore.
QString fileSafe(const QString& name) {
    QString safe;
    for (const QChar c : name)
        safe += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    return safe.left(40);
}

} // namespace

QString PackageFolderPrefix(const QString& name) { return fileSafe(name) + QLatin1Char('-'); }

QString NotVerifiedText(const QString& name) {
    return QStringLiteral("Downloaded Component ") + name + QStringLiteral(" could not be verified.");
}

PackageResult PreparePackage(const PackageJob& job) {
    QFile file(job.package);
    const bool sizeKnown = job.expectedSize > 0;
    if (!file.open(QIODevice::ReadOnly) || (sizeKnown && file.size() != job.expectedSize))
        return failed(133, NotVerifiedText(job.name));
    const QByteArray data = file.readAll();
    file.close();
    if ((sizeKnown && data.size() != job.expectedSize) || !SignatureVerifies(data, job.signature, job.publicKey))
        return failed(133, NotVerifiedText(job.name));

    // The program's end stops the job between its steps; the next check fetches it again.
    if (lw::WorkEnding())
        return failed(20, QStringLiteral("Lotwise ended before the package of %1 was unpacked.").arg(job.name));
    if (!QDir().mkpath(job.unpackParent))
        return failed(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(job.unpackParent));
    QTemporaryDir folder(job.unpackParent + QLatin1Char('/') + PackageFolderPrefix(job.name) +
                         QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return failed(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(job.unpackParent));

    CGUnzipFiles unzip;
    unzip.SetOverWriteFiles(true);
    unzip.SetHonorDirectories(false);
    unzip.MaxTotalBytes = job.maxUnpackedBytes;
    // An update package is never encrypted; nobody is asked from the worker.
    unzip.Passwords = [](const QString&) { return std::optional<QString>(); };
    int status = 0;
    try {
        status = unzip.Unzip(job.package, folder.path());
    } catch (const lw::Error& e) {
        return failed(e.number(), e.description());
    }
    if (status != 0)
        return failed(20, unzip.GetLastMessage());

    const QString unpacked = folder.path() + QLatin1Char('/') + job.wantedFile;
    const QFileInfo info(unpacked);
    if (job.wantedFile.isEmpty() || info.isSymLink() || !info.isFile())
        return failed(20, QStringLiteral("The package of %1 does not hold %2.").arg(job.name, job.wantedFile));
    QFile result(unpacked);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!result.open(QIODevice::ReadOnly) || !hash.addData(&result))
        return failed(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(unpacked));

    folder.setAutoRemove(false);
    PackageResult r;
    r.ok = true;
    r.unpackedFile = unpacked;
    r.sha256 = hash.result().toHex();
    return r;
}

} // namespace LWSnipeManager
