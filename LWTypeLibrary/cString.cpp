/*
 * Implements the growing text buffer declared in cString.h. Append writes each piece straight into
 * a space-filled QString at a 1-based position, and it enlarges the buffer by whole blocks only
 * when the piece would reach the end. SetValue reuses Append from position 1. Clear resets buffer,
 * capacity and position together so that the three stay consistent.
 */
#include "LWTypeLibrary/cString.h"

#include "platform/Error.h"

#include <algorithm>
#include <limits>
#include <new>

namespace LWTypeLibrary {

namespace {

const QString kSource = QStringLiteral("LWTypeLibrary.cString");
constexpr long kOutOfMemory = 7;
constexpr long kOverflow = 6;

} // namespace

void cString::Append(const QString& TheText) {
    const qint64 n = TheText.size();
    const qint64 end = qint64(m_position) + n;
    if (end > std::numeric_limits<qint32>::max())
        throw lw::Error(lw::objectError(kOverflow), QStringLiteral("Overflow"), kSource);
    // A piece is placed only while position + length stays below the capacity.
    qint64 capacity = m_capacity;
    // Example: with capacity 4096 and position 4000, a piece of 200 characters gives end 4200 ≥
    // 4096, so capacity becomes 8192. An end exactly equal to the capacity also grows it, so the
    // position always stays below the capacity.
    while (end >= capacity)
        capacity += BlockSize;
    if (capacity > std::numeric_limits<qint32>::max())
        throw lw::Error(lw::objectError(kOverflow), QStringLiteral("Overflow"), kSource);
    if (capacity != m_capacity) {
        try {
            m_buffer.resize(capacity, u' ');
        } catch (const std::bad_alloc&) {
            throw lw::Error(lw::objectError(kOutOfMemory), QStringLiteral("Out of memory"), kSource);
        }
        m_capacity = static_cast<int>(capacity);
    }
    // m_position is 1-based, hence the -1 to get the buffer offset. Every throw in Append happens
    // before this copy, so a failed call leaves the buffer's text as it was.
    std::copy(TheText.cbegin(), TheText.cend(), m_buffer.begin() + (m_position - 1));
    m_position = static_cast<int>(end);
}

void cString::SetValue(const QString& text) {
    const int before = m_position;
    m_position = 1;
    try {
        Append(text);
    } catch (...) {
        // Restoring the old position after a failed Append keeps the previous text readable
        // through Value.
        m_position = before;
        throw;
    }
}

void cString::Clear() {
    m_capacity = BlockSize;
    m_buffer = QString(BlockSize, u' ');
    m_position = 1;
}

} // namespace LWTypeLibrary
