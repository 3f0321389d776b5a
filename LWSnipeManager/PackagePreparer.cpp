#include "LWSnipeManager/PackagePreparer.h"

#include "LWSnipeManager/CGUnzipFiles.h"
#include "LWSnipeManager/UpdateSignature.h"
#include "LWSnipeManager/lwunzip32/lwunzip32.h"
#include "platform/Error.h"
#include "platform/WorkerPool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include <mutex>
#include <set>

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

PackageResult endedBeforeUnpacked(const QString& name) {
    return failed(20, QStringLiteral("Lotwise ended before the package of %1 was unpacked.").arg(name));
}

std::mutex g_hookLock;
std::function<void(const QString&)> g_hook;

void step(const QString& name) {
    std::function<void(const QString&)> hook;
    {
        const std::lock_guard hold(g_hookLock);
        hook = g_hook;
    }
    if (hook)
        hook(name);
}

QString folderOf(const PackageResult& result) { return QFileInfo(result.unpackedFile).absolutePath(); }

// The folders handed over and not yet taken. The program's end removes them on the worker
// pool, which the end waits for: the event loop that would take them may never run again.
struct HandedOver {
    std::mutex lock;
    std::set<QString> folders;
};

HandedOver& handedOver() {
    static HandedOver* made = [] {
        auto* h = new HandedOver; // never destroyed: the end may come while the statics go
        lw::StopWithProgram([h] {
            std::set<QString> left;
            {
                const std::lock_guard hold(h->lock);
                left.swap(h->folders);
            }
            if (!left.empty())
                lw::WorkerPool().start([left] {
                    for (const QString& folder : left)
                        QDir(folder).removeRecursively();
                });
        });
        return h;
    }();
    return *made;
}

} // namespace

void SetPreparationHookForTesting(std::function<void(const QString& step)> hook) {
    const std::lock_guard hold(g_hookLock);
    g_hook = std::move(hook);
}

bool HandOverPrepared(const PackageResult& result) {
    if (!result.ok)
        return true;
    HandedOver& h = handedOver();
    {
        const std::lock_guard hold(h.lock);
        // Read under the lock the end's removal takes after setting it: a folder is either
        // seen here as ending or left for that removal, never missed by both.
        if (!lw::WorkEnding()) {
            h.folders.insert(folderOf(result));
            return true;
        }
    }
    QDir(folderOf(result)).removeRecursively();
    return false;
}

bool TakePrepared(const PackageResult& result) {
    if (!result.ok)
        return true;
    HandedOver& h = handedOver();
    const std::lock_guard hold(h.lock);
    return h.folders.erase(folderOf(result)) > 0;
}

QString PackageFolderPrefix(const QString& name) { return fileSafe(name) + QLatin1Char('-'); }

bool IsPackageFolderName(const QString& folderName) {
    // The prefix, then the six letters or digits the temporary folder's name is made unique by.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{0,40}-[A-Za-z0-9]{6}$"));
    return pattern.match(folderName).hasMatch();
}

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

    step(QStringLiteral("verified"));
    // The program's end stops the job between its steps; the next check fetches it again.
    if (lw::WorkEnding())
        return endedBeforeUnpacked(job.name);
    if (!QDir().mkpath(job.unpackParent))
        return failed(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(job.unpackParent));
    // Named as IsPackageFolderName knows it.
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
    // A large package takes seconds to unpack: the end stops it before its next entry, and the
    // folder goes with the failure, not left for good.
    unzip.StopAsked = [] {
        step(QStringLiteral("entry"));
        return lw::WorkEnding();
    };
    int status = 0;
    try {
        status = unzip.Unzip(job.package, folder.path());
    } catch (const lw::Error& e) {
        return failed(e.number(), e.description());
    }
    step(QStringLiteral("unpacked"));
    if (status == LWUZ_STOPPED)
        return endedBeforeUnpacked(job.name);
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
