#include "LWParseEngine/SendingMarksSpare.h"

#include "LWParseEngine/SendingMarksFolder.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/SaveFile.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace LWParseEngine::SendingMarks::detail {
namespace {

// One name per marks file and path, so that two data folders of one user keep their copies
// apart; what a copy belongs to is read from within it.
QString nameFor(const QString& path) {
    return QStringLiteral("sending-%1.json")
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex().left(24)));
}

// The data folder of the marks file `path`, as its copies name it.
QJsonObject folderOf(const QString& path, const Store& s) {
    QJsonObject folder{{QStringLiteral("id"), s.folderId}, {QStringLiteral("name"), QFileInfo(path).fileName()}};
    if (const Place place = folderNumbers(path); !place.device.isEmpty()) {
        folder.insert(QStringLiteral("device"), place.device);
        folder.insert(QStringLiteral("inode"), place.inode);
    }
    return folder;
}

enum class Owner { Ours, OursByNumbers, Other, OtherWithOurId, StillRunning };

// Whose `copy` is: the data folder `ours` (of the marks file `path`) by another path, or moved
// with its marks file; another folder; another folder that carries our id, because one is a
// copy of the other; or, while the program of the folder it names runs there, not to be
// touched: its run may be that one. Device and inode are reused (a folder made where another
// was removed may get its number): they name the folder only where an id cannot be told, its
// marks file removed or unreadable (`idKnown` false), and such a copy is ours only for what
// this folder's database can take (appliesHere).
Owner ownerOf(const QJsonObject& copy, const QJsonObject& ours, const QString& path, bool idKnown) {
    const QString file = copy.value(QStringLiteral("file")).toString();
    const QJsonObject folder = copy.value(QStringLiteral("folder")).toObject();
    if (folder.isEmpty()) // written before copies named their folder
        return file == path ? Owner::Ours : Owner::Other;
    const auto same = [&](const QString& name) {
        const QString value = ours.value(name).toString();
        return !value.isEmpty() && folder.value(name).toString() == value;
    };
    const bool sameNumbers =
        same(QStringLiteral("device")) && same(QStringLiteral("inode")) && same(QStringLiteral("name"));
    const QString id = folder.value(QStringLiteral("id")).toString();
    if (!idKnown || id.isEmpty())
        return sameNumbers ? Owner::OursByNumbers : Owner::Other;
    if (!same(QStringLiteral("id")))
        return Owner::Other;
    if (sameNumbers)
        return Owner::Ours;
    // The folder it names still there, and not this one: the copy is that folder's.
    const Place here{path, ours.value(QStringLiteral("device")).toString(),
                     ours.value(QStringLiteral("inode")).toString()};
    if (carriedElsewhere(file, here, id))
        return Owner::OtherWithOurId;
    return runsElsewhere(file, here, id) ? Owner::StillRunning : Owner::Ours;
}

// What the user sets in a snipe's row, as it stands; empty without the row.
QJsonObject rowOf(lw::ado::Connection& db, const QString& auction, const QString& bidder) {
    try {
        const auto rs =
            db.Execute(QStringLiteral("SELECT Snipes.Sni_MaximumBid, Snipes.Sni_Quantity, Snipes.Sni_SnipeTime, "
                                      "WatchAuctions.WAuc_EndTime FROM Snipes LEFT JOIN WatchAuctions ON "
                                      "WatchAuctions.WAuc_Item = Snipes.Sni_Auction WHERE Snipes.Sni_Auction = ? AND "
                                      "Snipes.Sni_Bidder = ?"),
                       {auction, bidder}, nullptr, lw::ado::adCmdText);
        if (rs->Eof())
            return {};
        const QVariant end = rs->Collect(3);
        return {{QStringLiteral("maximum"), rs->Collect(0).toDouble()},
                {QStringLiteral("quantity"), rs->Collect(1).toInt()},
                {QStringLiteral("seconds"), rs->Collect(2).toInt()},
                {QStringLiteral("end"),
                 lw::ado::dateText(end.typeId() == QMetaType::QDateTime ? end.toDateTime()
                                                                        : lw::ado::parseDateText(end.toString()))}};
    } catch (const lw::Error&) {
        return {}; // held: not known now
    }
}

