#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace LWEditManager {

// The primary key values of many records, Width() values each, in a few large blocks rather
// than one list per record: the keys of a view of 200,000 rows are made, handed from thread to
// thread and let go without hundreds of thousands of small blocks, whose freeing would make
// whichever thread the allocator next turns to (the window's too) pay for them.
class RecordKeys {
public:
    RecordKeys() = default;
    explicit RecordKeys(int width) : m_width(width) {}
    RecordKeys(const RecordKeys&) = default;
    RecordKeys& operator=(const RecordKeys&) = default;
    // Keys handed on leave none behind.
    RecordKeys(RecordKeys&& other) noexcept { swap(other); }
    RecordKeys& operator=(RecordKeys&& other) noexcept {
        RecordKeys taken(std::move(other)); // what this held goes with `taken`
        swap(taken);
        return *this;
    }
    ~RecordKeys() = default;
    void swap(RecordKeys& other) noexcept;

    int Width() const { return m_width; }
    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    void Reserve(size_t records) { m_cells.reserve(records * size_t(m_width)); }
    // Keeps no more room than the keys take: keys grown one by one are made anew in blocks of
    // their own size, which the allocator hands back whole once they are let go.
    void Squeeze();

    // The values of record `record`, as they were put.
    QVariantList At(size_t record) const;
    // Adds a record of Width() values; one of another count is cut or filled with invalid
    // values, and the keys are Ragged() from then on.
    void Append(const QVariantList& key);
    bool Ragged() const { return m_ragged; }
    void Set(size_t record, int column, const QVariant& value);
    void Erase(size_t record);

private:
    struct Cell {
        enum Kind : quint8 { Invalid, Integer, Real, Text, Bytes, Other };
        union {
            qint64 integer;
            double real;
            qsizetype at; // where its text, bytes or value is kept
        };
        qint32 length;
        Kind kind;
    };
    Cell cell(const QVariant& value);
    QVariant value(const Cell& cell) const;

    int m_width = 0;
    size_t m_size = 0;
    bool m_ragged = false;
    std::vector<Cell> m_cells; // record after record
    QString m_text;
    QByteArray m_bytes;
    QVariantList m_other; // values of any other kind (a null text, a date as read)
};

} // namespace LWEditManager
