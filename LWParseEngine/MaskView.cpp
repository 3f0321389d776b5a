/*
 * Builds the decoded texts that the mask searches, and maps their units back to the page.
 * readEscapes and readBase64 each begin with start and get storage from reserve, or, for escapes
 * over a text that is not the page, from the source's own units. They append each decoded stretch
 * through add as a Piece and end with seal, which sets text and allNew. sourceSpan later finds a
 * unit's origin by binary search over the pieces. It relies on the pieces being in unit order, and
 * on every unit outside a piece matching one source unit (or byte) in order.
 */
#include "LWParseEngine/MaskView.h"

#include <cstring>

namespace LWParseEngine::MaskDetail {

namespace {

// Each byte as TextEscapes::Windows1252 reads it.
const std::array<char16_t, 256> kWindows1252 = [] {
    // Built once, so readCharacters maps a lone byte by indexing rather than by a call for each
    // byte.
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = TextEscapes::Windows1252(quint8(b));
    return table;
}();

} // namespace

// Resets size and pieces but keeps m_units and m_own, so storage reserved for an earlier text is
// reused.
void View::start(const View& source, bool base64, qsizetype first) {
    layers = source.layers + 1;
    m_source = &source;
    m_base64 = base64;
    m_first = int(first);
    m_size = 0;
    m_pieces.clear();
}

void View::reserve(qsizetype most) {
    if (m_room < most) {
        // The units are left uninitialized; only those below m_size are ever covered by text.
        m_own = std::make_unique_for_overwrite<char16_t[]>(size_t(most));
        m_room = most;
    }
    m_units = m_own.get();
}

void View::add(const TextEscapes::Escape& e, qsizetype from) {
    // Pieces are appended at the current end, so their unit fields never fall, as the binary
    // searches in sourceSpan and anyMade need.
    m_pieces.push_back({int(m_size), e.count, int(from), e.length});
    for (int i = 0; i < e.count; ++i)
        m_units[m_size++] = e.units[i];
}

void View::seal() {
    text = QStringView(m_units, m_size);
    if (m_base64) {
        allNew = true;
        return;
    }
    qsizetype made = 0;
    for (const Piece& p : m_pieces)
        made += p.count;
    // With escapes only, allNew needs every unit to come out of one: pieces of counts 1 and 2 in a
    // 3-unit text give true, and one copied unit more gives false.
    allNew = made == m_size;
}

std::pair<qsizetype, qsizetype> View::sourceSpan(qsizetype i) const {
    const auto it =
        std::upper_bound(m_pieces.begin(), m_pieces.end(), i, [](qsizetype at, const Piece& p) { return at < p.unit; });
    if (it == m_pieces.begin())
        return {i, i};
    const Piece& p = *(it - 1);
    if (i < p.unit + p.count)
        return {p.from, p.from + p.length - 1};
    // Past a piece, units map one to one: after {unit 3, count 1, from 3, length 3}, unit 5 is one
    // unit past the piece's end and comes from 3 + 3 + 1 = 7.
    const qsizetype at = p.from + p.length + (i - (p.unit + p.count));
    return {at, at};
}

void View::readEscapes(View& source, const std::vector<qsizetype>& escapes) {
    const QStringView t = source.text;
    const char16_t* units = t.utf16();
    start(source, false, 0);
    // An escape never makes more units than it takes.
    if (source.m_source)
        m_units = const_cast<char16_t*>(units);
    else
        reserve(t.size());
    // copied is the first source unit not yet moved; writing at m_size never overtakes it, so in
    // place, units only shift down over ones already read.
    qsizetype copied = 0;
    const auto keep = [&](qsizetype until) {
        // Until the first escape, in-place units already sit where they belong; memmove because
        // the two runs may overlap.
        if (units + copied != m_units + m_size)
            std::memmove(m_units + m_size, units + copied, size_t(until - copied) * sizeof(char16_t));
        m_size += until - copied;
    };
    for (const qsizetype p : escapes) {
        const TextEscapes::Escape e = TextEscapes::EscapeAt(t, p);
        keep(p);
        add(e, p);
        copied = p + e.length;
    }
    keep(t.size());
    seal();
}

void View::readBase64(const View& source, qsizetype first, qsizetype end) {
    // Six bits per letter, whole bytes only: 10 letters give 60 bits, which is 7 bytes with 4 bits
    // dropped.
    const qsizetype size = (end - first) * 6 / 8;
    start(source, true, first);
    // Each byte is written at its own place first, then the characters over them; one unit
    // past the last byte may be read.
    reserve(size + 1);
    // readCharacters tests b[k + 1] with a bitwise |, so it reads that unit even when k + 1 ==
    // size; this zero is never a continuation byte.
    m_units[size] = 0;
    const char16_t* letters = source.text.utf16();
    quint32 bits = 0;
    int count = 0;
    qsizetype made = 0; // bytes
    qsizetype k = 0;    // the bytes before it are characters
    constexpr qsizetype kBlock = 4096;
    for (qsizetype p = first; p < end;) {
        const qsizetype stop = std::min(end, p + kBlock);
        // Four letters give three bytes.
        for (; p + 4 <= stop; p += 4) {
            // kBlock is a multiple of four, so only the last block can leave letters for the
            // bit-by-bit loop below.
            const quint32 group = quint32(Base64Value(letters[p])) << 18 | quint32(Base64Value(letters[p + 1])) << 12 |
                                  quint32(Base64Value(letters[p + 2])) << 6 | quint32(Base64Value(letters[p + 3]));
            m_units[made] = char16_t(group >> 16);
            m_units[made + 1] = char16_t((group >> 8) & 0xFF);
            m_units[made + 2] = char16_t(group & 0xFF);
            made += 3;
        }
        for (; p < stop; ++p) {
            // Each leftover letter adds six bits, and a byte is taken once eight are gathered: two
            // letters give one byte with 4 bits unused.
            bits = (bits << 6) | quint32(Base64Value(letters[p]));
            count += 6;
            if (count >= 8) {
                count -= 8;
                m_units[made++] = char16_t(quint8(bits >> count));
            }
        }
        // A character reads at most four bytes.
        k = readCharacters(k, p == end ? made : made - 3, size);
    }
    seal();
}

qsizetype View::readCharacters(qsizetype k, qsizetype until, qsizetype size) {
    char16_t* b = m_units;
    // w never passes k, since no character gives more units than the bytes it takes, so unread
    // bytes are never written over.
    qsizetype w = m_size;
    while (k < until) {
        // A character of several bytes begins at or above 0xC0, and its next byte continues
        // it (0x80 to 0xBF); any other byte is one character alone.
        if ((b[k] < 0xC0) | (k + 1 == size) | ((b[k + 1] & 0xC0) != 0x80)) {
            // One byte, one unit: no piece is needed, and sourceSpan's one-to-one rule covers it.
            b[w++] = kWindows1252[b[k++]];
            continue;
        }
        quint8 bytes[4];
        const qsizetype n = std::min<qsizetype>(4, size - k);
        for (qsizetype i = 0; i < n; ++i)
            bytes[i] = quint8(b[k + i]);
        const TextEscapes::Escape c = TextEscapes::CharacterAt(bytes, n, 0);
        // add appends at m_size, so the local write position is stored first and taken back after.
        m_size = w;
        if (c.length == 1 && c.count == 1)
            b[m_size++] = c.units[0];
        else
            add(c, k);
        w = m_size;
        k += c.length;
    }
    m_size = w;
    return k;
}

} // namespace LWParseEngine::MaskDetail
