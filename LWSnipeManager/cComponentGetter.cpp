/*
 * Fetches one update source's component list, then its detached signature. Only after the
 * signature verifies under the configured public key are the list's newer components filed into
 * gNewComponents. Every outcome ends in finish, which takes this source off gPendingLists. The
 * getter that removes the last pending list either ends the cycle, when nothing is newer, or hands
 * all new components to the download manager. Each callback first checks that its cycle is still
 * current, so a getter left over from an earlier cycle does nothing.
 */
#include "LWSnipeManager/cComponentGetter.h"

#include "LWSnipeManager/ComponentList.h"
#include "LWSnipeManager/SignatureGetter.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/UpdateSignature.h"
#include "LWSnipeManager/cComponent.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Folders.h"

#include <QDir>
#include <QTemporaryFile>

namespace LWSnipeManager {

QString cComponentGetter::source() const { return Updater ? Updater->UpdateSource() : QString(); }

bool cComponentGetter::current() const { return m_cycle == UpdateCycle::Current(); }

LWTypeLibrary::DownloadItemType cComponentGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType item;
    item.Description = QStringLiteral("Component List");
    item.Url = source();
    // The source address is also the key under which checkForUpdates filed this getter in
    // gPendingLists, so finish removes it by the same text.
    item.Key = source();
    item.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    item.MaxBytes = MaxListBytes;
    item.DeadlineSeconds = UpdateReadDeadlineSeconds;
    return item;
}

void cComponentGetter::Error(const QString& description) {
    if (!current())
        return;
    const QString text = QStringLiteral("Error Downloading Component List ") + source() + QStringLiteral(".");
    UpdateCycle::Status(text);
    if (!description.isEmpty())
        UpdateCycle::Status(description);
    // A list that failed to download still counts as done; finish lets the remaining lists end the
    // cycle.
    UpdateCycle::MarkFailed(description.isEmpty() ? text : text + QStringLiteral("  ") + description);
    finish();
}

void cComponentGetter::Complete(const QString& fileName) {
    if (!current())
        return;
    // At most MaxListBytes go into m_list, and these bytes, not the file, are what the signature
    // is checked against.
    if (!ReadSmallFile(fileName, MaxListBytes, &m_list)) {
        refuse(QStringLiteral("The Component List ") + source() + QStringLiteral(" cannot be read."));
        return;
    }
    // The list is used only once its signature is known to be the maker's.
    auto self = shared_from_this();
    // The callback holds a shared pointer to this getter, keeping it alive until the signature
    // download answers.
    auto signature = std::make_shared<SignatureGetter>(
        QStringLiteral("Component List Signature"), SignatureUrl(source()), SignatureUrl(source()),
        [self](bool ok, const QByteArray& text, const QString& error) { self->onSignature(ok, text, error); });
    if (Context().Linker())
        Context().Linker()->DownloadRequested(signature);
}

void cComponentGetter::onSignature(bool ok, const QByteArray& signature, const QString& error) {
    if (!current())
        return;
    // A failed signature download, a bad signature or an empty public key all refuse the list; the
    // download's error text is appended when there is one.
    if (!ok || !SignatureVerifies(m_list, signature, UpdateSettings::PublicKey())) {
        QString text = QStringLiteral("The Component List ") + source() +
                       QStringLiteral(" is not signed by the maker of Lotwise.  No update was installed.");
        if (!error.isEmpty())
            text += QStringLiteral("  ") + error;
        UpdateCycle::Notice(text, QStringLiteral("Component Error"));
        refuse(text);
        return;
    }
    try {
        readList();
    } catch (const std::exception& e) {
        refuse(QStringLiteral("The Component List ") + source() + QStringLiteral(" cannot be read.  ") +
               DescriptionOf(e));
        return;
    }
    finish();
}

void cComponentGetter::readList() {
    // The recordset reader takes a file: the verified bytes, not the download, are read.
    const QString temp = lw::dataPath(QStringLiteral("TEMP"));
    QDir().mkpath(temp);
    QTemporaryFile file(temp + QStringLiteral("/list-XXXXXX.xml"));
    // A short write or a failed flush throws, and onSignature turns that into a refusal; the
    // temporary file is deleted when it goes out of scope.
    if (!file.open() || file.write(m_list) != m_list.size() || !file.flush())
        throw lw::Error(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(file.fileName()),
                        QStringLiteral("cComponentGetter"));
    file.close();
    // A list is taken whole or not at all.
    std::vector<std::shared_ptr<cComponent>> newer;
    // Components not newer than the installed version are dropped. Newer ones wait in a local
    // vector, so a throw leaves gNewComponents with no entry from this list.
    for (ListedComponent& listed : ReadComponentList(file.fileName())) {
        auto component = std::make_shared<cComponent>(m_cycle, std::move(listed));
        if (!component->IsNewer())
            continue;
        // A name already filed by an earlier list of this cycle rejects this whole list.
        if (gNewComponents.Contains(component->Listed().Name))
            throw lw::Error(457, QStringLiteral("The component %1 is listed twice.").arg(component->Listed().Name),
                            QStringLiteral("cComponentGetter"));
        newer.push_back(std::move(component));
    }
    for (const auto& component : newer)
        gNewComponents.Add(component, component->Listed().Name);
}

void cComponentGetter::refuse(const QString& text) {
    UpdateCycle::Status(text);
    UpdateCycle::MarkFailed(text);
    finish();
}

void cComponentGetter::finish() {
    // Remove fails when this source is not pending, so a second finish for the same list does
    // nothing; only the call that empties gPendingLists goes on.
    if (!gPendingLists.Remove(source()) || !gPendingLists.isEmpty())
        return;
    const int count = gNewComponents.Count();
    if (count == 0) {
        // A list that could not be read may have offered something: then the check failed,
        // which Finished says.
        if (!UpdateCycle::Failed())
            UpdateCycle::Status(QStringLiteral("No New Components Available."));
        UpdateCycle::Finished(false);
        return;
    }
    UpdateCycle::Status(QString::number(count) + QStringLiteral(" New Components Found.  Downloading Updates..."));
    // Other downloads (a bid among them) go on: the packages only join the queue.
    LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable> downloads;
    // Each new component is queued under its name, alongside whatever downloads are already
    // waiting.
    for (const auto& entry : gNewComponents.entries())
        downloads.Add(entry.item, entry.key);
    if (Context().Linker())
        Context().Linker()->DownloadsRequested(downloads);
}

} // namespace LWSnipeManager
