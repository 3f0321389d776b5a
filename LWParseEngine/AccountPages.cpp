// The pure helpers of the account pages: sign-in, blocked bidders and relisting.
#include "LWParseEngine/PageText.h"
#include "LWParseEngine/ReaderParsers.h"

namespace LWParseEngine {

// Only a page whose folded text contains the welcome phrase counts. The value runs from just after
// "pass=" up to the next '&' and is trimmed, so "...pass=abc &x" gives "abc". Positions found in
// the folded copy are used to index the original text.
QString WelcomePagePassword(const QString& text) {
    const QString folded = mMain::FoldAscii(text);
    if (!folded.contains(QLatin1String("welcome to ebay!")))
        return {};
    const qsizetype p = folded.indexOf(QLatin1String("pass="));
    if (p < 0)
        return {};
    const qsizetype q = text.indexOf(u'&', p + 5);
    if (q < 0)
        return {};
    return text.mid(p + 5, q - p - 5).trimmed();
}

// With replace set, current is ignored. Otherwise its trimmed, non-empty entries are kept unless
// removals holds them exactly, and then the trimmed non-empty additions are appended. Duplicates
// are not merged, so "a, b" with b removed and c added gives "a,c".
QString NewBlockedBidderList(const QString& current, const QStringList& additions, const QStringList& removals,
                             bool replace) {
    QStringList names;
    if (!replace) {
        for (const QString& entry : current.split(u',')) {
            const QString name = entry.trimmed();
            if (!name.isEmpty() && !removals.contains(name))
                names << name;
        }
    }
    for (const QString& name : additions)
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names.join(u',');
}

// Walks every "item=" in the folded text and reads the run of ASCII digits that follows it; the
// first run that is non-empty and not oldItem is returned, and an empty string when there is none.
QString RelistedItemNumber(const QString& text, const QString& oldItem) {
    const QString folded = mMain::FoldAscii(text);
    for (qsizetype at = folded.indexOf(QLatin1String("item=")); at >= 0;
         at = folded.indexOf(QLatin1String("item="), at + 1)) {
        qsizetype end = at + 5;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
        const QString number = text.mid(at + 5, end - at - 5);
        if (!number.isEmpty() && number != oldItem)
            return number;
    }
    return {};
}

} // namespace LWParseEngine
