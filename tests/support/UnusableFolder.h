#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace lw::test {

// A folder where a program wants one of its own and private, made so that it must refuse it.

// `folder` as a link to a folder beside it.
inline bool makeLinkedFolder(const QString& folder) {
    const QString target = folder + QStringLiteral(".target");
    return QDir().mkpath(target) && QFile::link(target, folder);
}

// `folder` as a folder that other users may open.
inline bool makeFolderOpenToOthers(const QString& folder) {
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther);
}

} // namespace lw::test
