#include "LWParseEngine/SendingMarks.h"

#include <QDir>

// What SendingMarks says: the file's name, the rows' words and the status lines.
namespace LWParseEngine::SendingMarks {

QString FileFor(const QString& databasePath) { return databasePath + QStringLiteral(".sending"); }

QString InterruptedComment() {
    return QStringLiteral("The program ended while this bid was sent; its outcome is unknown. Check the auction.");
}

QString UnrecordedText(const QString& auction, const QString& why) {
    return QStringLiteral("The bid on %1 goes out unrecorded: its being-sent mark could not be saved (%2). It is "
                          "kept in memory for this run.")
        .arg(auction, why);
}

QString InterruptedNotice(int count) {
    return QStringLiteral("%1 snipe(s) were being sent when Lotwise last ended; their outcome is unknown. Check those "
                          "auctions on the site.")
        .arg(count);
}

QString WaitingText(const QString& auction, const QString& reason) {
    return QStringLiteral("The outcome of snipe %1 is waiting to be saved: %2").arg(auction, reason);
}

QString SavedText(const QString& auction) { return QStringLiteral("The outcome of snipe %1 is saved.").arg(auction); }

QString LostText(const QString& auction, const QString& reason) {
    return QStringLiteral("The outcome of snipe %1 could not be saved: %2").arg(auction, reason);
}

QString KeptText(const QString& auction, const Kept& kept) {
    if (kept.written)
        return QString();
    return kept.lost.isEmpty() ? WaitingText(auction, kept.waiting) : LostText(auction, kept.lost);
}

QString UnreadableSpareText(const QStringList& files, const QStringList& aside) {
    QStringList read;
    QStringList where;
    for (qsizetype i = 0; i < files.size(); ++i) {
        read << QDir::toNativeSeparators(files[i]);
        const QString to = aside.value(i);
        where << (to.isEmpty() ? QStringLiteral("%1 could not be set aside").arg(QDir::toNativeSeparators(files[i]))
                               : QStringLiteral("it is set aside as %1").arg(QDir::toNativeSeparators(to)));
    }
    return QStringLiteral("Lotwise found that a spare copy of bids on their way could not be read (%1); %2. The "
                          "snipes it still names are not sent again, and their rows say what is known: check those "
                          "auctions on the site.")
        .arg(read.join(QStringLiteral(", ")), where.join(QStringLiteral("; ")));
}

QString UnusableFileText(const QString& path, const QString& why, bool diskFull) {
    if (diskFull)
        return QStringLiteral("Lotwise cannot open %1, where it records the bids being sent: the disk holding it is "
                              "full. Bids still go out at their moment, and what Lotwise cannot write there it keeps "
                              "in memory and in a copy outside that disk. Free room on that disk.")
            .arg(path);
    return QStringLiteral("Lotwise cannot open %1, where it records the bids being sent (%2). Bids still go out at "
                          "their moment, but a bid in flight when Lotwise ends cannot be recognised at its next "
                          "start. Close any program that has this file open. If it stays unusable, move it away "
                          "while no bid is being sent: Lotwise then makes a new one.")
        .arg(path, why);
}

} // namespace LWParseEngine::SendingMarks
