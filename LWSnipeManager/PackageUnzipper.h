#pragma once

#include <QString>

namespace LWSnipeManager {

// Unpacks a package (a zip archive) straight into one folder: the archive's folder names
// are dropped and files of the same name are replaced. Nothing is written outside the
// folder, links and names that reduce to "", "." or ".." are skipped, and each file is
// written under a temporary name and renamed into place.
//
// The program's unpacker is the unzip library's binding once it is part of the build; until
// then the default reads the archive with libzip directly. Tests may install another.
class PackageUnzipper {
public:
    virtual ~PackageUnzipper() = default;
    // 0 when every file was unpacked; another status otherwise, with GetLastMessage saying why.
    virtual int Unzip(const QString& zipFile, const QString& extractDir) = 0;
    virtual QString GetLastMessage() const = 0;

    static PackageUnzipper& instance();
    // Installs `unzipper` (not owned); nullptr restores the default.
    static void setInstance(PackageUnzipper* unzipper);
};

// The default: libzip, with caps on the total size and the number of entries.
class LibzipUnzipper final : public PackageUnzipper {
public:
    static constexpr qint64 MaxTotalBytes = qint64(1) << 30;
    static constexpr int MaxEntries = 10000;
    int Unzip(const QString& zipFile, const QString& extractDir) override;
    QString GetLastMessage() const override { return m_message; }

private:
    QString m_message;
};

} // namespace LWSnipeManager
