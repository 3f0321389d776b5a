#include "LWParseEngine/SendingMarksSpare.h"

#include "LWParseEngine/SendingMarksDamaged.h"
#include "LWParseEngine/SendingMarksFolder.h"
#include "LWParseEngine/SendingMarksOwner.h"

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
#include <unistd.h>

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
    Owner owner = Owner::Other;
    bool ours() const { return owner == Owner::Ours || owner == Owner::OursByNumbers; }
};

// Every copy in the spare folders, with the file it is in and whose it is. A copy of this user's
// that cannot be read whole goes to `damaged`, when given, with what can be read of it; another
// user's, which this run may not read, is passed over.
QList<Found> copiesIn(const QString& path, const Store& s, QList<Found>* damaged = nullptr) {
    const QJsonObject ours = folderOf(path, s);
    QList<Found> copies;
    for (const QString& folder : lw::spareFolders(lw::SpareUse::Search)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("sending-*.json")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(text, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                if (damaged && QFileInfo(file).ownerId() == ::getuid())
                    damaged->append({file.fileName(), salvaged(text), Owner::Untold});
                continue;
            }
            const QJsonObject copy = document.object();
            copies.append({file.fileName(), copy, ownerOf(copy, ours, path, s.idKnown)});
        }
    }
    return copies;
}

QString runOf(const QJsonObject& copy) { return copy.value(QStringLiteral("run")).toString(); }

// The copies of this run and of the runs settled, wherever they are.
void removeCopies(const QString& path, Store& s) {
    for (const Found& found : copiesIn(path, s))
        if (found.ours() && (runOf(found.copy) == thisRun() || s.settled.contains(runOf(found.copy))))
            QFile::remove(found.file);
    // Those the start took for this folder's, though the folder has taken another id since.
    for (const QString& file : std::as_const(s.settledSpares))
        QFile::remove(file);
    s.settledSpares.clear();
}

// What a copy holds, less what it holds of rows changed since. Of a copy that is not known to be
// this folder's (`ours` false) only the bids of snipes this database has as the bids found them
// count: what it settled or still owed to its user is its owner's.
Spare spareOf(const QJsonObject& object, Store& s, lw::ado::Connection& db, bool ours) {
    Spare spare;
    const auto text = [](const QJsonValue& v, const char* key) {
        return v.toObject().value(QLatin1String(key)).toString();
    };
    const auto stands = [&](const QJsonValue& v) {
        const QString auction = text(v, "auction");
        const QString bidder = text(v, "bidder");
        const QJsonObject asBid = v.toObject().value(QStringLiteral("row")).toObject();
        bool unread = false;
        const QJsonObject now = rowOf(db, auction, bidder, &unread);
        if (!ours && now.isEmpty() && !unread)
            return false;
        if (rowChanged(asBid, now)) {
            if (ours)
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
    if (!ours)
        return spare;
    for (const QJsonValue& v : object.value(QStringLiteral("cleared")).toArray())
        spare.cleared.append({text(v, "auction"), text(v, "bidder")});
    for (const QJsonValue& v : object.value(QStringLiteral("untold")).toArray())
        spare.untold.append(Outcome(text(v, "auction"), text(v, "bidder"), QStringLiteral("ERROR SENDING"),
                                    lw::ado::parseDateText(text(v, "submitted")), InterruptedComment()));
    return spare;
}

// Runs whose copies a start judged though they may be another folder's are recorded as settled
// under this name: never judged again, yet never taken for runs of this folder, whose own copies
// would then be passed over.
QString judged(const QString& run) { return run.isEmpty() ? QString() : QStringLiteral("held:") + run; }

// The copies of this user's that cannot be read are told once and set aside, out of every start's
// way; the snipes they still name were held back by them first.
void setAside(const QList<Found>& damaged) {
    if (damaged.isEmpty())
        return;
    QStringList files;
    QStringList aside;
    for (const Found& f : damaged) {
        files << f.file;
        aside << lw::setFileAside(f.file);
    }
    const QString text = UnreadableSpareText(files, aside);
    qWarning("%s", qPrintable(text));
    lw::postNotice(text);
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
    QList<Found> damaged;
    const QList<Found> found = copiesIn(path, s, &damaged);
    // Made before the place was recorded with the id: found out by the other folder's copies.
    if (std::any_of(found.cbegin(), found.cend(), [](const Found& f) { return f.owner == Owner::OtherWithOurId; }))
        renewId(s, file);
    QList<QJsonObject> copies;
    QList<Found> others;                      // not known to be this folder's
    QList<std::pair<QString, QString>> taken; // (file, run) of the copies found this folder's
    for (const Found& f : found) {
        const QString run = runOf(f.copy);
        if (f.ours())
            s.spareMayExist = true;
        if (run == thisRun())
            continue;
        // Another folder's, maybe one made where this one was: left to it.
        if (!f.ours() || (f.owner == Owner::OursByNumbers && !s.settled.contains(run) && !appliesHere(f.copy, db))) {
            others.append(f);
            continue;
        }
        copies.append(f.copy);
        taken.append({f.file, run});
        // A later run took these over: their copies are out of date.
        for (const QJsonValue& settled : f.copy.value(QStringLiteral("settled")).toArray())
            settle(s, settled.toString());
    }
    const auto order = [](const QJsonObject& o) {
        return std::pair(o.value(QStringLiteral("written")).toInteger(),
                         o.value(QStringLiteral("sequence")).toInteger());
    };
    const auto newestFirst = [&](const QJsonObject& a, const QJsonObject& b) { return order(a) > order(b); };
    std::sort(copies.begin(), copies.end(), newestFirst);
    QList<Spare> spares;
    QStringList applied;
    for (const QJsonObject& copy : copies) {
        const QString run = runOf(copy);
        if (s.settled.contains(run) || applied.contains(run))
            continue;
        applied << run;
        spares.append(spareOf(copy, s, db, true));
    }
    for (const QString& run : applied)
        settle(s, run);
    for (const auto& [name, run] : taken)
        if (s.settled.contains(run) && !s.settledSpares.contains(name))
            s.settledSpares << name;
    // Whoever's the others are, a snipe whose bid one holds, its row as the bid found it, is not
    // sent again: its row takes what the copy knows. The copy itself is read, never touched. A run
    // that may still be running (its folder's program runs) is judged again at the next start.
    std::sort(others.begin(), others.end(),
              [&](const Found& a, const Found& b) { return newestFirst(a.copy, b.copy); });
    for (const Found& f : others) {
        const QString run = runOf(f.copy);
        if (s.settled.contains(run) || s.settled.contains(judged(run)) || applied.contains(run))
            continue;
        applied << run;
        const Spare spare = spareOf(f.copy, s, db, false);
        if (const auto held = spare.marks.size() + spare.outcomes.size(); held || f.owner == Owner::Untold)
            qWarning("The spare copy %s may be another data folder's: it is left as it is%s.",
                     qPrintable(QDir::toNativeSeparators(f.file)),
                     held ? qPrintable(QStringLiteral(", and the %1 snipe(s) whose bids it holds, as they were sent, "
                                                      "are not sent again")
                                           .arg(held))
                          : "");
        spares.append(spare);
        if (!runsThere(f.copy.value(QStringLiteral("file")).toString()))
            settle(s, judged(run));
    }
    for (const Found& f : damaged)
        spares.append(spareOf(f.copy, s, db, false));
    setAside(damaged);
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
