#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace lw {

// Ends a write through `file` so that the file is replaced whole or not at all. The bytes
// still buffered are flushed first: a write that runs out of room (a full disk, a file-size
// limit) often fails only there, and QSaveFile::commit does not look at that failure, so it
// would put a cut-short file in place and report success. On any failure the write is
// cancelled, the file keeps what it held before, and false comes back with the system's
// reason in `error`.
bool commitWhole(QSaveFile& file, QString* error = nullptr);

// Replaces the file `path` with `data` whole, or leaves it as it was and gives false with
// the reason in `error`.
bool saveWhole(const QString& path, const QByteArray& data, QString* error = nullptr);

// Whether a write failed for want of room, by the system's reason as a file's errorString
// gives it ("No space left on device", or a quota used up), in whatever language it speaks.
bool isOutOfRoom(const QString& error);
// "The disk holding <folder> is full": what a failed write says where room ran out, so that
// nobody looks for the fault elsewhere (the network, say).
QString fullDiskText(const QString& folder);

// The SHA-256, in hex, of the regular file at `path`; empty when there is none (a link, a
// folder, nothing) or it cannot be read.
QByteArray sha256OfFile(const QString& path);

} // namespace lw
