/*
 * Picks a colour scheme from the record kind, reads that scheme's colours from the settings in
 * Load, and colours each record row from them in ColorRow. ColorRow uses only what the last Load
 * stored, and colours that another scheme reads stay zero or keep older values.
 */
#include "LWViewManager/cGridColorer.h"

#include "LWViewManager/ViewSettings.h"

namespace LWViewManager {

cGridColorer::Scheme cGridColorer::SchemeFor(const QString& kind) {
    if (kind == QLatin1String("BidderAuction") || kind == QLatin1String("SellerAuction") ||
        kind == QLatin1String("WatchAuction"))
        return Scheme::Auction;
    if (kind == QLatin1String("Snipe"))
        return Scheme::Snipe;
    return Scheme::Striped;
}

void cGridColorer::Load(const QString& kind) {
    using namespace settings;
    m_scheme = SchemeFor(kind);
    switch (m_scheme) {
    case Scheme::Auction:
        m_oddBack = ReadColor(AucOddColor);
        m_evenBack = ReadColor(AucEvenColor);
        m_completed = ReadColor(Completed);
        m_nearly = ReadColor(NearlyCompleted);
        m_today = ReadColor(CompletedToday);
        m_standard = ReadColor(StandardColor);
        break;
    case Scheme::Snipe:
        m_success = ReadColor(SnipeSuccessColor);
        m_cancel = ReadColor(SnipeCancelColor);
        m_watch = ReadColor(SnipeWatchColor);
        m_failed = ReadColor(SnipeFailedColor);
        break;
    case Scheme::Striped:
        // Rows 1, 3, 5 ... take EvenColor, the others OddColor.
        m_oddBack = ReadColor(EvenColor);
        m_evenBack = ReadColor(OddColor);
        break;
    }
}

RowColors cGridColorer::ColorRow(int row, const QString& status, const QString& timeLeft) const {
    RowColors colors;
    // Rows below 1 are not records and get neither colour.
    if (row < 1)
        return colors;
    switch (m_scheme) {
    case Scheme::Snipe:
        // A status other than these four leaves the back colour unset, and snipe rows never get
        // stripes or a text colour.
        if (status == QLatin1String("SUCCESSFULLY SENT"))
            colors.back = m_success;
        else if (status == QLatin1String("CANCELLED"))
            colors.back = m_cancel;
        else if (status == QLatin1String("WATCHING"))
            colors.back = m_watch;
        else if (status == QLatin1String("ERROR SENDING"))
            colors.back = m_failed;
        break;
    case Scheme::Auction:
        // Row 1 takes m_oddBack and row 2 takes m_evenBack, alternating from there.
        colors.back = row % 2 ? m_oddBack : m_evenBack;
        // The 7-character test must come before the 5-character one, since "00:00:0" also begins
        // with "00:00": "00:00:05" is nearly completed, "00:00:42" is completed today, and
        // "01:10:00" is standard.
        if (timeLeft == QLatin1String("OVER"))
            colors.fore = m_completed;
        else if (timeLeft.left(7) == QLatin1String("00:00:0"))
            colors.fore = m_nearly;
        else if (timeLeft.left(5) == QLatin1String("00:00"))
            colors.fore = m_today;
        else
            colors.fore = m_standard;
        break;
    case Scheme::Striped:
        colors.back = row % 2 ? m_oddBack : m_evenBack;
        break;
    }
    return colors;
}

} // namespace LWViewManager
