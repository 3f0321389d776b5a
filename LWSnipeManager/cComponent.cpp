#include "LWSnipeManager/cComponent.h"

#include "LWSnipeManager/InstalledVersions.h"
#include "LWSnipeManager/SignatureGetter.h"
#include "LWSnipeManager/StartedPackages.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/UpdateSignature.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/ProgramStarter.h"
#include "platform/WorkerPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTemporaryFile>
#include <QThreadPool>
#include <algorithm>

namespace LWSnipeManager {

namespace {

qint64 g_maxUnpackedBytes = 0;

QString updatesFolder() { return lw::dataPath(QStringLiteral("TEMP/Updates")); }

} // namespace

void cComponent::SetMaxUnpackedBytes(qint64 bytes) { g_maxUnpackedBytes = bytes; }

cComponent::cComponent(int cycle, ListedComponent listed) : m_cycle(cycle), m_listed(std::move(listed)) {}

cComponent::~cComponent() { discardPackage(); }

bool cComponent::current() const { return m_cycle == UpdateCycle::Current(); }

bool cComponent::IsNewer() const {
    if (!m_listed.Version().isNewerThan(UpdateSettings::InstalledVersion(m_listed.Name)))
        return false;
    // A program started at once is started once for its version, whatever the component of
    // that name reports of itself.
    return !(m_listed.Execute && WasStarted(m_listed));
}

LWTypeLibrary::DownloadItemType cComponent::ItemData() const {
    LWTypeLibrary::DownloadItemType item;
    item.Description = QStringLiteral("Get Component: ") + m_listed.Name;
    item.Key = QStringLiteral("COMPONENT:") + m_listed.Name;
    item.Url = m_listed.Source;
    item.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    // A package is exactly its listed size: more is cut off as it arrives. A size the list
    // leaves unknown (0) is held to the fixed limit for packages, never to none.
    item.MaxBytes = m_listed.FileSize > 0 ? qint64(m_listed.FileSize) : UpdateSettings::MaxPackageBytes();
    return item;
}

void cComponent::Error(const QString& description) {
    if (!current())
        return;
    const QString text = QStringLiteral("Error Downloading Component ") + m_listed.Name;
    UpdateCycle::Status(text);
    if (!description.isEmpty())
        UpdateCycle::Status(description);
    UpdateCycle::ComponentFailed(m_listed.Name,
                                 description.isEmpty() ? text : text + QStringLiteral(".  ") + description);
}

void cComponent::failure(const QString& text) {
    UpdateCycle::Status(text);
    UpdateCycle::Notice(text, QStringLiteral("Component Error"));
    UpdateCycle::ComponentFailed(m_listed.Name, text);
}

void cComponent::discardPackage() {
    if (!m_package.isEmpty())
        QFile::remove(m_package);
    m_package.clear();
}

void cComponent::Complete(const QString& fileName) {
    if (!current())
        return;
    // The downloader removes its file once this returns: the package is moved aside first.
    QDir().mkpath(updatesFolder());
    QTemporaryFile keep(updatesFolder() + QStringLiteral("/package-XXXXXX.zip"));
    if (!keep.open()) {
        failure(QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(updatesFolder()));
        return;
    }
    discardPackage();
    m_package = keep.fileName();
    keep.setAutoRemove(false);
    keep.close();
    QFile::remove(m_package);
    if (!QFile::rename(fileName, m_package) && !QFile::copy(fileName, m_package)) {
        m_package.clear();
        failure(NotVerifiedText(m_listed.Name));
        return;
    }
    auto self = shared_from_this();
    auto signature = std::make_shared<SignatureGetter>(
        QStringLiteral("Get Component Signature: ") + m_listed.Name, SignatureUrl(m_listed.Source),
        QStringLiteral("COMPONENT:") + m_listed.Name + QStringLiteral(":SIGNATURE"),
        [self](bool ok, const QByteArray& text, const QString& error) { self->onSignature(ok, text, error); });
    if (Context().Linker())
        Context().Linker()->DownloadRequested(signature);
}

void cComponent::onSignature(bool ok, const QByteArray& signature, const QString& error) {
    if (!current())
        return;
    if (!ok) {
        failure(error.isEmpty() ? NotVerifiedText(m_listed.Name)
                                : NotVerifiedText(m_listed.Name) + QStringLiteral("  ") + error);
        discardPackage();
        return;
    }
    PackageJob job;
    job.name = m_listed.Name;
    job.package = m_package;
    job.expectedSize = m_listed.FileSize; // 0: unknown, held to the limit while it was read
    job.signature = signature;
    job.publicKey = UpdateSettings::PublicKey();
    job.unpackParent = updatesFolder();
    job.wantedFile = FileNameOf(QString(m_listed.Destination).replace(QLatin1Char('\\'), QLatin1Char('/')));
    job.maxUnpackedBytes = g_maxUnpackedBytes;
    // Checking and unpacking a large package takes longer than the user-interface thread
    // may be held: it runs on a worker, and the result comes back through the event loop.
    // Only the cycle's collection keeps the component: one dropped meanwhile (a new cycle
    // began) gets no result.
    std::weak_ptr<cComponent> weak = weak_from_this();
    // The program's end may come before the event loop takes the result, or end the loop
    // before it does: the folder is then removed, on the worker or as the end begins.
    lw::WorkerPool().start([job, weak] {
        const PackageResult result = PreparePackage(job);
        if (!HandOverPrepared(result))
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, result] {
                if (!TakePrepared(result))
                    return;
                if (const auto self = weak.lock())
                    self->onPrepared(result);
                else if (result.ok)
                    QDir(QFileInfo(result.unpackedFile).absolutePath()).removeRecursively();
            },
            Qt::QueuedConnection);
    });
}

