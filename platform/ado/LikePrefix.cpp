#include "platform/ado/LikePrefix.h"

#include <QList>

namespace lw::ado {

std::optional<PrefixRange> patternPrefixRange(const QString& pattern, const std::optional<QString>& escape, bool glob) {
    if (escape && (glob || escape->size() != 1 || escape->front().unicode() >= 0x80 || *escape == QLatin1String("%") ||
                   *escape == QLatin1String("_")))
        return std::nullopt;
    const char32_t escapeChar = escape ? escape->front().unicode() : 0;
    QList<char32_t> prefix;
    const QList<uint> p = pattern.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        if (glob ? (c == U'*' || c == U'?' || c == U'[') : (c == U'%' || c == U'_'))
            break;
        if (escape && c == escapeChar) {
            if (i + 1 == p.size())
                break; // the Like never matches: any range will do
            c = p[++i];
        }
        if (c == 0 || c == 0xFFFD || (c & 0xFFFFFFFE) == 0xFFFE)
            break;
        prefix << c;
    }
    if (prefix.isEmpty())
        return std::nullopt;
    // The last character one higher: a Like's lower-cased first, as NOCASE compares lower case.
    // The code point after it, not SQLite's byte after its last byte: the texts between the two
    // are malformed there, which no pattern character matches.
    QList<char32_t> high = prefix;
    char32_t& last = high.back();
    if (!glob && last >= U'A' && last <= U'Z')
        last += U'a' - U'A';
    if (last == 0x10FFFF)
        return std::nullopt;
    last = last == 0xD7FF ? 0xE000 : last + 1; // past the surrogates, which UTF-8 has no text for
    return PrefixRange{QString::fromUcs4(prefix.constData(), prefix.size()),
                       QString::fromUcs4(high.constData(), high.size())};
}

} // namespace lw::ado
