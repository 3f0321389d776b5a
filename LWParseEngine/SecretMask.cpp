#include "LWParseEngine/SecretMask.h"

#include "LWParseEngine/TextEscapes.h"

#include <QByteArray>
#include <QStringView>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace LWParseEngine {

namespace {

using TextEscapes::Decoder;
using TextEscapes::Escape;

const QString kMask = QStringLiteral("********");

// The page, or the page with the escapes of one kind decoded: a text and, for each of its
// UTF-16 units, the stretch [from, to) of the page it was decoded from.
struct View {
    QStringView text;
    bool decoded = false; // else each unit is the page's own
    std::vector<char16_t> units;
    std::vector<int> from, to;
    // The first unit of each decoded escape that may take part in more (another escape, or
    // Base64), in order: a unit matched as it stands was matched in the page already.
    std::vector<qsizetype> escapes;

    int pageFrom(qsizetype i) const { return decoded ? from[size_t(i)] : int(i); }
    int pageTo(qsizetype i) const { return decoded ? to[size_t(i)] : int(i + 1); }
};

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
};
constexpr Base64Values base64Value;

// The page with every escape of one kind decoded; false when it had none.
bool decodeAll(QStringView page, char16_t sign, Decoder decode, View& out) {
    // An escape never makes more units than it takes, so the page's length is enough.
    out.units.resize(size_t(page.size()) + 4);
    out.from.resize(out.units.size());
    out.to.resize(out.units.size());
    out.escapes.clear();
    size_t n = 0;
    for (qsizetype p = 0; p < page.size();) {
        const Escape e = page[p] == sign ? decode(page, p) : Escape();
        if (e.length == 0) {
            out.units[n] = page[p].unicode();
            out.from[n] = int(p);
            out.to[n++] = int(++p);
            continue;
        }
        for (int i = 0; i < e.count; ++i) {
            const char16_t u = e.units[i];
            if (u == u'%' || u == u'&' || u == u'\\' || base64Value(u) >= 0) {
                out.escapes.push_back(qsizetype(n));
                break;
            }
        }
        for (int i = 0; i < e.count && n < out.units.size(); ++i) {
            out.units[n] = e.units[i];
            out.from[n] = int(p);
            out.to[n++] = int(p + e.length);
        }
        p += e.length;
    }
    out.decoded = true;
    out.text = QStringView(out.units.data(), qsizetype(n));
    return !out.escapes.empty();
}

// Whether the units of `e`, decoded from the page, stand for the secret's units at `at`. A
// blank may stand as a no-break space ("&nbsp;").
bool stands(const Escape& e, QStringView secret, qsizetype at) {
    if (at + e.count > secret.size())
        return false;
    for (int i = 0; i < e.count; ++i)
        if (e.units[i] != secret[at + i].unicode() && !(e.units[i] == 0xA0 && secret[at + i] == u' '))
            return false;
    return true;
}

using Stretches = std::vector<std::pair<int, int>>;

// Every stretch of the view that spells the secret, each of its characters as written or in
// any one escape ("%21", "+", "&excl;", "&#033", "\u0021", "\x21", ...), found as page
// stretches. The places the secret may have reached are followed side by side, so the
// work stays linear in the secret's length however the escapes overlap.
void findSpelled(const View& v, QStringView secret, Stretches& found) {
    const QStringView t = v.text;
    // The units a match may begin with: the secret's first, or one that begins an escape.
    const char16_t first = secret[0].unicode();
    std::array<bool, 256> begins{};
    for (const char16_t u : {u'%', u'&', u'\\', u'+', char16_t(0xA0)})
        begins[u] = true;
    if (first < 256)
        begins[first] = true;
    std::vector<std::pair<qsizetype, qsizetype>> now, next; // (place in the text, units of the secret matched)
    const char16_t* units = t.utf16();
    const auto spelledFrom = [&](qsizetype start) {
        now.assign(1, {start, 0});
        qsizetype end = -1;
        while (!now.empty()) {
            next.clear();
            for (const auto& [p, matched] : now) {
                if (p >= t.size())
                    continue;
                Escape options[3] = {Escape(t[p].unicode(), 1)};
                if (t[p] == u'+')
                    options[1] = Escape(u' ', 1);
                options[2] = TextEscapes::EscapeAt(t, p);
                for (const Escape& o : options) {
                    if (o.length == 0 || !stands(o, secret, matched))
                        continue;
                    const std::pair<qsizetype, qsizetype> reached{p + o.length, matched + o.count};
                    if (reached.second == secret.size())
                        end = std::max(end, reached.first);
                    else if (std::find(next.begin(), next.end(), reached) == next.end())
                        next.push_back(reached);
                }
            }
            std::swap(now, next);
        }
        if (end > start)
            found.emplace_back(v.pageFrom(start), v.pageTo(end - 1));
    };
    const auto scan = [&](qsizetype from, qsizetype to) {
        for (qsizetype start = from; start < to; ++start) {
            const char16_t c = units[start];
            if (c < 256 ? begins[c] : c == first)
                spelledFrom(start);
        }
    };
    if (!v.decoded) {
        scan(0, t.size());
        return;
    }
    // In a decoded view only what holds a decoded unit that takes part in more is new: the
    // starts close enough before one.
    const qsizetype reach = TextEscapes::LongestEscape * secret.size();
    qsizetype done = 0;
    for (const qsizetype unit : v.escapes) {
        scan(std::max(done, unit - reach), unit + 1);
        done = std::max(done, unit + 1);
    }
}

