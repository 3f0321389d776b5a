#include "LWParseEngine/SendingMarks.h"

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
