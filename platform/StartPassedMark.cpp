/*
 * Removes the start-passed mark of a data folder, whether it is a file, a link or a real folder,
 * and reports whether nothing is left there.
 */
#include "platform/StartPassedMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lw {

bool removeStartPassedMark(const QString& dataFolder) {
    const QString path = startPassedMarkPath(dataFolder);
    const auto standing = [&] {
        const QFileInfo info(path);
        // isSymLink also catches a link whose target is gone, which exists() misses.
        return info.exists() || info.isSymLink();
    };
    if (!standing())
        return true;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    return !standing();
}

} // namespace lw
