#include "LWParseEngine/SendingMarksSpare.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/SaveFile.h"
#include "platform/ado/TypeMap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace LWParseEngine::SendingMarks::detail {
namespace {

// One name per marks file, so that two data folders of one user keep their copies apart.
QString nameFor(const QString& path) {
    return QStringLiteral("sending-%1.json")
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex().left(24)));
}

QJsonObject pairObject(const QString& auction, const QString& bidder) {
    return {{QStringLiteral("auction"), auction}, {QStringLiteral("bidder"), bidder}};
}

QJsonObject outcomeObject(const Outcome& o) {
    QJsonObject object = pairObject(o.auction, o.bidder);
    object.insert(QStringLiteral("status"), o.status);
    object.insert(QStringLiteral("submitted"), lw::ado::dateText(o.submitted));
    object.insert(QStringLiteral("comment"), o.comment);
    object.insert(QStringLiteral("lost"), o.lost);
    return object;
}

// Everything `s` holds, in a form that is equal whenever the memory is.
QJsonObject contentOf(const QString& path, const Store& s) {
    QJsonArray marks;
    for (const MarkEntry& m : s.marks) {
        QJsonObject mark = pairObject(m.auction, m.bidder);
        mark.insert(QStringLiteral("at"), lw::ado::dateText(m.at));
        marks.append(mark);
    }
    QJsonArray outcomes;
    for (const QList<WaitingEntry>* list : {&s.waiting, &s.lost})
        for (const WaitingEntry& w : *list)
            outcomes.append(outcomeObject(w.outcome));
    QJsonArray cleared;
    for (const auto& [auction, bidder] : s.cleared)
        cleared.append(pairObject(auction, bidder));
    return {{QStringLiteral("file"), path},
            {QStringLiteral("run"), thisRun()},
            {QStringLiteral("marks"), marks},
            {QStringLiteral("outcomes"), outcomes},
            {QStringLiteral("cleared"), cleared}};
}

void removeCopies(const QString& path) {
    for (const QString& folder : lw::spareFolders(false))
        QFile::remove(QDir(folder).filePath(nameFor(path)));
}

std::optional<Spare> spareOf(const QJsonObject& object) {
    Spare spare;
    spare.run = object.value(QStringLiteral("run")).toString();
    const auto text = [](const QJsonValue& v, const char* key) {
        return v.toObject().value(QLatin1String(key)).toString();
    };
    for (const QJsonValue& v : object.value(QStringLiteral("marks")).toArray())
        spare.marks.append(
            {text(v, "auction"), text(v, "bidder"), lw::ado::parseDateText(text(v, "at")), false, false});
    for (const QJsonValue& v : object.value(QStringLiteral("outcomes")).toArray()) {
        Outcome o(text(v, "auction"), text(v, "bidder"), text(v, "status"),
                  lw::ado::parseDateText(text(v, "submitted")), text(v, "comment"));
        o.lost = text(v, "lost");
        spare.outcomes.append(o);
    }
    for (const QJsonValue& v : object.value(QStringLiteral("cleared")).toArray())
        spare.cleared.append({text(v, "auction"), text(v, "bidder")});
    return spare;
}

} // namespace

void keepSpare(const QString& path, Store& s) {
    if (!s.needsCopy()) {
        if (s.spareMayExist)
            removeCopies(path);
        s.spareMayExist = false;
        s.spareText.clear();
        s.spareIn.clear();
        s.spareWhy.clear();
        return;
    }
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
    s.spareWhy.clear();
    const QStringList folders = lw::spareFolders();
    if (folders.isEmpty())
        s.spareWhy = QStringLiteral("no folder for it");
    for (const QString& folder : folders) {
        QString why;
        if (lw::saveWhole(QDir(folder).filePath(nameFor(path)), data, &why))
            s.spareIn << folder;
        else if (s.spareWhy.isEmpty())
            s.spareWhy = why;
    }
}

std::optional<Spare> readSpare(const QString& path) {
    std::optional<QJsonObject> newest;
    const auto order = [](const QJsonObject& o) {
        return std::pair(o.value(QStringLiteral("written")).toInteger(),
                         o.value(QStringLiteral("sequence")).toInteger());
    };
    for (const QString& folder : lw::spareFolders(false)) {
        QFile file(QDir(folder).filePath(nameFor(path)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        if (object.value(QStringLiteral("file")).toString() != path ||
            object.value(QStringLiteral("run")).toString() == thisRun())
            continue;
        if (!newest || order(object) > order(*newest))
            newest = object;
    }
    if (!newest)
        return std::nullopt;
    return spareOf(*newest);
}

} // namespace LWParseEngine::SendingMarks::detail
