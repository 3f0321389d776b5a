#pragma once

#include "LWEditManager/RecordKeys.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QVariantList>
#include <optional>
#include <vector>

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
    friend bool operator<(const LookDigest& a, const LookDigest& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
};
LookDigest DigestOf(const QByteArray& look);
inline size_t qHash(const LookDigest& digest, size_t seed = 0) noexcept {
    return ::qHash(digest.low ^ digest.high, seed);
}

// What a whole view shows, whatever order its rows come in: two reads have equal looks exactly
// when they show the same rows, as many times each (rows told apart as LookOf tells them). A view
// whose rows are matched to records by what they show is read again by a record command: where
// its looks differ from those the user saw, a row alike may now be another record's.
struct ViewLooks {
    quint64 high = 0;
    quint64 low = 0;
    qint64 rows = 0;
    // One more row, its values typed as LookOf takes them.
    void Add(const QVariantList& typed);
    friend bool operator==(const ViewLooks&, const ViewLooks&) = default;
};

// Which record each row of a view without the key shows: the one record of the kind that has
// the row's look; none where no record or several have it. The rows come first, in the view's
// order; then the kind's records, each matched by its look's digest. Holds a few bytes a row and
// the keys of the records some row shows.
class RowsByLook {
public:
    explicit RowsByLook(int keyWidth) : m_found(keyWidth) {}
    // The next row of the view, showing `look`; nothing: the row shows no record.
    void AddRow(const std::optional<LookDigest>& look);
    // The rows are all in; records may come.
    void Seal();
    // Where records of `look` go; -1 when no row has that look.
    int Find(const LookDigest& look) const;
    // A record of the look `Find` gave; `key` as the editor's store takes it (nothing: it takes
    // it as another value, or not at all).
    void AddRecord(int look, const std::optional<QVariantList>& key);
    int Rows() const { return int(m_lookOfRow.size()); }
    bool ShowsRecord(int row) const { return m_lookOfRow[size_t(row)] >= 0; }
    // The key of the record row `row` shows; false where it shows none, or several records have
    // its look, or the store does not take the one record's key.
    bool RecordOf(int row, QVariantList* key) const;

private:
    struct Look {
        int records = 0;
        int key = -1; // among m_found
    };
    std::vector<LookDigest> m_rows;    // until sealed
    std::vector<int> m_lookOfRow;      // sealed: each row's look among m_digests, -1 for none
    std::vector<LookDigest> m_digests; // sealed: the rows' looks, sorted, once each
    std::vector<Look> m_looks;
    RecordKeys m_found;
};

} // namespace LWEditManager
