/*
 * Packs record keys into one byte buffer, each value as a one-byte tag and, for most tags, a
 * payload. Counts use seven bits a byte with a continuation bit, signed whole numbers are
 * zigzag-mapped first, doubles are raw bytes, texts are UTF-8 runs, and any other value is a run
 * of QDataStream bytes. m_ends records the running end offset of each closed key, so row r lies
 * between the end of row r-1 and its own end. At walks that span tag by tag, undoing each form.
 */
#include "LWViewManager/PackedKeys.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace LWViewManager {
namespace {

// What a packed value is. The values a view's key is read as (null, whole numbers, reals, texts,
// bytes) each have a short form; anything else, a typed null among them, goes as Qt streams it.
enum class Tag : char { Null, False, True, Int, LongLong, Double, Text, Bytes, Streamed };

void putTag(std::vector<char>& out, Tag tag) { out.push_back(char(tag)); }

// 300 becomes 0xAC 0x02: the low seven bits 0x2C with the continuation bit set, then 300 >> 7 = 2
// with it clear. Values below 128 take one byte.
void putCount(std::vector<char>& out, uint64_t n) {
    while (n >= 0x80) {
        out.push_back(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

// Small numbers of either sign take few bytes.
void putWhole(std::vector<char>& out, int64_t v) { putCount(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63)); }

void putRun(std::vector<char>& out, const char* data, size_t size) {
    putCount(out, size);
    out.insert(out.end(), data, data + size);
}

class Reader {
public:
    Reader(const char* at, const char* end) : m_at(at), m_end(end) {}
    bool AtEnd() const { return m_at >= m_end; }
    Tag TakeTag() { return Tag(*m_at++); }
    uint64_t TakeCount() {
        uint64_t n = 0;
        // Stops at the first byte without the continuation bit, or at the end of the key's span.
        for (int shift = 0; m_at < m_end; shift += 7) {
            const auto byte = uint8_t(*m_at++);
            n |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        return n;
    }
    int64_t TakeWhole() {
        const uint64_t n = TakeCount();
        // Undoes the zigzag: 5 gives (5 >> 1) = 2 XOR -1, which is -3.
        return int64_t(n >> 1) ^ -int64_t(n & 1);
    }
    QByteArrayView TakeRun() {
        const auto size = qsizetype(TakeCount());
        const QByteArrayView run(m_at, size);
        m_at += size;
        return run;
    }
    double TakeDouble() {
        double v;
        // memcpy, because a double can sit at any byte offset in the buffer, where a direct read
        // could be unaligned.
        std::memcpy(&v, m_at, sizeof v);
        m_at += sizeof v;
        return v;
    }

private:
    const char* m_at;
    const char* m_end;
};

QVariant streamedValue(QByteArrayView run) {
    // Copied into a QByteArray because QDataStream reads from a byte array or device, not a view.
    QByteArray bytes = run.toByteArray();
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QVariant value;
    in >> value;
    return value;
}

} // namespace

void PackedKeys::Reserve(int rows, int bytesPerKey) {
    if (rows <= 0)
        return;
    m_ends.reserve(size_t(rows));
    // The byte estimate is at least 1 per key, so a zero or negative bytesPerKey still reserves
    // something.
    m_bytes.reserve(size_t(rows) * size_t(std::max(bytesPerKey, 1)));
}

void PackedKeys::AddValue(const QVariant& value) {
    // A typed null goes as streamed, which keeps its type.
    if (!value.isValid()) {
        putTag(m_bytes, Tag::Null);
        return;
    }
    if (!value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            putTag(m_bytes, value.toBool() ? Tag::True : Tag::False);
            return;
        case QMetaType::Int:
            putTag(m_bytes, Tag::Int);
            putWhole(m_bytes, value.toInt());
            return;
        case QMetaType::LongLong:
            putTag(m_bytes, Tag::LongLong);
            putWhole(m_bytes, value.toLongLong());
            return;
        case QMetaType::Double: {
            const double v = value.toDouble();
            putTag(m_bytes, Tag::Double);
            const auto* raw = reinterpret_cast<const char*>(&v);
            // The raw bytes keep every bit, so -0.0 and NaN payloads come back unchanged, and
            // Bytes() hashes them exactly.
            m_bytes.insert(m_bytes.end(), raw, raw + sizeof v);
            return;
        }
        case QMetaType::QString: {
            // A text with a lone surrogate, which UTF-8 cannot carry, goes streamed; so does a
            // null text, kept apart from an empty one.
            const QString& text = *static_cast<const QString*>(value.constData());
            if (text.isNull() || !text.isValidUtf16())
                break;
            putTag(m_bytes, Tag::Text);
            const QByteArray utf8 = text.toUtf8();
            putRun(m_bytes, utf8.constData(), size_t(utf8.size()));
            return;
        }
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
            if (bytes.isNull())
                break;
            putTag(m_bytes, Tag::Bytes);
            putRun(m_bytes, bytes.constData(), size_t(bytes.size()));
            return;
        }
        default:
            break;
        }
    }
    // Reached by typed nulls, null or invalid-UTF-16 texts, null byte arrays and every type
    // without its own case.
    QByteArray streamed;
    QDataStream out(&streamed, QIODevice::WriteOnly);
    out << value;
    putTag(m_bytes, Tag::Streamed);
    putRun(m_bytes, streamed.constData(), size_t(streamed.size()));
}

// The end is the buffer size at this moment; an empty key's end equals the previous one, and At
// gives it back as an empty list.
void PackedKeys::EndKey() { m_ends.push_back(m_bytes.size()); }

void PackedKeys::Append(const QVariantList& key) {
    for (const QVariant& value : key)
        AddValue(value);
    EndKey();
}

void PackedKeys::Squeeze() {
    // Values added after the last EndKey lie beyond m_ends.back() and are cut off.
    m_bytes.resize(m_ends.empty() ? 0 : size_t(m_ends.back())); // a key left unended is dropped
    m_bytes.shrink_to_fit();
    m_ends.shrink_to_fit();
}

QVariantList PackedKeys::At(int row) const {
    QVariantList key;
    if (row < 0 || row >= Count())
        return key;
    const uint64_t begin = row == 0 ? 0 : m_ends[size_t(row) - 1];
    Reader in(m_bytes.data() + begin, m_bytes.data() + m_ends[size_t(row)]);
    while (!in.AtEnd()) {
        switch (in.TakeTag()) {
        case Tag::Null:
            key << QVariant();
            break;
        case Tag::False:
            key << QVariant(false);
            break;
        case Tag::True:
            key << QVariant(true);
            break;
        case Tag::Int:
            // Decoded as an int again, so a key put in as int compares as an int, not as a
            // qlonglong.
            key << QVariant(int(in.TakeWhole()));
            break;
        case Tag::LongLong:
            key << QVariant(qlonglong(in.TakeWhole()));
            break;
        case Tag::Double:
            key << QVariant(in.TakeDouble());
            break;
        case Tag::Text: {
            const QByteArrayView utf8 = in.TakeRun();
            key << QVariant(QString::fromUtf8(utf8));
            break;
        }
        case Tag::Bytes:
            key << QVariant(in.TakeRun().toByteArray());
            break;
        case Tag::Streamed:
            key << streamedValue(in.TakeRun());
            break;
        }
    }
    return key;
}

} // namespace LWViewManager
