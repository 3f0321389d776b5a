#pragma once

#include "LWParseEngine/PageText.h"

#include <QString>
#include <cmath>
#include <limits>

// Marker searches the page parsers share. Positions are 0-based; a marker that must be
// there and is not raises MissingMarker, so a missing marker is never taken as a position.
namespace LWParseEngine::search {

struct MissingMarker {
    QString marker;
};

// The page and its case-folded copy: case-blind searches run over the folded copy, whose
// positions are the page's.
struct Page {
    explicit Page(const QString& t) : text(t), folded(mMain::FoldAscii(t)) {}
    const QString& text;
    const QString folded;
};

// The first `marker` at or after `from`, without regard to case; -1 when there is none.
inline qsizetype indexOf(const Page& page, QLatin1String marker, qsizetype from) {
    return from < 0 ? -1 : page.folded.indexOf(mMain::FoldAscii(QString(marker)), from);
}

inline qsizetype find(const Page& page, QLatin1String marker, qsizetype from) {
    const qsizetype at = indexOf(page, marker, from);
    if (at < 0)
        throw MissingMarker{marker};
    return at;
}

inline qsizetype findExact(const QString& text, QLatin1String marker, qsizetype from) {
    const qsizetype at = from < 0 ? -1 : text.indexOf(marker, from);
    if (at < 0)
        throw MissingMarker{marker};
    return at;
}

inline qsizetype findBack(const QString& text, QChar c, qsizetype atOrBefore) {
    const qsizetype at = atOrBefore < 0 ? -1 : text.lastIndexOf(c, atOrBefore);
    if (at < 0)
        throw MissingMarker{QString(c)};
    return at;
}

// The text from `from` up to the next "<".
inline QString upToTag(const QString& text, qsizetype from) {
    return text.mid(from, findExact(text, QLatin1String("<"), from) - from);
}

// A number too large for the whole-number field it goes to.
struct TooLarge {};

// Rounded to a whole number, halves to the even neighbour; TooLarge outside 32 bits.
inline int whole(double v) {
    const double r = std::nearbyint(v);
    if (!(r <= std::numeric_limits<int>::max() && r >= std::numeric_limits<int>::min()))
        throw TooLarge{};
    return static_cast<int>(r);
}

} // namespace LWParseEngine::search