// Whether the row was changed since the bid found it as `asBid`.
bool rowChanged(const QJsonObject& asBid, const QJsonObject& now) {
    if (asBid.isEmpty() || now.isEmpty())
        return false;
    for (const char* number : {"maximum", "quantity", "seconds"})
        if (asBid.value(QLatin1String(number)).toDouble() != now.value(QLatin1String(number)).toDouble())
            return true;
    return asBid.value(QStringLiteral("end")).toString() != now.value(QStringLiteral("end")).toString();
}

// Whether the database `db` has the snipe of every bid `copy` holds, as the bid found it: a copy
// told by device and inode alone may be another folder's, whose snipes are not this one's.
bool appliesHere(const QJsonObject& copy, lw::ado::Connection& db) {
    int bids = 0;
    for (const char* list : {"marks", "outcomes", "untold"})
        for (const QJsonValue& v : copy.value(QLatin1String(list)).toArray()) {
            const QJsonObject bid = v.toObject();
            const QJsonObject now = rowOf(db, bid.value(QStringLiteral("auction")).toString(),
                                          bid.value(QStringLiteral("bidder")).toString());
            if (now.isEmpty() || rowChanged(bid.value(QStringLiteral("row")).toObject(), now))
                return false;
            ++bids;
        }
    return bids > 0;
}

QJsonObject pairObject(const QString& auction, const QString& bidder) {
    return {{QStringLiteral("auction"), auction}, {QStringLiteral("bidder"), bidder}};
}

QJsonObject heldObject(const Store& s, const QString& auction, const QString& bidder) {
    QJsonObject object = pairObject(auction, bidder);
    object.insert(QStringLiteral("row"), s.rowsAsBid.value(pairOf(auction, bidder)));
    return object;
}

QJsonObject outcomeObject(const Store& s, const Outcome& o) {
    QJsonObject object = heldObject(s, o.auction, o.bidder);
    object.insert(QStringLiteral("status"), o.status);
    object.insert(QStringLiteral("submitted"), lw::ado::dateText(o.submitted));
    object.insert(QStringLiteral("comment"), o.comment);
    object.insert(QStringLiteral("lost"), o.lost);
    return object;
}

