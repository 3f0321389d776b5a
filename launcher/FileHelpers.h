#pragma once

#include <QString>
#include <QStringList>

namespace lwlaunch {

// False for an empty path; otherwise true when something (a file, folder or link, even a
// broken one) stands at the path.
bool FileExists(const QString& path);

// Moves `source` to `target`, replacing a file at the target in one step: there is no
// moment at which the target is missing. Across file systems the source is copied to a
// temporary file beside the target, which then replaces it, and the source is removed.
// On failure the target is as it was; `error` (when given) says why.
bool SafeRename(const QString& source, const QString& target, QString* error = nullptr);

// Copies `source` over `target` in the same single step, keeping the source's permissions.
// `sha256` (when given) receives the SHA-256, in hex, of what was copied.
bool SafeCopy(const QString& source, const QString& target, QString* error = nullptr, QByteArray* sha256 = nullptr);

// Creates the folder and the folders above it when missing; raises lw::Error when it cannot.
void EnsureFolder(const QString& path);

// Removes everything inside the folder, folders too; links are removed, never followed.
// A failure is passed over and the next entry tried.
void EmptyFolder(const QString& path);

// The install records ("*.dat" files) directly inside `folder`, as full paths in name order.
QStringList ListRecords(const QString& folder);

} // namespace lwlaunch
