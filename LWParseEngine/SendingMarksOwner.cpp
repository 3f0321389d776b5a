#include "LWParseEngine/SendingMarksOwner.h"

#include "LWParseEngine/SendingMarksFolder.h"

#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

#include <QJsonArray>

namespace LWParseEngine::SendingMarks::detail {

// Whose `copy` is: the data folder `ours` (of the marks file `path`) by another path, or moved
// with its marks file; another folder; another folder that carries our id, because one is a
// copy of the other; or a folder the start cannot tell from this one (a marks file there that
// cannot be read, or a program running there whose file tells no id): left to its owner, which
// may be that one, and never taken for proof that this folder is a copy. Device and inode are
// reused (a folder made where another was removed may get its number): they name the folder only
// where an id cannot be told, its marks file removed or unreadable (`idKnown` false), and such a
// copy is ours only for what this folder's database can take (appliesHere).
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
    // The folder it names still there, and not this one: the copy may be that folder's.
    const Place here{path, ours.value(QStringLiteral("device")).toString(),
                     ours.value(QStringLiteral("inode")).toString()};
    switch (idThere(file, here, id)) {
    case IdThere::Carries:
        return Owner::OtherWithOurId;
    case IdThere::Unread:
        return Owner::Untold;
    case IdThere::Untold:
        return runsThere(file) ? Owner::Untold : Owner::Ours;
    case IdThere::NoFolder:
    case IdThere::Another:
        break;
    }
    return Owner::Ours;
}

QJsonObject rowOf(lw::ado::Connection& db, const QString& auction, const QString& bidder, bool* unread) {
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
        if (unread)
            *unread = true;
        return {}; // held: not known now
    }
}

bool rowChanged(const QJsonObject& asBid, const QJsonObject& now) {
    if (asBid.isEmpty() || now.isEmpty())
        return false;
    for (const char* number : {"maximum", "quantity", "seconds"})
        if (asBid.value(QLatin1String(number)).toDouble() != now.value(QLatin1String(number)).toDouble())
            return true;
    return asBid.value(QStringLiteral("end")).toString() != now.value(QStringLiteral("end")).toString();
}

// Whether the database `db` has the snipe of some bid `copy` holds, as the bid found it: a copy
// told by device and inode alone may be another folder's (one made where this one was), whose
// snipes are not this one's. What it holds of rows changed since is left out, as from any copy.
bool appliesHere(const QJsonObject& copy, lw::ado::Connection& db) {
    for (const char* list : {"marks", "outcomes", "untold"})
        for (const QJsonValue& v : copy.value(QLatin1String(list)).toArray()) {
            const QJsonObject bid = v.toObject();
            const QJsonObject now = rowOf(db, bid.value(QStringLiteral("auction")).toString(),
                                          bid.value(QStringLiteral("bidder")).toString());
            if (!now.isEmpty() && !rowChanged(bid.value(QStringLiteral("row")).toObject(), now))
                return true;
        }
    return false;
}

} // namespace LWParseEngine::SendingMarks::detail