// The pairs `s` holds a bid of.
QSet<QString> heldPairs(const Store& s) {
    QSet<QString> pairs;
    for (const MarkEntry& m : s.marks)
        pairs.insert(pairOf(m.auction, m.bidder));
    for (const QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (const WaitingEntry& w : *list)
            pairs.insert(pairOf(w.outcome));
    return pairs;
}

// Each held bid's row as it stands before its outcome is in it, read once.
void noteRows(Store& s, lw::ado::Connection& db) {
    const QSet<QString> held = heldPairs(s);
    s.rowsAsBid.removeIf([&](const auto& entry) { return !held.contains(entry.key()); });
    const auto note = [&](const QString& auction, const QString& bidder) {
        if (!s.rowsAsBid.contains(pairOf(auction, bidder)))
            if (const QJsonObject row = rowOf(db, auction, bidder); !row.isEmpty())
                s.rowsAsBid.insert(pairOf(auction, bidder), row);
    };
    for (const MarkEntry& m : s.marks)
        note(m.auction, m.bidder);
    for (const QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (const WaitingEntry& w : *list)
            note(w.outcome.auction, w.outcome.bidder);
}

// Everything `s` holds, in a form that is equal whenever the memory is.
QJsonObject contentOf(const QString& path, const Store& s) {
    QJsonArray marks;
    for (const MarkEntry& m : s.marks) {
        QJsonObject mark = heldObject(s, m.auction, m.bidder);
        mark.insert(QStringLiteral("at"), lw::ado::dateText(m.at));
        marks.append(mark);
    }
    QJsonArray outcomes;
    for (const QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (const WaitingEntry& w : *list)
            outcomes.append(outcomeObject(s, w.outcome));
    QJsonArray cleared;
    for (const auto& [auction, bidder] : s.cleared)
        cleared.append(pairObject(auction, bidder));
    QJsonArray untold;
    for (const UntoldEntry& u : s.untold) {
        QJsonObject object = pairObject(u.outcome.auction, u.outcome.bidder);
        object.insert(QStringLiteral("submitted"), lw::ado::dateText(u.outcome.submitted));
        untold.append(object);
    }
    return {{QStringLiteral("file"), path},         {QStringLiteral("folder"), folderOf(path, s)},
            {QStringLiteral("run"), thisRun()},     {QStringLiteral("marks"), marks},
            {QStringLiteral("outcomes"), outcomes}, {QStringLiteral("cleared"), cleared},
            {QStringLiteral("untold"), untold},     {QStringLiteral("settled"), QJsonArray::fromStringList(s.settled)}};
}

struct Found {
    QString file;
    QJsonObject copy;
    bool byNumbers = false; // told by device and inode alone
};

// Every copy of the data folder of `path` in the spare folders, with the file it is in.
// `shared`: another folder that still exists carries this one's id.
QList<Found> copiesOf(const QString& path, const Store& s, bool* shared = nullptr) {
    const QJsonObject ours = folderOf(path, s);
    QList<Found> copies;
    for (const QString& folder : lw::spareFolders(lw::SpareUse::Search)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("sending-*.json")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject copy = QJsonDocument::fromJson(file.readAll()).object();
            const Owner owner = ownerOf(copy, ours, path, s.idKnown);
            if (owner == Owner::Ours || owner == Owner::OursByNumbers)
                copies.append({file.fileName(), copy, owner == Owner::OursByNumbers});
            else if (owner == Owner::OtherWithOurId && shared)
                *shared = true;
        }
    }
    return copies;
}

QString runOf(const QJsonObject& copy) { return copy.value(QStringLiteral("run")).toString(); }

// The copies of this run and of the runs settled, wherever they are.
void removeCopies(const QString& path, Store& s) {
    for (const Found& found : copiesOf(path, s))
        if (runOf(found.copy) == thisRun() || s.settled.contains(runOf(found.copy)))
            QFile::remove(found.file);
    // Those the start took for this folder's, though the folder has taken another id since.
    for (const QString& file : std::as_const(s.settledSpares))
        QFile::remove(file);
    s.settledSpares.clear();
}

// What a copy holds, less what it holds of rows changed since.
Spare spareOf(const QJsonObject& object, Store& s, lw::ado::Connection& db) {
    Spare spare;
    const auto text = [](const QJsonValue& v, const char* key) {
        return v.toObject().value(QLatin1String(key)).toString();
    };
    const auto stands = [&](const QJsonValue& v) {
        const QString auction = text(v, "auction");
        const QString bidder = text(v, "bidder");
        const QJsonObject asBid = v.toObject().value(QStringLiteral("row")).toObject();
        if (rowChanged(asBid, rowOf(db, auction, bidder))) {
            qWarning("An earlier run's bid of %s by %s was not applied: the snipe was changed since.",
                     qPrintable(auction), qPrintable(bidder));
            return false;
        }
        if (!asBid.isEmpty() && !s.holds(pairOf(auction, bidder)))
            s.rowsAsBid.insert(pairOf(auction, bidder), asBid);
        return true;
    };
    for (const QJsonValue& v : object.value(QStringLiteral("marks")).toArray())
        if (stands(v))
            spare.marks.append(
                {text(v, "auction"), text(v, "bidder"), lw::ado::parseDateText(text(v, "at")), false, false});
    for (const QJsonValue& v : object.value(QStringLiteral("outcomes")).toArray()) {
        if (!stands(v))
            continue;
        Outcome o(text(v, "auction"), text(v, "bidder"), text(v, "status"),
                  lw::ado::parseDateText(text(v, "submitted")), text(v, "comment"));
        o.lost = text(v, "lost");
        spare.outcomes.append(o);
    }
    for (const QJsonValue& v : object.value(QStringLiteral("cleared")).toArray())
        spare.cleared.append({text(v, "auction"), text(v, "bidder")});
    for (const QJsonValue& v : object.value(QStringLiteral("untold")).toArray())
        spare.untold.append(Outcome(text(v, "auction"), text(v, "bidder"), QStringLiteral("ERROR SENDING"),
                                    lw::ado::parseDateText(text(v, "submitted")), InterruptedComment()));
    return spare;
}

// Tells, once in the run, each spare folder that could not take the copy.
void tell(Store& s, const QList<lw::RefusedFolder>& refused) {
    for (const lw::RefusedFolder& r : refused) {
        if (s.spareTold.contains(r.folder))
            continue;
        s.spareTold << r.folder;
        const QString text = SpareRefusedText(r.folder, r.why, s.spareIn);
        qWarning("%s", qPrintable(text));
        lw::postNotice(text);
    }
}

} // namespace

void keepSpare(const QString& path, Store& s, lw::ado::Connection& db) {
    if (!s.needsCopy()) {
        if (s.spareMayExist)
            removeCopies(path, s);
        s.spareMayExist = false;
        s.spareText.clear();
        s.spareIn.clear();
        s.spareWhy.clear();
        s.rowsAsBid.clear();
        return;
    }
    noteRows(s, db);
    QJsonObject content = contentOf(path, s);
    const QByteArray text = QJsonDocument(content).toJson(QJsonDocument::Compact);
    if (text == s.spareText && !s.spareIn.isEmpty())
        return;
    static qint64 sequence = 0;
    // Two copies of one run are told apart by the order they were written in.
    content.insert(QStringLiteral("written"), lw::Clock::instance().now().toMSecsSinceEpoch());
    content.insert(QStringLiteral("sequence"), ++sequence);
    const QByteArray data = QJsonDocument(content).toJson(QJsonDocument::Indented);
    s.spareMayExist = true;
    s.spareText = text;
    s.spareIn.clear();
    QList<lw::RefusedFolder> refused;
    for (const QString& folder : lw::spareFolders(lw::SpareUse::Write, &refused)) {
        QString why;
        if (lw::saveWhole(QDir(folder).filePath(nameFor(path)), data, &why))
            s.spareIn << folder;
        else
            refused.append({folder, why});
    }
    QStringList why;
    for (const lw::RefusedFolder& r : refused)
        why << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(r.folder), r.why);
    s.spareWhy = why.isEmpty() && s.spareIn.isEmpty() ? QStringLiteral("no folder for it") : why.join(u"; ");
    tell(s, refused);
}

