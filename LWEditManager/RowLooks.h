#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QVariantList>

namespace LWEditManager {

// What a row shows of a record, made comparable: its typed values written one way (a number by
// its value whatever type holds it, a text by its characters, a date by its instant, an empty
// field apart from every value, never matching one), so that two rows show alike exactly when
// their looks are equal.
QByteArray LookOf(const QVariantList& typed);

// A look in 128 bits, by which the rows of a large view are matched to records without keeping
// what they show.
struct LookDigest {
    quint64 high = 0;
    quint64 low = 0;
    friend bool operator==(const LookDigest& a, const LookDigest& b) { return a.high == b.high && a.low == b.low; }
};
LookDigest DigestOf(const QByteArray& look);
inline size_t qHash(const LookDigest& digest, size_t seed = 0) noexcept {
    return ::qHash(digest.low ^ digest.high, seed);
}

} // namespace LWEditManager
