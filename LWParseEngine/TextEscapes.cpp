#include "LWParseEngine/TextEscapes.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace LWParseEngine::TextEscapes {

namespace {

struct Entity {
    std::string_view name; // without its ";"
    int bare;              // also taken without its ";"
    char32_t first;
    char32_t second; // 0: none
};

constexpr Entity kEntities[] = {
#include "LWParseEngine/HtmlEntities.inc"
};
constexpr int kLongestEntity = LongestEscape - 2;
// findEntity searches the table by halves.
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities),
                             [](const Entity& a, const Entity& b) { return a.name < b.name; }));
// The rows [first, end) of the names that begin with each ASCII unit: a page full of "&" that
// begins no name ("&key=") is read on every layer of the mask.
struct Rows {
    int first = 0;
    int end = 0;
};
constexpr std::array<Rows, 128> kRowsByFirst = [] {
    std::array<Rows, 128> rows{};
    for (int i = 0; i < int(std::size(kEntities)); ++i) {
        Rows& r = rows[size_t(kEntities[i].name[0])];
        if (r.end == 0)
            r.first = i;
        r.end = i + 1;
    }
    return rows;
}();

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The value of `count` hex digits at `at`; -1 when they are not all there.
int hexAt(QStringView t, qsizetype at, int count) {
    if (at + count > t.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexValue(t[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

Escape codePoint(char32_t c, qsizetype taken) {
    // What HTML puts in place of a number that stands for no character.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    Escape e;
    e.add(c);
    e.length = int(taken);
    return e;
}

// `name` is of ASCII letters and digits.
const Entity* findEntity(std::string_view name) {
    const Rows rows = kRowsByFirst[size_t(name[0])];
    const Entity* end = kEntities + rows.end;
    const auto less = [](const Entity& e, std::string_view n) { return e.name < n; };
    const Entity* it = std::lower_bound(kEntities + rows.first, end, name, less);
    return it != end && it->name == name ? it : nullptr;
}

// The old names HTML takes without their ";", in the table's order.
constexpr int kOldCount =
    int(std::count_if(std::begin(kEntities), std::end(kEntities), [](const Entity& e) { return e.bare != 0; }));
constexpr std::array<const Entity*, kOldCount> kOld = [] {
    std::array<const Entity*, kOldCount> old{};
    size_t n = 0;
    for (const Entity& e : kEntities)
        if (e.bare)
            old[n++] = &e;
    return old;
}();

// The longest old name that `letters` begin with.
const Entity* longestOld(std::string_view letters) {
    const auto before = [](const Entity* e, char first) { return e->name[0] < first; };
    const Entity* longest = nullptr;
    for (auto it = std::lower_bound(kOld.begin(), kOld.end(), letters[0], before);
         it != kOld.end() && (*it)->name[0] == letters[0]; ++it)
        if (letters.starts_with((*it)->name) && (!longest || (*it)->name.size() > longest->name.size()))
            longest = *it;
    return longest;
}

Escape entityText(const Entity& e, int taken) {
    Escape out;
    out.add(e.first);
    if (e.second)
        out.add(e.second);
    out.length = taken;
    return out;
}

} // namespace

void Escape::add(char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        units[count++] = QChar::highSurrogate(c);
        units[count++] = QChar::lowSurrogate(c);
    } else {
        units[count++] = char16_t(c);
    }
}

char16_t Windows1252(quint8 byte) {
    static constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
}

Escape CharacterAt(const quint8* bytes, qsizetype size, qsizetype at) {
    const quint8 lead = bytes[at];
    const int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    const Escape single(Windows1252(lead), 1);
    if (more == 0 || at + more >= size)
        return single;
    char32_t c = char32_t(lead) & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        const quint8 b = bytes[at + i];
        if (b < 0x80 || b >= 0xC0)
            return single;
        c = (c << 6) | char32_t(b & 0x3F);
    }
    // Too long a form of a small character is no UTF-8.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return single;
    return codePoint(c, more + 1);
}

Escape PercentAt(QStringView t, qsizetype at) {
    quint8 bytes[4];
    qsizetype count = 0;
    for (qsizetype p = at; count < 4 && p < t.size() && t[p] == u'%'; p += 3) {
        const int b = hexAt(t, p + 1, 2);
        if (b < 0 || (count > 0 && (b < 0x80 || b >= 0xC0)))
            break;
        bytes[count++] = quint8(b);
        if (count == 1 && b < 0xC0)
            break; // a character of one byte
    }
    if (count == 0)
        return {};
    Escape e = CharacterAt(bytes, count, 0);
    e.length *= 3;
    return e;
}

Escape PercentByteAt(QStringView t, qsizetype at) {
    const int b = t[at] == u'%' ? hexAt(t, at + 1, 2) : -1;
    return b < 0 ? Escape() : Escape(Windows1252(quint8(b)), 3);
}

Escape EntityAt(QStringView t, qsizetype at) {
    if (t[at] != u'&' || at + 1 >= t.size())
        return {};
    qsizetype p = at + 1;
    if (t[p] == u'#') {
        const bool hex = p + 1 < t.size() && (t[p + 1] == u'x' || t[p + 1] == u'X');
        p += hex ? 2 : 1;
        const qsizetype digits = p;
        char32_t value = 0;
        while (p < t.size()) {
            const int d = hex ? hexValue(t[p]) : (t[p] >= u'0' && t[p] <= u'9' ? t[p].unicode() - u'0' : -1);
            if (d < 0)
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(d), 0x110000);
            ++p;
        }
        if (p == digits)
            return {};
        if (p < t.size() && t[p] == u';')
            ++p;
        // HTML reads the numbers of the C1 controls as the characters windows-1252 puts
        // there: "&#128;" is "\u20AC", "&#150;" "\u2013".
        if (value >= 0x80 && value < 0xA0)
            value = TextEscapes::Windows1252(quint8(value));
        return codePoint(value, p - at);
    }
    char name[kLongestEntity + 1];
    int length = 0;
    while (p + length < t.size() && length < kLongestEntity && t[p + length].isLetterOrNumber() &&
           t[p + length].unicode() < 0x80) {
        name[length] = char(t[p + length].unicode());
        ++length;
    }
    if (length == 0)
        return {};
    if (p + length < t.size() && t[p + length] == u';')
        if (const Entity* e = findEntity(std::string_view(name, size_t(length))))
            return entityText(*e, length + 2);
    // Without the ";": the longest old name the letters begin with.
    if (const Entity* e = longestOld(std::string_view(name, size_t(length))))
        return entityText(*e, int(e->name.size()) + 1);
    return {};
}

