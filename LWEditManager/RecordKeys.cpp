/*
 * Keeps many keys of m_width values each in few allocations. Every value becomes a Cell, and
 * record r's cells stand from r*m_width onward in m_cells. Integers and reals live in the cell
 * itself. Texts and byte arrays are appended to one shared buffer each, with the cell holding
 * offset and length, and every other value goes by index into m_other. Nothing put into a buffer
 * is ever taken out: Set and Erase leave old contents unused, and Squeeze only drops spare
 * capacity.
 */
#include "LWEditManager/RecordKeys.h"

#include <limits>
#include <utility>

namespace LWEditManager {

RecordKeys::Cell RecordKeys::cell(const QVariant& value) {
    Cell made{};
    made.kind = Cell::Other;
    // Only an exact LongLong is an Integer, so an int or a bool is kept as Other.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        made.kind = Cell::Invalid;
        return made;
    case QMetaType::LongLong:
        made.kind = Cell::Integer;
        made.integer = value.toLongLong();
        return made;
    case QMetaType::Double:
        made.kind = Cell::Real;
        made.real = value.toDouble();
        return made;
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null text is kept as Other, so value gives it back null, apart from an empty one.
        if (text.isNull() || text.size() > std::numeric_limits<qint32>::max())
            break;
        made.kind = Cell::Text;
        // The offset is the buffer size before appending: with "abc" held, "de" is stored at 3
        // with length 2.
        made.at = m_text.size();
        made.length = qint32(text.size());
        m_text += text;
        return made;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isNull() || bytes.size() > std::numeric_limits<qint32>::max())
            break;
        made.kind = Cell::Bytes;
        made.at = m_bytes.size();
        made.length = qint32(bytes.size());
        m_bytes += bytes;
        return made;
    }
    default:
        break;
    }
    made.at = m_other.size();
    m_other << value;
    return made;
}

QVariant RecordKeys::value(const Cell& cell) const {
    switch (cell.kind) {
    case Cell::Invalid:
        return QVariant();
    case Cell::Integer:
        return qlonglong(cell.integer);
    case Cell::Real:
        return cell.real;
    // An empty text or byte array stays one, never becoming a null one.
    case Cell::Text:
        return cell.length ? m_text.mid(cell.at, cell.length) : QString(QLatin1String(""));
    case Cell::Bytes:
        return cell.length ? m_bytes.mid(cell.at, cell.length) : QByteArray("");
    case Cell::Other:
        break;
    }
    return m_other.at(cell.at);
}

void RecordKeys::swap(RecordKeys& other) noexcept {
    std::swap(m_width, other.m_width);
    std::swap(m_size, other.m_size);
    std::swap(m_ragged, other.m_ragged);
    m_cells.swap(other.m_cells);
    m_text.swap(other.m_text);
    m_bytes.swap(other.m_bytes);
    m_other.swap(other.m_other);
}

void RecordKeys::Squeeze() {
    std::vector<Cell>(m_cells).swap(m_cells);
    m_text = QString(m_text.constData(), m_text.size());
    m_bytes = QByteArray(m_bytes.constData(), m_bytes.size());
    m_other = QVariantList(m_other.cbegin(), m_other.cend());
}

QVariantList RecordKeys::At(size_t record) const {
    QVariantList key;
    key.reserve(m_width);
    const size_t first = record * size_t(m_width);
    for (int i = 0; i < m_width; ++i)
        key << value(m_cells.at(first + size_t(i)));
    return key;
}

void RecordKeys::Append(const QVariantList& key) {
    // Once a key of the wrong size is seen, m_ragged stays set. A short key is padded with invalid
    // values and a long one is cut to m_width.
    m_ragged = m_ragged || key.size() != m_width;
    for (int i = 0; i < m_width; ++i)
        m_cells.push_back(cell(key.value(i)));
    ++m_size;
}

void RecordKeys::Set(size_t record, int column, const QVariant& value) {
    m_cells.at(record * size_t(m_width) + size_t(column)) = cell(value); // what it held stays unused
}

void RecordKeys::Erase(size_t record) {
    const auto first = m_cells.begin() + qsizetype(record * size_t(m_width));
    // Later records move down one place, so their indexes drop by one.
    m_cells.erase(first, first + m_width);
    --m_size;
}

} // namespace LWEditManager