// Every stretch of Base64 (either alphabet) whose bytes hold the secret's, at any place in
// a longer Base64 text: each run of its letters is decoded from each of its first four
// letters, since where the run's own groups of four begin is not known.
void findBase64(const View& v, const QByteArray& secret, Stretches& found) {
    const QStringView t = v.text;
    const qsizetype size = t.size();
    const qsizetype shortest = (secret.size() * 8 + 5) / 6;
    const std::string_view wanted(secret.constData(), size_t(secret.size()));
    std::vector<char> bytes;
    for (qsizetype run = 0; run < size;) {
        qsizetype end = run;
        while (end < size && base64Value(t[end].unicode()) >= 0)
            ++end;
        // In a decoded view only a run that holds a decoded letter is new.
        if (v.decoded && end - run >= shortest) {
            const auto escape = std::lower_bound(v.escapes.begin(), v.escapes.end(), run);
            if (escape == v.escapes.end() || *escape >= end) {
                run = end + 1;
                continue;
            }
        }
        for (qsizetype lead = 0; lead < 4 && end - run - lead >= shortest; ++lead) {
            const qsizetype first = run + lead;
            bytes.resize(size_t(end - first) * 3 / 4 + 3);
            size_t n = 0;
            qsizetype p = first;
            for (; p + 4 <= end; p += 4) {
                const quint32 quad =
                    quint32(base64Value(t[p].unicode())) << 18 | quint32(base64Value(t[p + 1].unicode())) << 12 |
                    quint32(base64Value(t[p + 2].unicode())) << 6 | quint32(base64Value(t[p + 3].unicode()));
                bytes[n++] = char(quad >> 16);
                bytes[n++] = char(quad >> 8);
                bytes[n++] = char(quad);
            }
            quint32 rest = 0;
            for (int i = 0; p + i < end; ++i)
                rest |= quint32(base64Value(t[p + i].unicode())) << (18 - 6 * i);
            for (qsizetype left = end - p - 1; left > 0; --left, rest <<= 8)
                bytes[n++] = char(rest >> 16);
            const std::string_view decoded(bytes.data(), n);
            for (size_t at = decoded.find(wanted); at != std::string_view::npos; at = decoded.find(wanted, at + 1)) {
                const qsizetype from = first + qsizetype(at) * 8 / 6;
                const qsizetype to = std::min(end, first + ((qsizetype(at) + secret.size()) * 8 + 5) / 6);
                found.emplace_back(v.pageFrom(from), v.pageTo(to - 1));
            }
        }
        run = end + 1;
    }
}

} // namespace

QString MaskSecret(QString text, const QString& secret) {
    if (secret.isEmpty() || text.isEmpty())
        return text;
    View page;
    page.text = text;
    Stretches found;
    const QByteArray bytes = secret.toUtf8();
    findSpelled(page, secret, found);
    findBase64(page, bytes, found);
    // Once decoded for each kind of escape: a secret escaped twice ("%2521") is spelled in
    // escapes of the page decoded once. Base64 needs no escape but in an address.
    View decoded;
    for (const auto& [sign, decode] : TextEscapes::Decoders)
        if (text.contains(QChar(sign)) && decodeAll(text, sign, decode, decoded)) {
            findSpelled(decoded, secret, found);
            if (sign == u'%')
                findBase64(decoded, bytes, found);
        }
    if (found.empty())
        return text;
    std::sort(found.begin(), found.end());
    QString out;
    out.reserve(text.size());
    int done = 0;
    for (size_t i = 0; i < found.size();) {
        const int from = found[i].first;
        int to = found[i].second;
        for (++i; i < found.size() && found[i].first < to; ++i)
            to = std::max(to, found[i].second);
        out += QStringView(text).mid(done, from - done);
        out += kMask;
        done = to;
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace LWParseEngine