QString DecodeEntities(QStringView t, const QList<qsizetype>& shown, qsizetype offset) {
    QString out;
    out.reserve(t.size());
    auto literal = std::lower_bound(shown.begin(), shown.end(), offset);
    for (qsizetype i = 0; i < t.size();) {
        Escape e;
        if (t[i] == u'&') {
            while (literal != shown.end() && *literal < offset + i)
                ++literal;
            if (literal == shown.end() || *literal != offset + i)
                e = EntityAt(t, i);
        }
        if (e.length == 0) {
            out += t[i++];
            continue;
        }
        out.append(reinterpret_cast<const QChar*>(e.units), e.count);
        i += e.length;
    }
    return out;
}

QString DecodeEntities(QStringView t) { return DecodeEntities(t, {}, 0); }

QString WithoutControls(QString t) {
    t.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return t;
}

Escape BackslashAt(QStringView t, qsizetype at) {
    if (t[at] != u'\\' || at + 1 >= t.size())
        return {};
    const QChar c = t[at + 1];
    if (c == u'u') {
        if (const int unit = hexAt(t, at + 2, 4); unit >= 0)
            return Escape(char16_t(unit), 6);
        if (at + 2 < t.size() && t[at + 2] == u'{') {
            qsizetype p = at + 3;
            char32_t value = 0;
            while (p < t.size() && hexValue(t[p]) >= 0 && p - at < 12)
                value = value * 16 + char32_t(hexValue(t[p++]));
            if (p > at + 3 && p < t.size() && t[p] == u'}')
                return codePoint(value, p + 1 - at);
        }
        return {};
    }
    if (c == u'x') {
        const int byte = hexAt(t, at + 2, 2);
        return byte < 0 ? Escape() : Escape(char16_t(byte), 4);
    }
    static const std::pair<char16_t, char16_t> controls[] = {{u'n', u'\n'}, {u'r', u'\r'}, {u't', u'\t'},
                                                             {u'b', u'\b'}, {u'f', u'\f'}, {u'v', u'\v'}};
    for (const auto& [letter, control] : controls)
        if (c == letter)
            return Escape(control, 2);
    if (c.isLetterOrNumber())
        return {};
    return Escape(c.unicode(), 2);
}

Escape EscapeAt(QStringView t, qsizetype at) {
    for (const auto& [sign, decode] : Decoders)
        if (t[at] == sign)
            return decode(t, at);
    return {};
}

} // namespace LWParseEngine::TextEscapes
