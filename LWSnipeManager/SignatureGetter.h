#pragma once

#include "LWTypeLibrary/IDownloadable.h"

#include <QByteArray>
#include <functional>

namespace LWSnipeManager {

// The most a signature file may hold: one line of Base64.
inline constexpr qint64 MaxSignatureBytes = 4096;
// How long the read of an update list or a signature may take in all: both are small, so a
// server that sends them a byte now and then must not hold the update check.
inline constexpr int UpdateReadDeadlineSeconds = 120;

// Fetches the signature file of an update file through the download manager and hands
// its content (or the failure) to `done`.
class SignatureGetter : public LWTypeLibrary::IDownloadable {
public:
    using Done = std::function<void(bool ok, const QByteArray& signatureText, const QString& error)>;

    SignatureGetter(QString description, QString url, QString key, Done done)
        : m_description(std::move(description)), m_url(std::move(url)), m_key(std::move(key)), m_done(std::move(done)) {
    }

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString m_description;
    QString m_url;
    QString m_key;
    Done m_done;
};

// Reads a downloaded file of at most `limit` bytes; false when it cannot be read or is larger.
bool ReadSmallFile(const QString& fileName, qint64 limit, QByteArray* content);

} // namespace LWSnipeManager
