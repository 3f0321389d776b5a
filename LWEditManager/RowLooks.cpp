/*
 * Makes what rows show comparable and matches a view's rows to records by it. LookOf tags each
 * typed value so that rows alike give equal bytes, DigestOf hashes those bytes into 128 bits, and
 * ViewLooks sums digests into an order-free fingerprint of a view. RowsByLook needs every AddRow
 * first, then Seal, then Find and AddRecord for records, and only then RecordOf.
 */
#include "LWEditManager/RowLooks.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace LWEditManager {
namespace {

// The tag, then the value's bytes as memory holds them: a qint64 takes 9 bytes.
template <class T> void put(QByteArray* out, char tag, T value) {
    out->append(tag);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out->append(bytes, qsizetype(sizeof(T)));
}

// The length goes first, so "ab" then "c" never looks like "a" then "bc".
void putBytes(QByteArray* out, char tag, const char* data, qsizetype size) {
    put(out, tag, qint64(size));
    out->append(data, size);
}

// A whole number within the range of 64 bits is written as one, whatever holds it: 10 stored
// as a real and 10 read as a whole number show alike.
void putNumber(QByteArray* out, double value) {
    // Just under 2^63, so the cast cannot overflow: 10.0 gives 'I' and 10, like an Int 10 does;
    // 10.5, 1e19 and NaN give 'D'.
    constexpr double kRange = 9.2e18;
    if (value == std::nearbyint(value) && std::abs(value) < kRange)
        put(out, 'I', qint64(value));
    else
        put(out, 'D', value);
}

} // namespace

QByteArray LookOf(const QVariantList& typed) {
    QByteArray look;
    look.reserve(16 * typed.size());
    for (const QVariant& value : typed) {
        // An empty field is a lone 'N', a tag no value starts with.
        if (value.isNull() || !value.isValid()) {
            look.append('N');
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            put(&look, 'B', char(value.toBool()));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
            put(&look, 'I', qint64(value.toLongLong()));
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Unsigned values within qint64 share 'I' with signed ones, so 5u and 5 look alike.
            if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
                put(&look, 'I', qint64(value.toULongLong()));
            else
                put(&look, 'U', quint64(value.toULongLong()));
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            putNumber(&look, value.toDouble());
            break;
        case QMetaType::QString: {
            const QString text = value.toString();
            // Two bytes for each UTF-16 code unit: "abc" writes 6 bytes after its length.
            putBytes(&look, 'S', reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            break;
        }
        case QMetaType::QDateTime:
            // By its instant, so one moment given in two time zones looks alike.
            put(&look, 'T', qint64(value.toDateTime().toMSecsSinceEpoch()));
            break;
        case QMetaType::QDate:
            put(&look, 'd', qint64(value.toDate().toJulianDay()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            putBytes(&look, 'X', bytes.constData(), bytes.size());
            break;
        }
        default: {
            // The type's name and a zero byte come first, so values of different types never look
            // alike.
            const QByteArray text = QByteArray(value.typeName()) + '\0' + value.toString().toUtf8();
            putBytes(&look, 'O', text.constData(), text.size());
            break;
        }
        }
    }
    return look;
}

LookDigest DigestOf(const QByteArray& look) {
    // Two hashes of different seeds. Only the rows the user did not choose are matched by digest
    // (the chosen one by its whole look), so a digest two looks share would at worst put
    // another record into the editor's walk: with 2^128 digests, never in practice.
    constexpr size_t kHighSeed = 0x9e3779b97f4a7c15ULL;
    constexpr size_t kLowSeed = 0xc2b2ae3d27d4eb4fULL;
    return {quint64(qHashBits(look.constData(), size_t(look.size()), kHighSeed)),
            quint64(qHashBits(look.constData(), size_t(look.size()), kLowSeed))};
}

void ViewLooks::Add(const QVariantList& typed) {
    // Sums of the rows' digests: the same rows in any order give the same sums.
    const LookDigest digest = DigestOf(LookOf(typed));
    high += digest.high;
    low += digest.low;
    ++rows;
}

void RowsByLook::AddRow(const std::optional<LookDigest>& look) {
    // A row showing no record keeps a zero placeholder marked -1, which Seal skips.
    m_rows.push_back(look.value_or(LookDigest{}));
    m_lookOfRow.push_back(look ? 0 : -1);
}

void RowsByLook::Seal() {
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_lookOfRow[r] >= 0)
            m_digests.push_back(m_rows[r]);
    // Each distinct look once, sorted, so Find can search by halves.
    std::sort(m_digests.begin(), m_digests.end());
    m_digests.erase(std::unique(m_digests.begin(), m_digests.end()), m_digests.end());
    m_digests.shrink_to_fit();
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_lookOfRow[r] >= 0)
            m_lookOfRow[r] = Find(m_rows[r]);
    std::vector<LookDigest>().swap(m_rows);
    m_looks.assign(m_digests.size(), Look{});
}

int RowsByLook::Find(const LookDigest& look) const {
    const auto at = std::lower_bound(m_digests.begin(), m_digests.end(), look);
    return at != m_digests.end() && *at == look ? int(at - m_digests.begin()) : -1;
}

void RowsByLook::AddRecord(int look, const std::optional<QVariantList>& key) {
    Look& records = m_looks[size_t(look)];
    // Only the first record of a look stores its key; a second makes the count 2, and RecordOf
    // then refuses that look's rows.
    if (++records.records == 1 && key) {
        records.key = int(m_found.Size());
        m_found.Append(*key);
    }
}

bool RowsByLook::RecordOf(int row, QVariantList* key) const {
    const int look = m_lookOfRow[size_t(row)];
    // False for a row without a look, for a look with zero or several records, or for one record
    // whose key was not stored.
    if (look < 0 || m_looks[size_t(look)].records != 1 || m_looks[size_t(look)].key < 0)
        return false;
    *key = m_found.At(size_t(m_looks[size_t(look)].key));
    return true;
}

} // namespace LWEditManager
