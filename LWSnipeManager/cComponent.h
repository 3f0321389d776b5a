#pragma once

#include "LWSnipeManager/ComponentList.h"
#include "LWSnipeManager/PackagePreparer.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QByteArray>
#include <memory>

namespace LWSnipeManager {

// One newer component of the update cycle: fetches its package and the package's
// signature, has them checked and unpacked off the user-interface thread, then starts the
// unpacked file or leaves the install record the launcher carries out at its next start.
// When it was the last component of the cycle, it asks for the restart.
class cComponent : public LWTypeLibrary::IDownloadable, public std::enable_shared_from_this<cComponent> {
public:
    cComponent(int cycle, ListedComponent listed);
    ~cComponent() override;

    const ListedComponent& Listed() const { return m_listed; }
    // Whether the listed version is above the one recorded under Versions\<Name>.
    bool IsNewer() const;

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

    // Caps what one package may unpack to (tests); 0: the unzip library's cap.
    static void SetMaxUnpackedBytes(qint64 bytes);

private:
    bool current() const;
    void onSignature(bool ok, const QByteArray& signature, const QString& error);
    void onPrepared(const PackageResult& result);
    void install(const QString& unpackedFile, const QByteArray& sha256);
    void failure(const QString& text);
    void discardPackage();

    int m_cycle;
    ListedComponent m_listed;
    QString m_package; // the downloaded package, moved out of the downloader's way
};

} // namespace LWSnipeManager
