#pragma once

// Which data folder a marks file belongs to. The folder's id is kept in its marks file, so it
// travels with the folder when the folder is moved (to another disk, too); the place the id
// was last seen in (the folder's path, device and inode) is kept beside it. A folder copied
// whole (cp -a, a backup started, a second profile) carries the same file: a start that finds
// the id recorded for another place, where another folder still carries it, is a copy's, and
// the copy takes an id of its own. So a copy never takes the original's spare copies for its
// own, nor the original a copy's. For SendingMarks only.
#include "LWParseEngine/SendingMarksStore.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace lw::ado {
class Connection;
}

namespace LWParseEngine::SendingMarks::detail {

// Where the marks file `path` lies: its folder's path (as the links resolve), device and inode.
struct Place {
    QString path; // the marks file's, in its folder's canonical path
    QString device;
    QString inode;
    bool sameFolder(const Place& other) const {
        return !device.isEmpty() && device == other.device && inode == other.inode;
    }
    bool operator==(const Place&) const = default;
};
Place placeOf(const QString& path);
// The device and inode of the folder of the marks file `path`, its path left empty: enough to
// tell two folders apart, without resolving the links on the way there.
Place folderNumbers(const QString& path);

// What the marks file `other` says of the folder id `id`, its folder not being `here`. That file
// is another folder's: it is read from a private copy, never written or switched to another mode.
enum class IdThere {
    NoFolder, // no folder there (moved away), or it is `here` by another path
    Carries,  // its file carries `id`
    Another,  // its file carries another id
    Untold,   // its file is not there, or holds no id
    Unread,   // its file cannot be read
};
IdThere idThere(const QString& other, const Place& here, const QString& id);

// Whether the marks file `other` lies in another data folder than `here` whose file carries `id`:
// that folder is then the original of this one, or a copy of it. A file that cannot be read there
// proves nothing. The file is only read, never opened where it lies.
bool carriedElsewhere(const QString& other, const Place& here, const QString& id);

// Whether the program of the data folder of the marks file `other` runs now (its instance lock is
// held).
bool runsThere(const QString& other);

// Reads from the file the data folder's id (made first when it has none and `write`) and the
// runs it records as settled. With `write`, the place the file lies in is recorded with the id,
// and a file found in another place than recorded while another folder there still carries
// the id (a copy) takes an id of its own. Leaves them as they were when the file cannot tell.
void knowFolder(lw::ado::Connection& file, Store& s, const QString& path, bool write);

// Reads the device and inode of a folder instead of the folder itself (tests give two folders
// the same numbers, as a file system does that gives a new folder the number of one removed);
// nothing: read from the folder.
using FolderNumbersReader = std::function<std::optional<std::pair<QString, QString>>(const QString& folder)>;
void setFolderNumbersReader(FolderNumbersReader reader);

// This data folder shares its id with another that still exists: it takes an id of its own,
// written to `file` now when given and open, else at the file's next opening.
void renewId(Store& s, lw::ado::Connection* file);

} // namespace LWParseEngine::SendingMarks::detail
