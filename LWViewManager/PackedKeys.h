#pragma once

#include <QByteArrayView>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace LWViewManager {

// The record keys of a view's rows, one list of values a row, packed into one buffer: a key of
// a few short values costs a dozen bytes or so, where a QVariantList of them costs a hundred and
// more, which a million rows feel. A key comes back exactly as it was put in: its values' types
// (an int stays an int, 5.5 a double, a text a text), their null-ness and their values, so that
// whatever is checked on a key is checked on the same values.
class PackedKeys {
public:
    // Room for `rows` keys of about `bytesPerKey` bytes.
    void Reserve(int rows, int bytesPerKey = 16);
    // Adds one value to the key being put in; EndKey closes it.
    void AddValue(const QVariant& value);
    void EndKey();
    void Append(const QVariantList& key);
    // Gives back what Reserve and the growing took beyond what the keys need.
    void Squeeze();

    int Count() const { return int(m_ends.size()); }
    bool IsEmpty() const { return m_ends.empty(); }
    // The key of row `row` (0-based); empty out of range.
    QVariantList At(int row) const;
    // The packed form of every key, for a hash: equal keys, in the same order, pack alike.
    QByteArrayView Bytes() const { return QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())); }

private:
    std::vector<char> m_bytes;
    std::vector<uint64_t> m_ends; // where each key's values end in m_bytes
};

} // namespace LWViewManager