QList<Spare> readSpares(const QString& path, Store& s, lw::ado::Connection* file, lw::ado::Connection& db) {
    if (file)
        knowFolder(*file, s, path, false);
    QList<QJsonObject> copies;
    QList<std::pair<QString, QString>> taken; // (file, run) of the copies found this folder's
    bool shared = false;
    const auto found = copiesOf(path, s, &shared);
    // Made before the place was recorded with the id: found out by the other folder's copies.
    if (shared)
        renewId(s, file);
    for (const auto& [name, copy, byNumbers] : found) {
        s.spareMayExist = true;
        if (runOf(copy) == thisRun())
            continue;
        // Left for its own folder, which may yet start from another place.
        if (byNumbers && !s.settled.contains(runOf(copy)) && !appliesHere(copy, db)) {
            qWarning("The spare copy %s was left alone: it names this data folder by numbers a file system reuses, "
                     "and holds bids of snipes this folder does not have as they were sent.",
                     qPrintable(QDir::toNativeSeparators(name)));
            continue;
        }
        copies.append(copy);
        taken.append({name, runOf(copy)});
        // A later run took these over: their copies are out of date.
        for (const QJsonValue& run : copy.value(QStringLiteral("settled")).toArray())
            settle(s, run.toString());
    }
    const auto order = [](const QJsonObject& o) {
        return std::pair(o.value(QStringLiteral("written")).toInteger(),
                         o.value(QStringLiteral("sequence")).toInteger());
    };
    std::sort(copies.begin(), copies.end(),
              [&](const QJsonObject& a, const QJsonObject& b) { return order(a) > order(b); });
    QList<Spare> spares;
    QStringList applied;
    for (const QJsonObject& copy : copies) {
        const QString run = runOf(copy);
        if (s.settled.contains(run) || applied.contains(run))
            continue;
        applied << run;
        spares.append(spareOf(copy, s, db));
    }
    for (const QString& run : applied)
        settle(s, run);
    for (const auto& [name, run] : taken)
        if (s.settled.contains(run) && !s.settledSpares.contains(name))
            s.settledSpares << name;
    return spares;
}

} // namespace LWParseEngine::SendingMarks::detail

namespace LWParseEngine::SendingMarks {

QString SpareRefusedText(const QString& folder, const QString& why, const QStringList& keptIn) {
    QStringList kept;
    for (const QString& f : keptIn)
        kept << QDir::toNativeSeparators(f);
    return QStringLiteral("Lotwise cannot keep its spare copy of the bids being sent in %1: %2. %3")
        .arg(QDir::toNativeSeparators(folder), why,
             kept.isEmpty() ? QStringLiteral("It has no other place for it: what it holds only in memory is lost if "
                                             "Lotwise ends before it is saved, and that snipe may be sent again.")
                            : QStringLiteral("It keeps one in %1 only.").arg(kept.join(QStringLiteral(" and "))));
}

} // namespace LWParseEngine::SendingMarks