void cComponent::onPrepared(const PackageResult& result) {
    discardPackage();
    if (!current()) {
        // A new cycle began meanwhile: this one's package is not installed.
        if (result.ok)
            QDir(QFileInfo(result.unpackedFile).absolutePath()).removeRecursively();
        return;
    }
    if (!result.ok) {
        failure(result.description);
        return;
    }
    try {
        install(result.unpackedFile, result.sha256);
    } catch (const std::exception& e) {
        QDir(QFileInfo(result.unpackedFile).absolutePath()).removeRecursively();
        failure(DescriptionOf(e));
        return;
    }
    gNewComponents.Remove(m_listed.Name);
    // Only what the launcher installs needs the restart: a cycle that only started programs
    // asks for none.
    if (gNewComponents.isEmpty())
        UpdateCycle::Finished(UpdateCycle::Recorded());
}

void cComponent::install(const QString& unpackedFile, const QByteArray& sha256) {
    if (m_listed.Execute) {
        const QString folder = QFileInfo(unpackedFile).absolutePath();
        QFile::setPermissions(unpackedFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Remembered before anything runs from it, so that no end of this program (a crash, a
        // kill) leaves a folder nobody removes.
        const QString record = NoteStartingPackage(m_listed, folder);
        QString processMark;
        if (!lw::ProgramStarter::instance().startDetached(unpackedFile, {}, &processMark)) {
            ForgetStartingPackage(record);
            throw lw::Error(53, QStringLiteral("File not found: ") + QDir::toNativeSeparators(unpackedFile),
                            QStringLiteral("cComponent"));
        }
        // The verified file was started: this version is handled, or it would be fetched and
        // started at every check. Its folder stays while anything started from it may use it.
        try {
            NoteStartedComponent(m_listed, folder, processMark);
        } catch (const std::exception& e) {
            // It runs from its folder, which stays remembered: without its process, for the
            // day an unknown program is given.
            UpdateCycle::Status(DescriptionOf(e));
        }
        return;
    }
    WriteComponentRecord(m_listed, unpackedFile, sha256);
    UpdateCycle::MarkRecorded();
}

} // namespace LWSnipeManager
