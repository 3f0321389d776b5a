#include "LWParseEngine/SendingMarksFolder.h"

#include "LWDataManager/Transaction.h"
#include "platform/Error.h"
#include "platform/InstanceLock.h"
#include "platform/ado/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

namespace {

// The ids the marks file `other` of another data folder holds (none: it holds none); nothing when
// it cannot be read. That file is another folder's: it is read from a private copy of it and of its
// log, since SQLite, opening it there, would switch it to write-ahead logging and make its log's
// index beside it, even to read it.
std::optional<QStringList> idsIn(const QString& other) {
    const QTemporaryDir copy;
    const QString read = copy.filePath(QStringLiteral("marks"));
    if (!copy.isValid() || !QFile::copy(other, read))
        return std::nullopt;
    if (const QString log = other + QStringLiteral("-wal");
        QFileInfo(log).isFile() && !QFile::copy(log, read + QStringLiteral("-wal")))
        return std::nullopt;
    try {
        const auto file = lw::ado::Connection::create();
        file->Open(read);
        QStringList ids;
        if (file->objectExists(QStringLiteral("Folder"), QStringLiteral("table")))
            for (const QStringList& row : textRows(*file, QStringLiteral("SELECT Id FROM Folder")))
                ids << row[0];
        return ids;
    } catch (const lw::Error&) {
        return std::nullopt;
    }
}

} // namespace

IdThere idThere(const QString& other, const Place& here, const QString& id) {
    const Place there = folderNumbers(other);
    if (there.device.isEmpty() || there.sameFolder(here))
        return IdThere::NoFolder;
    if (!QFileInfo(other).isFile())
        return IdThere::Untold;
    const std::optional<QStringList> ids = idsIn(other);
    if (!ids)
        return IdThere::Unread;
    if (ids->isEmpty())
        return IdThere::Untold;
    return ids->contains(id) ? IdThere::Carries : IdThere::Another;
}

bool carriedElsewhere(const QString& other, const Place& here, const QString& id) {
    // A file that cannot say is no proof of an original: the folder keeps its id, and leaves the
    // spare copies that name that place to their owner (SendingMarksSpare).
    return !other.isEmpty() && !id.isEmpty() && idThere(other, here, id) == IdThere::Carries;
}

bool runsThere(const QString& other) {
    return !other.isEmpty() &&
           lw::InstanceLock::isHeld(lw::InstanceLock::mainProgramLockPath(QFileInfo(other).absolutePath()));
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
