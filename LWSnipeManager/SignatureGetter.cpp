/*
 * Acts as a download item that fetches one signature file. ItemData describes the request with a
 * byte cap and an overall deadline. The outcome arrives through either Error or Complete, and each
 * hands it to the callback stored at construction.
 */
#include "LWSnipeManager/SignatureGetter.h"

#include <QFile>

namespace LWSnipeManager {

bool ReadSmallFile(const QString& fileName, qint64 limit, QByteArray* content) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return false;
    *content = file.read(limit + 1);
    return content->size() <= limit;
}

LWTypeLibrary::DownloadItemType SignatureGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType item;
    item.Description = m_description;
    item.Url = m_url;
    item.Key = m_key;
    item.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    item.MaxBytes = MaxSignatureBytes;
    item.DeadlineSeconds = UpdateReadDeadlineSeconds;
    return item;
}

void SignatureGetter::Error(const QString& description) {
    // Moving the callback out leaves m_done empty, so a later Error or Complete finds nothing to
    // call and the outcome is delivered at most once.
    Done done = std::move(m_done);
    if (done)
        done(false, {}, description);
}

void SignatureGetter::Complete(const QString& fileName) {
    Done done = std::move(m_done);
    if (!done)
        return;
    QByteArray text;
    if (!ReadSmallFile(fileName, MaxSignatureBytes, &text))
        done(false, {}, QStringLiteral("The signature file cannot be read."));
    else
        done(true, text, {});
}

} // namespace LWSnipeManager
