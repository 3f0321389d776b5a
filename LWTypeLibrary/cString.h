#pragma once

#include <QString>

namespace LWTypeLibrary {

// Collects a long text from many pieces (one Append per line of a page file) without
// copying what is collected for every piece: pieces are written into a buffer kept larger
// than the text, which grows in steps of 4096 characters.
class cString {
public:
    static constexpr int BlockSize = 4096;

    cString() { Clear(); }

    // Adds `TheText` at the end. Raises lw::Error (source "LWTypeLibrary.cString") when the
    // buffer cannot grow; the text collected so far stays.
    void Append(const QString& TheText);
    // The text collected so far.
    QString Value() const { return m_buffer.left(m_position - 1); }
    // Replaces the text by `text`; the buffer keeps its size.
    void SetValue(const QString& text);
    // Empties the text and shrinks the buffer back to one block.
    void Clear();

    // The buffer's length in characters (a multiple of BlockSize).
    int Capacity() const { return m_capacity; }

private:
    int m_position = 1; // 1-based index of the next free character
    int m_capacity = 0;
    QString m_buffer;
};

} // namespace LWTypeLibrary
