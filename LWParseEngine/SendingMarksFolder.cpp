#include "LWParseEngine/SendingMarksFolder.h"

#include "LWDataManager/Transaction.h"
#include "platform/Error.h"
#include "platform/InstanceLock.h"
#include "platform/ado/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <sys/stat.h>

namespace LWParseEngine::SendingMarks::detail {
namespace {

// Made apart from the marks: a file made before them, held by another program, still takes marks.
const QString kCreateFolder = QStringLiteral("CREATE TABLE IF NOT EXISTS Folder (Id TEXT NOT NULL)");
const QString kCreateSettled = QStringLiteral("CREATE TABLE IF NOT EXISTS Settled (Run TEXT PRIMARY KEY)");
const QString kCreatePlace =
    QStringLiteral("CREATE TABLE IF NOT EXISTS Place (Path TEXT NOT NULL, Device TEXT, Inode TEXT)");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

void writeId(lw::ado::Connection& file, const QString& id) {
    LWDataManager::Transaction transaction(file);
    run(file, kCreateFolder, {});
    run(file, QStringLiteral("DELETE FROM Folder"), {});
    run(file, QStringLiteral("INSERT INTO Folder (Id) VALUES (?)"), {id});
    transaction.commit();
}

// Records where the file lies now; a file that lies elsewhere than recorded while the folder
// there still carries the id belongs to a copy of that folder.
void notePlace(lw::ado::Connection& file, Store& s, const QString& path) {
    const Place here = placeOf(path);
    if (here.device.isEmpty())
        return;
    if (const auto rows = textRows(file, QStringLiteral("SELECT Path, Device, Inode FROM Place LIMIT 1"));
        !rows.isEmpty()) {
        const Place recorded{rows[0][0], rows[0][1], rows[0][2]};
        if (recorded == here)
            return;
        if (carriedElsewhere(recorded.path, here, s.folderId)) {
            qWarning("The data folder %s is a copy of %s: it takes an id of its own, and leaves the spare copies of "
                     "the bids that folder sends alone.",
                     qPrintable(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                     qPrintable(QDir::toNativeSeparators(QFileInfo(recorded.path).absolutePath())));
            renewId(s, &file);
        }
    }
    LWDataManager::Transaction transaction(file);
    run(file, QStringLiteral("DELETE FROM Place"), {});
    run(file, QStringLiteral("INSERT INTO Place (Path, Device, Inode) VALUES (?, ?, ?)"),
        {here.path, here.device, here.inode});
    transaction.commit();
}

} // namespace

FolderNumbersReader& numbersReader() {
    static FolderNumbersReader reader;
    return reader;
}

void setFolderNumbersReader(FolderNumbersReader reader) { numbersReader() = std::move(reader); }

Place folderNumbers(const QString& path) {
    Place place;
    const QString folder = QFileInfo(path).absolutePath();
    if (const FolderNumbersReader& reader = numbersReader()) {
        if (const auto numbers = reader(folder)) {
            place.device = numbers->first;
            place.inode = numbers->second;
            return place;
        }
    }
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
        // As text: a number this long does not survive a JSON number.
        place.device = QString::number(quint64(st.st_dev));
        place.inode = QString::number(quint64(st.st_ino));
    }
    return place;
}

Place placeOf(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    Place place = folderNumbers(path);
    place.path = QDir(canonical.isEmpty() ? folder : canonical).filePath(info.fileName());
    return place;
}

IdThere idThere(const QString& other, const Place& here, const QString& id) {
    const Place there = folderNumbers(other);
    if (there.device.isEmpty() || there.sameFolder(here))
        return IdThere::NoFolder;
    if (!QFileInfo(other).isFile())
        return IdThere::Untold;
    try {
        const auto file = lw::ado::Connection::create();
        file->Open(other);
        if (!file->objectExists(QStringLiteral("Folder"), QStringLiteral("table")))
            return IdThere::Untold;
        const auto ids = textRows(*file, QStringLiteral("SELECT Id FROM Folder"));
        if (ids.isEmpty())
            return IdThere::Untold;
        return std::any_of(ids.cbegin(), ids.cend(), [&](const QStringList& row) { return row[0] == id; })
                   ? IdThere::Carries
                   : IdThere::Another;
    } catch (const lw::Error&) {
        return IdThere::Unread;
    }
}

bool carriedElsewhere(const QString& other, const Place& here, const QString& id) {
    if (other.isEmpty() || id.isEmpty())
        return false;
    // A folder whose file is there but cannot say is not one this folder was moved from.
    const IdThere there = idThere(other, here, id);
    return there == IdThere::Carries || there == IdThere::Unread;
}

bool runsElsewhere(const QString& other, const Place& here, const QString& id) {
    if (other.isEmpty())
        return false;
    const IdThere there = idThere(other, here, id);
    if (there == IdThere::NoFolder || there == IdThere::Another)
        return false;
    return lw::InstanceLock::isHeld(lw::InstanceLock::mainProgramLockPath(QFileInfo(other).absolutePath()));
}

void knowFolder(lw::ado::Connection& file, Store& s, const QString& path, bool write) {
    try {
        if (write) {
            run(file, kCreateFolder, {});
            run(file, kCreateSettled, {});
            run(file, kCreatePlace, {});
            if (s.idUnsaved) {
                writeId(file, s.folderId);
                s.idUnsaved = false;
            }
        }
        // An id of its own that the file has not taken yet is not overwritten by the copied one.
        if (!s.idUnsaved) {
            if (const auto id = textRows(file, QStringLiteral("SELECT Id FROM Folder LIMIT 1")); !id.isEmpty()) {
                // Read back what this run wrote, it stays as unknown as it was.
                if (id[0][0] != s.folderId)
                    s.idKnown = true;
                s.folderId = id[0][0];
            } else if (write) {
                // A file made anew in mid-run keeps the folder's id.
                if (s.folderId.isEmpty())
                    s.folderId = newId();
                run(file, QStringLiteral("INSERT INTO Folder (Id) VALUES (?)"), {s.folderId});
            }
        }
        if (write)
            notePlace(file, s, path);
        for (const QStringList& row : textRows(file, QStringLiteral("SELECT Run FROM Settled"))) {
            const QString& settled = row[0];
            s.settledUnsaved.removeAll(settled);
            if (!s.settled.contains(settled))
                s.settled << settled;
        }
    } catch (const lw::Error&) {
        // Held, or made by an earlier version and read from a snapshot: read again at the next opening.
    }
}

void renewId(Store& s, lw::ado::Connection* file) {
    s.folderId = newId();
    s.idUnsaved = true;
    s.idKnown = true;
    if (!file || file->State() != lw::ado::adStateOpen)
        return;
    try {
        writeId(*file, s.folderId);
        s.idUnsaved = false;
    } catch (const lw::Error&) {
        // Read-only or held: written at the file's next opening.
    }
}

} // namespace LWParseEngine::SendingMarks::detail
