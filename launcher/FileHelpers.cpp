/*
 * File operations the launcher relies on: an existence check that counts broken links, copying and
 * moving that replace a target through a rename within its folder, and creating, emptying and
 * listing folders. SafeRename tries a plain rename first and falls back on SafeCopy only when the
 * rename crosses file systems. Both report failure through a false result and an optional error
 * string. EnsureFolder is the one function here that raises instead.
 */
#include "launcher/FileHelpers.h"

#include "platform/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace lwlaunch {
namespace {

// Turns an errno value into the system's message, such as the one for EXDEV passed back by
// renameNative.
QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A null `error` means the caller wants no message, so the text is dropped.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// rename(2): replaces the target atomically. Gives errno, 0 on success.
int renameNative(const QString& from, const QString& to) {
    // errno is read straight after the call, before any other call can overwrite it.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return 0;
    return errno;
}

} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone reports false there; isSymLink()
    // still counts it.
    return info.exists() || info.isSymLink();
}

bool SafeCopy(const QString& source, const QString& target, QString* error, QByteArray* sha256) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        return false;
    }
    // The copy is written beside the target, so that the last step is a rename within one
    // folder, which replaces the target at once.
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.lwlaunch-XXXXXX"));
    if (!out.open()) {
        setError(error, QStringLiteral("cannot write beside %1: %2").arg(target, out.errorString()));
        return false;
    }
    // The hash is built from the same buffers that are written, so `sha256` describes the copied
    // content.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A read error (n < 0) or a short write ends the copy; `out` then removes its temporary
        // file when destroyed, and the target stays untouched.
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            setError(error, QStringLiteral("cannot copy %1 to %2: %3")
                                .arg(source, target, n < 0 ? in.errorString() : out.errorString()));
            return false;
        }
        // End of file is tested after the error check, so an empty source gives an empty copy and
        // the hash of no bytes.
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer, n));
    }
    // The data must reach the disk before the rename, or a crash just after it could leave the
    // target replaced by an incomplete file.
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        return false;
    }
    // Set before the rename, so the target never appears with the temporary file's own
    // permissions.
    out.setPermissions(in.permissions());
    const int err = renameNative(out.fileName(), target);
    if (err != 0) {
        setError(error, QStringLiteral("cannot replace %1: %2").arg(target, systemError(err)));
        return false;
    }
    // After the rename the temporary name no longer exists, so automatic removal is turned off for
    // it.
    out.setAutoRemove(false);
    // The 32-byte digest becomes 64 hex characters.
    if (sha256)
        *sha256 = hash.result().toHex();
    return true;
}

bool SafeRename(const QString& source, const QString& target, QString* error) {
    const int err = renameNative(source, target);
    if (err == 0)
        return true;
    // Only EXDEV (source and target on different file systems) leads to the copy; any other errno
    // is final.
    if (err != EXDEV) {
        setError(error, QStringLiteral("cannot move %1 to %2: %3").arg(source, target, systemError(err)));
        return false;
    }
    // A failed copy leaves both the target and the source as they were.
    if (!SafeCopy(source, target, error))
        return false;
    // The target holds the file now; a source that will not go is only left behind.
    QFile::remove(source);
    return true;
}

void EnsureFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return;
    // mkpath also creates every missing folder above, e.g. a/b/c when only a exists.
    if (!QDir().mkpath(path))
        throw lw::Error(75, QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("lwlaunch"));
}

void EmptyFolder(const QString& path) {
    // Hidden and System bring in dot files and special files too; NoDotAndDotDot keeps the folder
    // itself and its parent out.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info(entry);
        // A link to a folder is removed as a link, since recursing into it would empty the folder
        // it points at.
        if (info.isDir() && !info.isSymLink())
            QDir(entry).removeRecursively();
        else
            QFile::remove(entry);
    }
}

QStringList ListRecords(const QString& folder) {
    const QDir dir(folder);
    QStringList records;
    // Hidden lets dot-named records through, and sorting by name fixes their order; a missing
    // folder yields an empty list.
    for (const QString& name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden, QDir::Name))
        records << dir.filePath(name);
    return records;
}

} // namespace lwlaunch
