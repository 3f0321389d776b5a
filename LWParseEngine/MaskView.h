#pragma once

#include "LWParseEngine/TextEscapes.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

// The texts the secret mask searches (SecretMask.cpp): the page, and what it decodes to.
namespace LWParseEngine::MaskDetail {

// The value of each Base64 letter of either alphabet, -1 for any other unit.
struct Base64Values {
    std::array<qint8, 128> value{};
    constexpr Base64Values() {
        for (auto& v : value)
            v = -1;
        for (int i = 0; i < 26; ++i) {
            value[size_t('A' + i)] = qint8(i);
            value[size_t('a' + i)] = qint8(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            value[size_t('0' + i)] = qint8(52 + i);
        value['+'] = value['-'] = 62;
        value['/'] = value['_'] = 63;
    }
    int operator()(char16_t u) const { return u < 128 ? value[u] : -1; }
    // 1 for a letter, else 0, without a branch: on random text a branch guesses wrong half
    // the time.
    int isLetter(char16_t u) const { return int(value[u & 0x7F] >= 0) & int(u < 128); }
};
inline constexpr Base64Values Base64Value;

inline bool IsSign(char16_t u) { return u == u'%' || u == u'&' || u == u'\\'; }

// The page, or a text it was decoded to through one layer more than the text it was read
// from: its units, and where in the page each comes from. A decoded text keeps only what
// differs from a plain copy of its source (the escapes it read, the characters of several
// bytes it decoded), so that a large page costs little more than its units; where a unit
// comes from is worked out when asked, through the texts it was decoded from, which stay as
// they are meanwhile.
class View {
public:
    // Units [unit, unit + count) of the view, read from [from, from + length) of the source
    // (its units, or the bytes of its Base64 letters); the units between two pieces are the
    // source's own, in order.
    struct Piece {
        int unit, count, from, length;
    };

    View() = default;
    explicit View(QStringView page) : text(page) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    QStringView text;
    int layers = 0;
    // Each unit is new here (the page, or a text decoded from Base64), else only those made
    // out of an escape by this view's last layer.
    bool allNew = true;

    // The stretch [pageFrom, pageTo) of the page that unit i was decoded from.
    int pageFrom(qsizetype i) const {
        if (!m_source)
            return int(i);
        const qsizetype from = sourceSpan(i).first;
        return m_source->pageFrom(m_base64 ? m_first + from * 8 / 6 : from);
    }
    int pageTo(qsizetype i) const {
        if (!m_source)
            return int(i + 1);
        const qsizetype to = sourceSpan(i).second;
        return m_source->pageTo(m_base64 ? m_first + (to * 8 + 7) / 6 : to);
    }
    // Whether a unit of [from, to) was made by this view's last layer.
    bool anyMade(qsizetype from, qsizetype to) const {
        if (allNew)
            return true;
        const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), from,
                                         [](qsizetype at, const Piece& p) { return at < p.unit + p.count; });
        return it != m_pieces.end() && it->unit < to;
    }
    const std::deque<Piece>& pieces() const { return m_pieces; }

    // Becomes `source` with the escapes that begin at `escapes` (in order, none inside
    // another) read. A source that is not the page is written over: nothing reads its units
    // once it is read through.
    void readEscapes(View& source, const std::vector<qsizetype>& escapes);
    // Becomes the Base64 letters [first, end) of `source` read as bytes, each character of
    // those (TextEscapes::CharacterAt) a unit or two.
    void readBase64(const View& source, qsizetype first, qsizetype end);

private:
    void start(const View& source, bool base64, qsizetype first);
    // Storage of its own for `most` units, kept for the next text.
    void reserve(qsizetype most);
    void add(const TextEscapes::Escape& e, qsizetype from);
    // Reads the bytes [k, until) of `size` at m_units as characters, written over them from
    // m_size on; gives where it stopped.
    qsizetype readCharacters(qsizetype k, qsizetype until, qsizetype size);
    void seal();
    // The first and last unit (or byte) of the source that unit i was read from.
    std::pair<qsizetype, qsizetype> sourceSpan(qsizetype i) const;

    const View* m_source = nullptr; // none: this is the page
    bool m_base64 = false;
    int m_first = 0;
    char16_t* m_units = nullptr; // its own storage, or its source's written over
    std::unique_ptr<char16_t[]> m_own;
    std::deque<Piece> m_pieces; // never moved as it grows
    qsizetype m_room = 0, m_size = 0;
};

} // namespace LWParseEngine::MaskDetail
